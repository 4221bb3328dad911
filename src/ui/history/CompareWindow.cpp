/*
 * Shows two stored runs compared row by row, with a second table for results-page blocks that came
 * or went. The constructor computes the comparison rows once through CompareRuns, and from them
 * the set of engines seen in several regions; every later step reads these two members. Fill
 * rebuilds both tables, limited to the phrase picked in the box. It runs again whenever the box
 * changes or SetFeatures adds block changes. Export writes every row, whatever phrase is shown.
 */
#include "ui/history/CompareWindow.h"

#include "collect/Engines.h"
#include "files/CsvExport.h"
#include "files/CsvFormulaGuard.h"
#include "platform/system/Translations.h"
#include "run/RunFeatures.h"
#include "ui/look/MarkColours.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order here is the column order: the header labels and each row's cells array in Fill follow
// it, and Count gives the column total, 9.
enum class TCompareColumn : int { Phrase, Engine, Url, A, B, Change, Title, Text, Code, Count };
constexpr int ColumnIndex(TCompareColumn column) {
    return static_cast<int>(column);
}
constexpr int kColumnCount = ColumnIndex(TCompareColumn::Count);

// A missing value shows as a dash.
QString Num(const std::optional<int>& v) {
    return v ? QString::number(*v) : QStringLiteral("–");
}

// "5 → 7 (+2)", or the one value there is.
QString Measure(const std::optional<int>& a, const std::optional<int>& b) {
    // Only a positive difference gets an explicit plus; a negative one carries its own sign, so 7
    // and 5 give 7 → 5 (-2). Equal values, or one missing, show b if present, else a; neither
    // present gives a dash.
    if (a && b && *a != *b) {
        const int d = *b - *a;
        return QStringLiteral("%1 → %2 (%3%4)")
            .arg(*a)
            .arg(*b)
            .arg(d > 0 ? QStringLiteral("+") : QString())
            .arg(d);
    }
    return b ? Num(b) : Num(a);
}

// Two response codes: never a difference, as codes are no quantities ("failed → 200").
QString Codes(const std::optional<int>& a, const std::optional<int>& b) {
    // Equal codes, or one missing, show a single code, b's when present. A -1 reads as failed
    // through ResponseText.
    if (a && b && *a != *b)
        return QStringLiteral("%1 → %2").arg(TCompareForm::ResponseText(a), TCompareForm::ResponseText(b));
    return TCompareForm::ResponseText(b ? b : a);
}

// Up and Down show the shift with the arrow, so a shift of 3 upward reads ▲ 3. Same falls through
// to the text after the switch.
QString Arrow(const TComparisonRow& r) {
    switch (r.change) {
    case TPositionChange::Up:
        return QStringLiteral("▲ %1").arg(r.shift);
    case TPositionChange::Down:
        return QStringLiteral("▼ %1").arg(r.shift);
    case TPositionChange::New:
        return TCompareForm::tr("★ new");
    case TPositionChange::Lost:
        return TCompareForm::tr("✖ lost");
    case TPositionChange::NotCollected:
        return TCompareForm::tr("not collected");
    case TPositionChange::Same:
        break;
    }
    return TCompareForm::tr("= same");
}

// NotCollected and Same return a default, invalid QColor; Fill checks isValid and leaves those
// cells uncoloured.
QColor ChangeColor(TPositionChange change) {
    switch (change) {
    case TPositionChange::Up:
        return {198, 239, 206};
    case TPositionChange::Down:
        return {255, 199, 206};
    case TPositionChange::New:
        return {189, 215, 238};
    case TPositionChange::Lost:
        return {217, 217, 217};
    case TPositionChange::NotCollected:
    case TPositionChange::Same:
        break;
    }
    return {};
}

QString RunCaption(const QString& side, const THistoryRunInfo& run) {
    return TCompareForm::tr("%1: run %2 of %3").arg(side).arg(run.id).arg(ShownDateTime(run.started));
}

} // namespace

// An absent code gives a dash, -1 gives failed, and any other code is shown as its number, so 404
// stays 404.
QString TCompareForm::ResponseText(const std::optional<int>& code) {
    if (!code)
        return QStringLiteral("–");
    return *code == -1 ? tr("failed") : QString::number(*code);
}

