#include "ui/semantic/ContentAnalysisWindow.h"

#include "platform/tables/MemTable.h"
#include "platform/tables/TableModel.h"
#include "platform/threads/ThreadPool.h"
#include "semantic/TSemantic.h"
#include "ui/look/ActivityIndicator.h"
#include "ui/look/DataModule.h"
#include "ui/semantic/SemanticGridView.h"

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 732;
constexpr int kClientHeight = 425;
constexpr int kIndicatorSide = 180;
constexpr int kPropertyGridWidth = 257;
constexpr int kCaptionWidth = 144;
// The room beside a caption's text: the cell's margins and its frame.
constexpr int kCaptionPadding = 16;
constexpr int kMaxCaptionWidth = 360;
constexpr int kSplitterWidth = 8;
// A column whose width was left to the grid.
constexpr int kDefaultColumnWidth = 64;

TMemTable* wordTable(const QString& name, QObject* owner) {
    auto* table = new TMemTable(name, owner);
    table->AddField(QStringLiteral("Num"), TFieldType::String, 10);
    table->AddField(QStringLiteral("word"), TFieldType::String, 512);
    table->AddField(QStringLiteral("WordCount"), TFieldType::String, 10);
    table->AddField(QStringLiteral("relevance"), TFieldType::String, 5);
    table->AddField(QStringLiteral("PercentCore"), TFieldType::String, 10);
    table->AddField(QStringLiteral("PercentText"), TFieldType::String, 10);
    return table;
}

// Rows of the property grid: a little air around each value and a line under every row,
// as a property grid draws them.
class TPropertyRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 6);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem padded(option);
        padded.rect.adjust(3, 0, -2, 0);
        QStyledItemDelegate::paint(painter, padded, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// A text of the service's answer that the built-in service writes (its captions, hints and
// parts of speech) in the language in force; any other text as the service sent it. A hint
// with numbers in it is looked up with its numbers as placeholders, in the order they first
// appear ("до 10 ... не менее 3 раз" as "до %1 ... не менее %2 раз"), and filled again.
QString ServiceText(const char* context, const QString& shown) {
    // Looked up without the blanks around it, which stay as they were.
    const QString text = shown.trimmed();
    const qsizetype lead = text.isEmpty() ? 0 : shown.indexOf(text.front());
    const auto around = [&shown, &text, lead](const QString& inner) -> QString {
        return shown.left(lead) + inner + shown.mid(lead + text.size());
    };
    const QString whole = QCoreApplication::translate(context, text.toUtf8().constData());
    if (whole != text)
        return around(whole);
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QStringList numbers;
    QString pattern;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : number.globalMatch(text)) {
        qsizetype index = numbers.indexOf(m.captured());
        if (index < 0) {
            numbers << m.captured();
            index = numbers.size() - 1;
        }
        pattern += text.mid(from, m.capturedStart() - from) + u'%' + QString::number(index + 1);
        from = m.capturedEnd();
    }
    if (numbers.isEmpty() || numbers.size() > 9)
        return shown;
    pattern += text.mid(from);
    QString translated = QCoreApplication::translate(context, pattern.toUtf8().constData());
    if (translated == pattern)
        return shown;
    for (const QString& n : numbers)
        translated = translated.arg(n);
    return around(translated);
}

// Tooltips read markup-like text as rich text; a hint from the service is shown as written.
QString tooltipText(const QString& hint) {
    return Qt::mightBeRichText(hint) ? QStringLiteral("<qt>") + hint.toHtmlEscaped() + QStringLiteral("</qt>")
                                     : hint;
}

} // namespace

