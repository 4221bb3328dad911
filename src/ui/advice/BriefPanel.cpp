#include "ui/advice/BriefPanel.h"

#include "advice/BriefTables.h"
#include "collect/Engines.h"
#include "control/RunController.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "run/RunFeatures.h"
#include "run/TabFilter.h"
#include "ui/look/FrozenColumns.h"
#include "ui/results/ResultsColumns.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The verdict stands beside the measure's name, so that both stay in sight (kFrozenColumns)
// while the figures scroll.
constexpr int kBriefColumnCount = 9;
constexpr int kVerdictColumn = 1;
constexpr int kFrozenColumns = 2;

QStringList BriefColumns() {
    return {TBriefPanel::tr("measure"), TBriefPanel::tr("verdict"), TBriefPanel::tr("my page"),
            TBriefPanel::tr("min"),     TBriefPanel::tr("Q1"),      TBriefPanel::tr("median"),
            TBriefPanel::tr("Q3"),      TBriefPanel::tr("max"),     TBriefPanel::tr("mean")};
}

QTableWidgetItem* Cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString Figure(const TBriefFigures& f, double TBriefFigures::*member) {
    return f.enough ? ShownFigure(f.*member) : QString();
}

// The brief measure a results column shows, -1 for none.
int BriefMeasureOfColumn(int column) {
    return BriefMeasureOf(ResultFieldName(ResultsColumn(column).field));
}

} // namespace

QColor VerdictColor(TVerdict verdict, const QPalette& palette) {
    QColor color;
    switch (verdict) {
    case TVerdict::Ok:
        color = QColor(46, 160, 67);
        break;
    case TVerdict::Add:
        color = QColor(219, 154, 4);
        break;
    case TVerdict::Cut:
        color = QColor(207, 34, 46);
        break;
    case TVerdict::NoData:
        return QColor();
    }
    // A light background gets a pale tint, a dark one a deep shade of the same hue.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    return dark ? color.darker(170) : color.lighter(190);
}

QString BriefMeasureGridCaption(int measure) {
    const QString key = BriefMeasureName(measure);
    for (int c = 0; c < kResultsColumnCount; ++c) {
        if (ResultFieldName(ResultsColumn(c).field) == key)
            return ResultsColumn(c).Caption();
    }
    // The heading counts have no column of the grid: "h1_count" is "H1 headings".
    if (measure >= kBriefHeadingsFirst && measure < kBriefHeadingsFirst + 6)
        return TBriefPanel::tr("H%1 headings").arg(measure - kBriefHeadingsFirst + 1);
    return BriefMeasureCaption(measure);
}

QString NoDataReason(const TBriefLine& line) {
    if (line.verdict != TVerdict::NoData)
        return QString();
    if (IsSnippetMeasure(line.measure))
        return TBriefPanel::tr(
            "No data: my page has no snippet, so its title and description are never judged.");
    if (!line.figures.enough)
        return TBriefPanel::tr(
                   "No data: the brief stands on %1 pages here, fewer than %2; only their number is given.")
            .arg(line.figures.n)
            .arg(kBriefMinPages);
    return TBriefPanel::tr(
        "No data: no page of my own measured for this phrase (\"My page (URL or file)\").");
}