namespace {

// The engines that the rows show in more than one region: their cells name the region too.
QSet<QString> EnginesInSeveralRegions(const QList<TComparisonRow>& rows) {
    // Keeps the first region seen for each engine; a later row with another region puts the engine
    // in the set. Rows E/r1, E/r1, E/r2 add E on the third row, while an engine only ever seen in
    // r1 never enters it.
    QHash<QString, QString> firstRegion;
    QSet<QString> several;
    for (const TComparisonRow& r : rows) {
        const auto it = firstRegion.constFind(r.engine);
        if (it == firstRegion.constEnd())
            firstRegion.insert(r.engine, r.region);
        else if (*it != r.region)
            several.insert(r.engine);
    }
    return several;
}

// Wraps a plain results table as a compared run. Only results is set; every other member keeps its
// default.
TComparedRun WholeRun(const TMemTable& table) {
    TComparedRun run;
    run.results = &table;
    return run;
}

} // namespace

TCompareForm::TCompareForm(const THistoryRunInfo& infoA, const TMemTable& a, const THistoryRunInfo& infoB,
                           const TMemTable& b, QWidget* parent)
    : TCompareForm(infoA, WholeRun(a), infoB, WholeRun(b), parent) {}

// Member initialisers run in declaration order, and rows is declared before regionalEngines.
// Reordering the declarations would have EnginesInSeveralRegions read rows before it is built.
TCompareForm::TCompareForm(const THistoryRunInfo& infoA, const TComparedRun& a, const THistoryRunInfo& infoB,
                           const TComparedRun& b, QWidget* parent)
    : QDialog(parent), rows(CompareRuns(a, b)), regionalEngines(EnginesInSeveralRegions(rows)) {
    setObjectName(QStringLiteral("CompareForm"));
    setWindowTitle(tr("Compare"));
    resize(1000, 520);

    phraseBox = new QComboBox(this);
    phraseBox->setObjectName(QStringLiteral("cbPhrase"));
    // Index 0 has no data, and Fill treats it as all phrases. Each later item carries its phrase
    // as data, once, in the order the rows first show them.
    phraseBox->addItem(tr("All phrases"));
    QStringList phrases;
    for (const TComparisonRow& r : rows) {
        if (!phrases.contains(r.phrase))
            phrases << r.phrase;
    }
    for (const QString& p : phrases)
        phraseBox->addItem(p, p);

    table = new QTableWidget(0, kColumnCount, this);
    table->setObjectName(QStringLiteral("tvCompare"));
    table->setHorizontalHeaderLabels({tr("Phrase"), tr("Engine"), tr("URL"), tr("A"), tr("B"), tr("Change"),
                                      tr("Title words"), tr("Text words"), tr("Response")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(ColumnIndex(TCompareColumn::Url), QHeaderView::Stretch);

    auto* top = new QHBoxLayout;
    top->addWidget(
        new QLabel(RunCaption(tr("A"), infoA) + QStringLiteral("    ") + RunCaption(tr("B"), infoB), this),
        1);
    top->addWidget(phraseBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* exportButton = buttons->addButton(tr("Export"), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    connect(exportButton, &QPushButton::clicked, this, &TCompareForm::Export);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The blocks of the results pages that came or went, shown once there are any.
    featuresTable = new QTableWidget(0, 4, this);
    featuresTable->setObjectName(QStringLiteral("tvCompareFeatures"));
    featuresTable->setHorizontalHeaderLabels(
        {tr("Phrase"), tr("Engine"), tr("Block of the results page"), tr("Change")});
    featuresTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    featuresTable->verticalHeader()->hide();
    featuresTable->horizontalHeader()->setStretchLastSection(true);
    featuresTable->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The results table gets three parts of the spare height for each one part the blocks table
    // gets.
    layout->addWidget(table, 3);
    layout->addWidget(featuresTable, 1);
    layout->addWidget(buttons);

    // Index 0 has no data, so toString gives an empty phrase there; Fill decides between all and
    // one phrase from the box's index.
    connect(phraseBox, &QComboBox::currentIndexChanged, this,
            [this] { Fill(phraseBox->currentData().toString()); });
    Fill(QString());
}

QString TCompareForm::EngineCell(const QString& engine, const QString& region) const {
    return EngineCaption(regionalEngines.contains(engine) ? EngineGroupName(engine, region) : engine);
}

// CompareFeatures is given the rows as well. A phrase with only block changes is appended to the
// box so it can be picked. The table is then refilled for the phrase already chosen, where index 0
// or no selection means all.
void TCompareForm::SetFeatures(const QList<TSerpFeature>& a, const QList<TSerpFeature>& b) {
    featureChanges = CompareFeatures(a, b, rows);
    // Phrases with a change of blocks only are chosen in the box too.
    for (const TFeatureChange& c : featureChanges)
        if (phraseBox->findData(c.phrase) < 0)
            phraseBox->addItem(c.phrase, c.phrase);
    Fill(phraseBox->currentIndex() <= 0 ? QString() : phraseBox->currentData().toString());
}

// Clears and rebuilds both tables. Whether to show all phrases is read from the box's current
// index, and phrase is compared only when one is picked. The blocks table is visible whenever any
// block change exists, even if the picked phrase has none.
void TCompareForm::Fill(const QString& phrase) {
    table->setRowCount(0);
    const bool all = phraseBox->currentIndex() <= 0;
    featuresTable->setRowCount(0);
    for (const TFeatureChange& c : featureChanges) {
        if (!all && c.phrase != phrase)
            continue;
        const int at = featuresTable->rowCount();
        featuresTable->insertRow(at);
        // A block that appears singly is named alone; any other carries its count after the label,
        // as in (3).
        const QString label = IsSingleFeature(c.feature)
                                  ? FeatureLabel(c.feature)
                                  : tr("%1 (%2)").arg(FeatureLabel(c.feature)).arg(c.count);
        const QString cells[] = {c.phrase, EngineCell(c.engine, c.region), label,
                                 c.came ? tr("★ came in B") : tr("✖ went in B")};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Only the Change column is coloured: the New colour for a block that came, the Lost
            // colour for one that went.
            if (col == 3) {
                const QColor colour = ChangeColor(c.came ? TPositionChange::New : TPositionChange::Lost);
                item->setBackground(colour);
                item->setForeground(TextColourOn(colour));
            }
            featuresTable->setItem(at, col, item);
        }
    }
    featuresTable->setVisible(!featureChanges.isEmpty());
    featuresTable->resizeColumnsToContents();
    // row counts only the rows shown, so the filtered rows fill the table from the top without
    // gaps.
    int row = 0;
    for (const TComparisonRow& r : rows) {
        if (!all && r.phrase != phrase)
            continue;
        table->insertRow(row);
        const QString cells[kColumnCount] = {r.phrase,
                                             EngineCell(r.engine, r.region),
                                             r.url,
                                             Num(r.positionA),
                                             Num(r.positionB),
                                             Arrow(r),
                                             Measure(r.titleWordsA, r.titleWordsB),
                                             Measure(r.textWordsA, r.textWordsB),
                                             Codes(r.respCodeA, r.respCodeB)};
        const QColor colour = ChangeColor(r.change);
        for (int c = 0; c < kColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only the change cell is coloured, with a text colour of its own; the other cells
            // keep the palette's, so a row reads in a light and in a dark scheme alike.
            if (c == ColumnIndex(TCompareColumn::Change) && colour.isValid()) {
                item->setBackground(colour);
                item->setForeground(TextColourOn(colour));
            }
            if (c == ColumnIndex(TCompareColumn::A) || c == ColumnIndex(TCompareColumn::B) ||
                c == ColumnIndex(TCompareColumn::Change))
                item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, c, item);
        }
        ++row;
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setSectionResizeMode(ColumnIndex(TCompareColumn::Url), QHeaderView::Stretch);
}

// Exports all rows regardless of the phrase filter, with the formula-guard setting passed to the
// line builder. Only ECsvExportError is caught: it is shown in a box and an empty name is
// returned. Any other exception passes to the caller.
QString TCompareForm::ExportTo(const QString& chosenFileName) {
    try {
        return WriteCsvLines(ComparisonCsvLines(rows, CsvFormulaGuardSetting()), chosenFileName);
    } catch (const ECsvExportError& e) {
        QMessageBox::critical(this, windowTitle(), e.Message());
        return QString();
    }
}

// A cancelled file dialog returns an empty name, and then nothing is written.
void TCompareForm::Export() {
    const QString chosen =
        QFileDialog::getSaveFileName(this, tr("Export"), QString(), tr("CSV Files (*.csv)"));
    if (!chosen.isEmpty())
        ExportTo(chosen);
}