TSemanticForm::TSemanticForm(QWidget* owner, const QString& text)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SemanticForm"));
    setWindowTitle(tr("Content analyze"));
    setFont(TDMMain::DesignFont(QStringLiteral("Tahoma"), 8));
    if (DMMain)
        setWindowIcon(DMMain->SmallIcon(TImageIndex::ContentAnalyze));
    setFixedSize(kClientWidth, kClientHeight);

    wordsTable = wordTable(QStringLiteral("dxmdtWords"), this);
    stopWordsTable = wordTable(QStringLiteral("dxmdtStopWords"), this);
    speechTable = new TMemTable(QStringLiteral("dxmdtSpeech"), this);
    speechTable->AddField(QStringLiteral("name"), TFieldType::String, 512);
    speechTable->AddField(QStringLiteral("Count"), TFieldType::String, 20);
    speechTable->AddField(QStringLiteral("Percent"), TFieldType::String, 20);
    dictTable = new TMemTable(QStringLiteral("dxmdtDict"), this);
    dictTable->AddField(QStringLiteral("name"), TFieldType::String, 512);

    BuildLayout(text);

    client = std::make_shared<TSParser>(text);
    client->SemForm = this;
}

TSemanticForm::~TSemanticForm() {
    // The task may still run; whatever it sends from now on finds no receiver and is freed,
    // and its transfer is aborted, so that closing the program need not wait for it.
    client->SemForm = nullptr;
    client->RequestStop();
    // The tables close as the base class deletes them, after this object has stopped being
    // a TSemanticForm: the footer must no longer hear of it.
    if (dictSorter)
        disconnect(dictSorter, nullptr, this, nullptr);
}

void TSemanticForm::BuildLayout(const QString& text) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("cxpgMain"));
    pages->setDocumentMode(true);
    layout->addWidget(pages);

    QWidget* result = BuildResultTab();
    pages->addTab(result, tr("Result"));

    textView = new QTextEdit(pages);
    textView->setObjectName(QStringLiteral("cxrchdtText"));
    textView->setReadOnly(true);
    textView->setAcceptRichText(false);
    textView->setLineWrapMode(QTextEdit::WidgetWidth);
    textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textView->setPlainText(text);
    auto* textTab = new QWidget(pages);
    textTab->setObjectName(QStringLiteral("cxtbshtText"));
    auto* textLayout = new QVBoxLayout(textTab);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(textView);
    pages->addTab(textTab, tr("Content"));

    activity = new TActivityIndicator(this);
    activity->setObjectName(QStringLiteral("dxActivityIndicator1"));
    activity->setGeometry((kClientWidth - kIndicatorSide) / 2, (kClientHeight - kIndicatorSide) / 2,
                          kIndicatorSide, kIndicatorSide);
}