QStringList FillBriefTable(QTableWidget* table, const QList<TBrief>& briefs,
                           const std::function<QString(const TBrief&)>& aboveFirst) {
    if (table->columnCount() != kBriefColumnCount) {
        table->setColumnCount(kBriefColumnCount);
        table->setHorizontalHeaderLabels(BriefColumns());
    }
    table->clearSpans();
    table->setRowCount(0);
    QStringList parts;
    const QPalette pal = table->palette();
    for (const TBrief& brief : briefs) {
        const QString engine = EngineCaption(brief.engine);
        const QString score = brief.score ? TBriefPanel::tr(", score %1").arg(*brief.score) : QString();
        parts << TBriefPanel::tr("%1: %2 pages%3").arg(engine, QString::number(brief.pages), score);
        const int head = table->rowCount();
        table->insertRow(head);
        auto* title =
            Cell(TBriefPanel::tr("%1 (%2 pages%3)").arg(engine, QString::number(brief.pages), score), false);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        table->setItem(head, 0, title);
        table->setSpan(head, 0, 1, kBriefColumnCount);
        if (const QString above = aboveFirst ? aboveFirst(brief) : QString(); !above.isEmpty()) {
            const int row = table->rowCount();
            table->insertRow(row);
            table->setItem(row, 0, Cell(above, false));
            table->setSpan(row, 0, 1, kBriefColumnCount);
        }
        for (const TBriefLine& line : brief.lines) {
            const int row = table->rowCount();
            table->insertRow(row);
            const TBriefFigures& f = line.figures;
            const QStringList texts = {BriefMeasureGridCaption(line.measure),
                                       VerdictCaption(line.verdict),
                                       line.mine ? ShownFigure(*line.mine) : QString(),
                                       Figure(f, &TBriefFigures::min),
                                       Figure(f, &TBriefFigures::q1),
                                       Figure(f, &TBriefFigures::median),
                                       Figure(f, &TBriefFigures::q3),
                                       Figure(f, &TBriefFigures::max),
                                       Figure(f, &TBriefFigures::mean)};
            for (int c = 0; c < texts.size(); ++c)
                table->setItem(row, c, Cell(texts[c], c > kVerdictColumn));
            // The name shown is the grid's caption; the tool tip gives the measure's key.
            table->item(row, 0)->setToolTip(BriefMeasureName(line.measure));
            table->item(row, 0)->setData(Qt::UserRole, BriefMeasureName(line.measure));
            if (const QColor color = VerdictColor(line.verdict, pal); color.isValid())
                table->item(row, kVerdictColumn)->setBackground(color);
            table->item(row, kVerdictColumn)->setToolTip(NoDataReason(line));
        }
    }
    if (auto* frozen = table->findChild<TFrozenColumns*>())
        frozen->SyncSpans();
    return parts;
}

namespace {

bool IsResultOfPhrase(TRunController& controller, qint32 recId, const QString& phrase) {
    if (phrase.isNull())
        return false;
    const TMemTable& table = controller.MainTable();
    const int row = recId - 1; // a result's RecId is its physical row plus one
    return row >= 0 && row < table.RecordCount() &&
           table.TextValue(row, FieldIndexOf(TResultField::Keyword)) == phrase;
}

} // namespace

void FollowPhraseChanges(QObject* panel, TRunController* controller, std::function<QString()> phrase,
                         std::function<void()> schedule) {
    QObject::connect(controller, &TRunController::resultAppended, panel, [=](qint32 recId) {
        if (IsResultOfPhrase(*controller, recId, phrase()))
            schedule();
    });
    QObject::connect(controller, &TRunController::leftOutChanged, panel, schedule);
    QObject::connect(controller, &TRunController::runningChanged, panel, schedule);
    QObject::connect(controller, &TRunController::myPageChanged, panel, [=](const QString& keyword) {
        if (keyword == phrase())
            schedule();
    });
}