QWidget* TSemanticForm::BuildResultTab() {
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("cxtbshtResult"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName(QStringLiteral("cxspltr1"));
    splitter->setHandleWidth(kSplitterWidth);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    measuresGrid = new QTreeWidget(splitter);
    measuresGrid->setObjectName(QStringLiteral("cxvrtclgrd1"));
    measuresGrid->setColumnCount(2);
    measuresGrid->setHeaderHidden(true);
    measuresGrid->setRootIsDecorated(false);
    measuresGrid->setUniformRowHeights(false); // a value of several lines makes its row taller
    measuresGrid->setWordWrap(false);
    measuresGrid->setTextElideMode(Qt::ElideRight);
    measuresGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    measuresGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    measuresGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    measuresGrid->setColumnWidth(0, kCaptionWidth);
    measuresGrid->header()->setStretchLastSection(true);
    measuresGrid->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    measuresGrid->setItemDelegate(new TPropertyRowDelegate(measuresGrid));

    wordTabs = new QTabWidget(splitter);
    wordTabs->setObjectName(QStringLiteral("cxgrdWords"));
    // The relevance caption of the first list has always ended in a space.
    const QStringList wordCaptions{QStringLiteral("#"), tr("Слово"),    tr("Кол-во"),
                                   tr("Рел-ть") + u' ', tr("% в ядре"), tr("% в тексте")};
    const QStringList wordHints{
        QString(),
        QString(),
        tr("Количество употреблений слова в тексте"),
        tr("Релевантность слова, т.е. то, насколько это слово отражает содержание текста"),
        tr("Показывает каков процент составляет это слово среди всех ЗНАЧИМЫХ слов"),
        tr("Показывает каков процент составляет это слово среди ВСЕХ слов, включая и незначащие")};
    TSemanticGridView* nonStop = AddLevel(tr("Без стоп-слов"), QStringLiteral("tvNonStop"), wordsTable,
                                          {0, 46, 174, 58, 56, 66, 65}, wordCaptions, wordHints);
    nonStop->horizontalHeader()->setSectionsMovable(false);
    QStringList stopCaptions = wordCaptions;
    stopCaptions[3] = tr("Рел-ть");
    AddLevel(tr("Со стоп-словами"), QStringLiteral("tvStopWords"), stopWordsTable,
             {0, 46, 174, kDefaultColumnWidth, 56, 66, 65}, stopCaptions, wordHints)
        ->horizontalHeader()
        ->setSectionsMovable(true);
    AddLevel(tr("Части речи"), QStringLiteral("tvSpeech"), speechTable, {0, 334, 66, 65},
             {tr("Часть речи"), tr("Кол-во"), QStringLiteral("%")}, {})
        ->horizontalHeader()
        ->setSectionsMovable(true);

    // The dictionary has a footer that counts its words.
    auto* dictPage = new QWidget(wordTabs);
    auto* dictLayout = new QVBoxLayout(dictPage);
    dictLayout->setContentsMargins(0, 0, 0, 0);
    dictLayout->setSpacing(0);
    AddLevel(tr("Словарь"), QStringLiteral("tvDict"), dictTable, {0, kDefaultColumnWidth},
             {tr("Список слов в тексте, за исключением стоп-слов")}, {}, dictPage);
    dictFooter = new QLabel(dictPage);
    dictFooter->setObjectName(QStringLiteral("tvDictFooter"));
    dictFooter->setFrameShape(QFrame::StyledPanel);
    dictFooter->setContentsMargins(6, 2, 6, 2);
    dictLayout->addWidget(dictFooter);
    UpdateDictFooter();

    splitter->addWidget(measuresGrid);
    splitter->addWidget(wordTabs);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kPropertyGridWidth, kClientWidth - kPropertyGridWidth - kSplitterWidth});
    return page;
}

TSemanticGridView* TSemanticForm::AddLevel(const QString& caption, const QString& name, TMemTable* table,
                                           const QVector<int>& widths, const QStringList& captions,
                                           const QStringList& hints, QWidget* page) {
    auto* model = new TMemTableModel(table, table);
    // Column 0 of the model is the hidden "RecId".
    for (int i = 0; i < captions.size(); ++i)
        model->SetCaption(i + 1, captions[i]);
    auto* sorter = new TSemanticSortModel(table);
    sorter->setSourceModel(model);
    for (int i = 0; i < hints.size(); ++i) {
        if (!hints[i].isEmpty())
            sorter->SetHeaderHint(i + 1, hints[i]);
    }
    auto* view = new TSemanticGridView(page ? page : wordTabs);
    view->setObjectName(name);
    view->setModel(sorter);
    view->SetColumnWidths(widths);
    if (page) {
        page->layout()->addWidget(view);
        wordTabs->addTab(page, caption);
    } else {
        wordTabs->addTab(view, caption);
    }
    if (table == dictTable) {
        dictModel = model;
        dictSorter = sorter;
        connect(sorter, &QAbstractItemModel::rowsInserted, this, &TSemanticForm::UpdateDictFooter);
        connect(sorter, &QAbstractItemModel::rowsRemoved, this, &TSemanticForm::UpdateDictFooter);
        connect(sorter, &QAbstractItemModel::modelReset, this, &TSemanticForm::UpdateDictFooter);
    }
    return view;
}

void TSemanticForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce) {
        shownOnce = true;
        FormShow();
    }
}