TBriefPanel::TBriefPanel(TRunController* runController, QWidget* parent)
    : QWidget(parent), controller(runController) {
    setObjectName(QStringLiteral("pnlBrief"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* fieldLabel = new QLabel(tr("My page (URL or file)"));
    myPageEdit = new QLineEdit;
    myPageEdit->setObjectName(QStringLiteral("edMyPage"));
    myPageEdit->setClearButtonEnabled(true);
    fieldLabel->setBuddy(myPageEdit);
    caption = new QLabel;
    caption->setObjectName(QStringLiteral("lblBrief"));
    table = new QTableWidget(0, kBriefColumnCount);
    table->setObjectName(QStringLiteral("tvBrief"));
    table->setHorizontalHeaderLabels(BriefColumns());
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(0, 170);
    new TFrozenColumns(table, kFrozenColumns);
    layout->addWidget(fieldLabel);
    layout->addWidget(myPageEdit);
    layout->addWidget(caption);
    layout->addWidget(table, 1);

    // One row under the results view's own captions, shown above its grid.
    myPageRow = new QTableWidget(1, kResultsColumnCount);
    myPageRow->setObjectName(QStringLiteral("tvMyPage"));
    myPageRow->verticalHeader()->hide();
    myPageRow->horizontalHeader()->hide();
    myPageRow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    myPageRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    myPageRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    myPageRow->setFixedHeight(myPageRow->verticalHeader()->defaultSectionSize() +
                              2 * myPageRow->frameWidth());
    for (int c = 0; c < kResultsColumnCount; ++c) {
        if (ResultsColumn(c).width > 0)
            myPageRow->setColumnWidth(c, ResultsColumn(c).width);
    }
    myPageRow->hide();

    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(kRefreshMsecs);
    connect(&refreshTimer, &QTimer::timeout, this, &TBriefPanel::Refresh);
    connect(myPageEdit, &QLineEdit::editingFinished, this, &TBriefPanel::OnMyPageEdited);
    FollowPhraseChanges(
        this, controller, [this] { return phrase; }, [this] { ScheduleRefresh(); });
    connect(controller, &TRunController::featuresRead, this, [this](const QList<TSerpFeature>& page) {
        if (!page.isEmpty() && page.front().phrase == phrase)
            ScheduleRefresh();
    });
    connect(controller, &TRunController::featuresReset, this, &TBriefPanel::ScheduleRefresh);
    SetPhrase(kAllTabCaption.toString());
}

QWidget* TBriefPanel::MyPageRow() const {
    return myPageRow;
}

void TBriefPanel::FollowColumns(QHeaderView* header) {
    const auto follow = [this](int column, int, int size) {
        if (column < myPageRow->columnCount())
            myPageRow->setColumnWidth(column, size);
    };
    for (int c = 0; c < header->count(); ++c)
        follow(c, 0, header->sectionSize(c));
    connect(header, &QHeaderView::sectionResized, myPageRow, follow);
    // Scrolled sideways with the grid, so each value stays under its column.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(header->parentWidget()))
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, myPageRow->horizontalScrollBar(),
                &QScrollBar::setValue);
}

void TBriefPanel::SetPhrase(const QString& tabCaption) {
    phrase = tabCaption == kAllTabCaption ? QString() : tabCaption;
    setEnabled(!phrase.isNull());
    myPageEdit->setText(controller->MyPages().value(phrase).url);
    Refresh();
}

void TBriefPanel::ScheduleRefresh() {
    if (!refreshTimer.isActive())
        refreshTimer.start();
}

void TBriefPanel::OnMyPageEdited() {
    if (phrase.isNull())
        return;
    const QString url = myPageEdit->text().trimmed();
    if (url == controller->MyPages().value(phrase).url)
        return;
    controller->MeasureMyPageNow(phrase, url);
}

void TBriefPanel::Refresh() {
    refreshTimer.stop();
    briefs.clear();
    table->setRowCount(0);
    if (phrase.isNull()) {
        caption->setText(tr("Brief: open a phrase's tab"));
        myPageRow->hide();
        return;
    }
    QHash<QString, TMyPage> mine;
    if (controller->MyPages().contains(phrase))
        mine.insert(phrase, controller->MyPages().value(phrase));
    const TBriefSettings settings = BriefSettingsFromConfig(nullptr);
    for (const TBrief& brief : RunBriefs(controller->MainTable(), controller->TagTable(), {phrase}, mine,
                                         controller->LeftOut(), settings, true)) {
        if (brief.keyword == phrase)
            briefs.append(brief);
    }
    // What stands above each engine's first result, once the run has read its page.
    const auto aboveFirst = [this](const TBrief& brief) -> QString {
        const QList<TSerpFeature> features = controller->Features().Of(phrase, brief.engine);
        if (features.isEmpty())
            return {};
        const QString above = AboveFirstResult(features);
        return tr("Above the first result: %1").arg(above.isEmpty() ? tr("nothing") : above);
    };
    const QStringList parts = FillBriefTable(table, briefs, aboveFirst);
    caption->setText(parts.isEmpty() ? tr("Brief: no pages yet")
                                     : tr("Brief on %1").arg(parts.join(QStringLiteral("; "))));
    FillMyPageRow();
}

void TBriefPanel::FillMyPageRow() {
    const auto it = controller->MyPages().constFind(phrase);
    if (it == controller->MyPages().constEnd()) {
        myPageRow->hide();
        return;
    }
    const TMyPage& page = *it;
    const bool measured = page.failed || std::any_of(page.values.begin(), page.values.end(),
                                                     [](const auto& v) { return v.has_value(); });
    for (int c = 0; c < kResultsColumnCount; ++c) {
        QString text;
        const TResultField field = ResultsColumn(c).field;
        if (field == TResultField::Engine)
            text = tr("My page");
        else if (field == TResultField::Keyword)
            text = phrase;
        else if (field == TResultField::Url)
            text = page.url;
        else if (field == TResultField::Title && page.failed)
            text = page.error;
        else if (field == TResultField::Title && !measured)
            text = tr("measuring…");
        else if (const int m = BriefMeasureOfColumn(c);
                 m >= 0 && !IsSnippetMeasure(m) && page.values[size_t(m)])
            text = ShownFigure(*page.values[size_t(m)]);
        auto* item = Cell(text, BriefMeasureOfColumn(c) >= 0);
        if (page.failed) {
            item->setBackground(QColor(254, 154, 154));
            item->setForeground(QColor(Qt::black));
        }
        myPageRow->setItem(0, c, item);
    }
    myPageRow->show();
}