void TSemanticForm::FormShow() {
    activity->Start();
    // The default pool, not the collection runs' pool: an analysis must not queue behind
    // page downloads. The task holds the client until it ends; its handle is not needed.
    std::shared_ptr<TSParser> analysis = client;
    ThreadPool::DefaultPool().Run([analysis] { analysis->GetDataFromEngine(); });
}

void TSemanticForm::WMAnalyze(TSemantic* data) {
    const std::unique_ptr<TSemantic> owned(data);
    QString error;
    try {
        LoadGeneral(data->General);
        std::pair<const QStringList*, TMemTable*> lists[] = {{&data->NonStopWords, wordsTable},
                                                             {&data->StopWords, stopWordsTable},
                                                             {&data->Speech, speechTable},
                                                             {&data->Dict, dictTable}};
        // The parts of speech as the user reads them; the other lists hold the text's words.
        QStringList speech = data->Speech;
        for (qsizetype i = 1; i < speech.size(); ++i) {
            const qsizetype tab = speech[i].indexOf(u'\t');
            if (tab > 0)
                speech[i].replace(0, tab, ServiceText("SemanticPos", speech[i].left(tab)));
        }
        lists[2].first = &speech;
        for (const auto& [lines, table] : lists) {
            if (!LoadList(*lines, table, error))
                break; // the lists after a bad one stay as they were
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    activity->Stop();
    if (!error.isEmpty())
        ShowFormatError(error);
}

void TSemanticForm::LoadGeneral(const QStringList& lines) {
    measuresGrid->setUpdatesEnabled(false);
    const QBrush captionBrush = palette().brush(QPalette::Button);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        // A line may lack the hint or the value; only the fields it has are read.
        const QString caption = ServiceText("SemanticReply", fields.value(0));
        const QString hint = ServiceText("SemanticReply", fields.value(1));
        QString value = fields.value(2);
        value.replace(u';', u'\n');
        auto* row = new QTreeWidgetItem(measuresGrid, {caption, value});
        row->setBackground(0, captionBrush);
        row->setTextAlignment(0, Qt::AlignLeft | Qt::AlignTop);
        row->setTextAlignment(1, Qt::AlignLeft | Qt::AlignTop);
        row->setToolTip(0, tooltipText(hint));
        row->setToolTip(1, tooltipText(hint));
    }
    // The caption column is as wide as its longest caption ("Символов с пробелами"), so none is
    // cut; a caption past kMaxCaptionWidth is elided, its whole text in the tooltip's row.
    int widest = kCaptionWidth;
    const QFontMetrics metrics(measuresGrid->font());
    for (int i = 0; i < measuresGrid->topLevelItemCount(); ++i)
        widest =
            qMax(widest, metrics.horizontalAdvance(measuresGrid->topLevelItem(i)->text(0)) + kCaptionPadding);
    measuresGrid->setColumnWidth(0, qMin(widest, kMaxCaptionWidth));
    measuresGrid->setUpdatesEnabled(true);
}

bool TSemanticForm::LoadList(const QStringList& lines, TMemTable* table, QString& error) {
    table->DisableControls();
    const TLoadResult loaded = table->LoadFromLines(lines, u'\t');
    table->EnableControls();
    if (loaded.ok())
        return true;
    error = loaded.error;
    return false;
}

void TSemanticForm::ShowFormatError(const QString& error) {
    // Opened without waiting: the client waits for this handler to return.
    auto* box = new QMessageBox(QMessageBox::Critical, tr("Content analyze"),
                                tr("Ошибка формата данных: строка результата анализа не совпадает "
                                   "с заголовком своей таблицы и не загружена.") +
                                    u'\n' + error,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SemanticFormatError"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TSemanticForm::UpdateDictFooter() {
    const int count = dictModel ? dictModel->rowCount() : 0;
    dictFooter->setText(tr("Количество: %1").arg(count));
}
