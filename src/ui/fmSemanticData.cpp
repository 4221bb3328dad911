/*
 * Shows the content-analysis dialog for one text. It has a property grid of general figures beside
 * four tabbed word tables, and a read-only copy of the text on a second tab. The constructor
 * creates the four in-memory tables and builds the widgets that view them, each through a model
 * and a sort model. It then creates the shared parser client. On the first show, the client's
 * GetDataFromEngine runs on the default thread pool while an activity indicator spins. The result
 * arrives in WMAnalyze, which fills the grid and then the tables in a fixed order and stops the
 * indicator.
 */
#include "ui/fmSemanticData.h"

#include "app/uDMMain.h"
#include "platform/MemTable.h"
#include "platform/TableModel.h"
#include "platform/ThreadPool.h"
#include "semantic/TSemantic.h"
#include "ui/ActivityIndicator.h"
#include "ui/SemanticGridView.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The dialog is fixed to this client size, and the indicator and splitter positions below are
// worked out from these numbers rather than from the live geometry.
constexpr int kClientWidth = 732;
constexpr int kClientHeight = 425;
// Side of the square activity indicator. It is centred in the client area by integer division:
// (732 − 180) / 2 = 276 across and (425 − 180) / 2 = 122 down.
constexpr int kIndicatorSide = 180;
// Initial width of the property grid. The words tabs get the rest once the splitter handle is
// taken off: 732 − 257 − 8 = 467.
constexpr int kPropertyGridWidth = 257;
// Width of the property grid's caption column. That column is set to Fixed, so the stretched value
// column alone absorbs any resize.
constexpr int kCaptionWidth = 144;
constexpr int kSplitterWidth = 8;
// A column whose width was left to the grid.
constexpr int kDefaultColumnWidth = 64;

// Header tooltips for the count, relevance and two percentage columns of both word tables; the
// number and word columns get no hint.
const QString kHintCount = QStringLiteral("Количество употреблений слова в тексте");
const QString kHintRelevance =
    QStringLiteral("Релевантность слова, т.е. то, насколько это слово отражает содержание текста");
const QString kHintCore =
    QStringLiteral("Показывает каков процент составляет это слово среди всех ЗНАЧИМЫХ слов");
const QString kHintText =
    QStringLiteral("Показывает каков процент составляет это слово среди ВСЕХ слов, включая и незначащие");

// Builds one of the two word tables. Both share the same six fields, all strings, so counts and
// percentages are kept as text. The table is a child of owner and is deleted with it.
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

    // Six extra pixels of height per row; the separator that paint draws sits in that space.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 6);
    }

    // Paints the item narrowed by 3 pixels on the left and 2 on the right, then draws the
    // separator across the full, unpadded rect. save and restore keep the pen change from reaching
    // later painting with the same painter.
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

// Tooltips read markup-like text as rich text; a hint from the service is shown as written.
QString tooltipText(const QString& hint) {
    // A hint that Qt would take as markup is escaped and wrapped in qt tags, so its angle brackets
    // and tags show literally instead of being parsed. A plain hint passes through unchanged.
    return Qt::mightBeRichText(hint) ? QStringLiteral("<qt>") + hint.toHtmlEscaped() + QStringLiteral("</qt>")
                                     : hint;
}

} // namespace

// DMMain may be null, and then the dialog simply has no icon. The tables are created before
// BuildLayout because AddLevel binds views to them and compares against dxmdtDict. The parser
// comes last and gets a back-pointer that the destructor clears.
TSemanticForm::TSemanticForm(QWidget* owner, const QString& text)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SemanticForm"));
    setWindowTitle(QStringLiteral("Content analyze"));
    setFont(TDMMain::DesignFont(QStringLiteral("Tahoma"), 8));
    if (DMMain)
        setWindowIcon(DMMain->SmallIcon(imgContentAnalyze));
    setFixedSize(kClientWidth, kClientHeight);

    dxmdtWords = wordTable(QStringLiteral("dxmdtWords"), this);
    dxmdtStopWords = wordTable(QStringLiteral("dxmdtStopWords"), this);
    dxmdtSpeech = new TMemTable(QStringLiteral("dxmdtSpeech"), this);
    dxmdtSpeech->AddField(QStringLiteral("name"), TFieldType::String, 512);
    dxmdtSpeech->AddField(QStringLiteral("Count"), TFieldType::String, 20);
    dxmdtSpeech->AddField(QStringLiteral("Percent"), TFieldType::String, 20);
    dxmdtDict = new TMemTable(QStringLiteral("dxmdtDict"), this);
    dxmdtDict->AddField(QStringLiteral("name"), TFieldType::String, 512);

    BuildLayout(text);

    SParser = std::make_shared<TSParser>(text);
    SParser->SemForm = this;
}

TSemanticForm::~TSemanticForm() {
    // The task may still run; whatever it sends from now on finds no receiver and is freed.
    SParser->SemForm = nullptr;
    // The tables close as the base class deletes them, after this object has stopped being
    // a TSemanticForm: the footer must no longer hear of it.
    if (dictSorter)
        disconnect(dictSorter, nullptr, this, nullptr);
}

// Puts the tab widget across the whole dialog, with the Result tab first and the plain-text copy
// of the analysed text second. The activity indicator is a direct child of the dialog, not of a
// tab, so it sits above whichever page is shown.
void TSemanticForm::BuildLayout(const QString& text) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxpgMain = new QTabWidget(this);
    cxpgMain->setObjectName(QStringLiteral("cxpgMain"));
    cxpgMain->setDocumentMode(true);
    layout->addWidget(cxpgMain);

    QWidget* result = BuildResultTab();
    cxpgMain->addTab(result, QStringLiteral("Result"));

    cxrchdtText = new QTextEdit(cxpgMain);
    cxrchdtText->setObjectName(QStringLiteral("cxrchdtText"));
    cxrchdtText->setReadOnly(true);
    cxrchdtText->setAcceptRichText(false);
    cxrchdtText->setLineWrapMode(QTextEdit::WidgetWidth);
    cxrchdtText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxrchdtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxrchdtText->setPlainText(text);
    auto* textTab = new QWidget(cxpgMain);
    textTab->setObjectName(QStringLiteral("cxtbshtText"));
    auto* textLayout = new QVBoxLayout(textTab);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(cxrchdtText);
    cxpgMain->addTab(textTab, QStringLiteral("Content"));

    dxActivityIndicator1 = new TActivityIndicator(this);
    dxActivityIndicator1->setObjectName(QStringLiteral("dxActivityIndicator1"));
    dxActivityIndicator1->setGeometry((kClientWidth - kIndicatorSide) / 2,
                                      (kClientHeight - kIndicatorSide) / 2, kIndicatorSide, kIndicatorSide);
}

// Builds the Result page: a splitter with the property grid on the left and the tab widget of word
// tables on the right. Each AddLevel call adds one tab, so the order of the calls is the order of
// the tabs.
QWidget* TSemanticForm::BuildResultTab() {
    auto* page = new QWidget(cxpgMain);
    page->setObjectName(QStringLiteral("cxtbshtResult"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    cxspltr1 = new QSplitter(Qt::Horizontal, page);
    cxspltr1->setObjectName(QStringLiteral("cxspltr1"));
    cxspltr1->setHandleWidth(kSplitterWidth);
    cxspltr1->setChildrenCollapsible(false);
    layout->addWidget(cxspltr1);

    cxvrtclgrd1 = new QTreeWidget(cxspltr1);
    cxvrtclgrd1->setObjectName(QStringLiteral("cxvrtclgrd1"));
    // Two columns, caption and value, which LoadGeneral fills row by row.
    cxvrtclgrd1->setColumnCount(2);
    cxvrtclgrd1->setHeaderHidden(true);
    cxvrtclgrd1->setRootIsDecorated(false);
    cxvrtclgrd1->setUniformRowHeights(false); // a value of several lines makes its row taller
    cxvrtclgrd1->setWordWrap(false);
    cxvrtclgrd1->setTextElideMode(Qt::ElideRight);
    cxvrtclgrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxvrtclgrd1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxvrtclgrd1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxvrtclgrd1->setColumnWidth(0, kCaptionWidth);
    cxvrtclgrd1->header()->setStretchLastSection(true);
    cxvrtclgrd1->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    cxvrtclgrd1->setItemDelegate(new TPropertyRowDelegate(cxvrtclgrd1));

    cxgrdWords = new QTabWidget(cxspltr1);
    cxgrdWords->setObjectName(QStringLiteral("cxgrdWords"));
    const QStringList wordCaptions{QStringLiteral("#"),        QStringLiteral("Слово"),
                                   QStringLiteral("Кол-во"),   QStringLiteral("Рел-ть "),
                                   QStringLiteral("% в ядре"), QStringLiteral("% в тексте")};
    const QStringList wordHints{QString(), QString(), kHintCount, kHintRelevance, kHintCore, kHintText};
    // Each widths list has one entry more than its captions. The leading 0 is for the hidden RecId
    // column, so widths line up with model columns. Only this first tab keeps its columns from
    // being moved.
    TSemanticGridView* nonStop = AddLevel(QStringLiteral("Без стоп-слов"), QStringLiteral("tvNonStop"),
                                          dxmdtWords, {0, 46, 174, 58, 56, 66, 65}, wordCaptions, wordHints);
    nonStop->horizontalHeader()->setSectionsMovable(false);
    QStringList stopCaptions = wordCaptions;
    // The stop-words tab reuses the captions, with the relevance caption given without its
    // trailing space.
    stopCaptions[3] = QStringLiteral("Рел-ть");
    AddLevel(QStringLiteral("Со стоп-словами"), QStringLiteral("tvStopWords"), dxmdtStopWords,
             {0, 46, 174, kDefaultColumnWidth, 56, 66, 65}, stopCaptions, wordHints)
        ->horizontalHeader()
        ->setSectionsMovable(true);
    AddLevel(QStringLiteral("Части речи"), QStringLiteral("tvSpeech"), dxmdtSpeech, {0, 334, 66, 65},
             {QStringLiteral("Часть речи"), QStringLiteral("Кол-во"), QStringLiteral("%")}, {})
        ->horizontalHeader()
        ->setSectionsMovable(true);

    // The dictionary has a footer that counts its words.
    auto* dictPage = new QWidget(cxgrdWords);
    // The dictionary gets a page of its own so the footer label can sit under its view. AddLevel
    // puts the view into this layout before the footer is added, which keeps the footer at the
    // bottom.
    auto* dictLayout = new QVBoxLayout(dictPage);
    dictLayout->setContentsMargins(0, 0, 0, 0);
    dictLayout->setSpacing(0);
    AddLevel(QStringLiteral("Словарь"), QStringLiteral("tvDict"), dxmdtDict, {0, kDefaultColumnWidth},
             {QStringLiteral("Список слов в тексте, за исключением стоп-слов")}, {}, dictPage);
    tvDictFooter = new QLabel(dictPage);
    tvDictFooter->setObjectName(QStringLiteral("tvDictFooter"));
    tvDictFooter->setFrameShape(QFrame::StyledPanel);
    tvDictFooter->setContentsMargins(6, 2, 6, 2);
    dictLayout->addWidget(tvDictFooter);
    // dsDict was set by the AddLevel call above, so the footer starts with a count of 0 rather
    // than empty text.
    UpdateDictFooter();

    cxspltr1->addWidget(cxvrtclgrd1);
    cxspltr1->addWidget(cxgrdWords);
    // The words side takes any extra width when the splitter grows.
    cxspltr1->setStretchFactor(1, 1);
    cxspltr1->setSizes({kPropertyGridWidth, kClientWidth - kPropertyGridWidth - kSplitterWidth});
    return page;
}

// Builds one tab. It makes a model over table whose captions are shifted by one past RecId, and a
// sort model carrying the non-empty header hints at the same shifted indexes; both are children of
// the table. With page given, the view goes into page's layout and page becomes the tab; otherwise
// the view is the tab itself.
TSemanticGridView* TSemanticForm::AddLevel(const QString& caption, const QString& name, TMemTable* table,
                                           const QVector<int>& widths, const QStringList& captions,
                                           const QStringList& hints, QWidget* page) {
    auto* model = new TMemTableModel(table, table);
    // Column 0 of the model is the hidden "RecId".
    for (int i = 0; i < captions.size(); ++i)
        model->SetCaption(i + 1, captions[i]);
    auto* sorter = new TSemanticSortModel(table);
    sorter->setSourceModel(model);
    // Empty hints are skipped. The number and word columns, and tabs passed an empty list,
    // therefore carry no header tooltip.
    for (int i = 0; i < hints.size(); ++i) {
        if (!hints[i].isEmpty())
            sorter->SetHeaderHint(i + 1, hints[i]);
    }
    auto* view = new TSemanticGridView(page ? page : cxgrdWords);
    view->setObjectName(name);
    view->setModel(sorter);
    view->SetColumnWidths(widths);
    if (page) {
        page->layout()->addWidget(view);
        cxgrdWords->addTab(page, caption);
    } else {
        cxgrdWords->addTab(view, caption);
    }
    // The footer counts dsDict, the unsorted model, but listens to the sort model. Its insert,
    // remove and reset signals cover every way the row count can change.
    if (table == dxmdtDict) {
        dsDict = model;
        dictSorter = sorter;
        connect(sorter, &QAbstractItemModel::rowsInserted, this, &TSemanticForm::UpdateDictFooter);
        connect(sorter, &QAbstractItemModel::rowsRemoved, this, &TSemanticForm::UpdateDictFooter);
        connect(sorter, &QAbstractItemModel::modelReset, this, &TSemanticForm::UpdateDictFooter);
    }
    return view;
}

void TSemanticForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // shownOnce keeps the analysis from starting a second time when the dialog is hidden and shown
    // again.
    if (!shownOnce) {
        shownOnce = true;
        FormShow();
    }
}

void TSemanticForm::FormShow() {
    dxActivityIndicator1->Start();
    // The default pool, not the collection runs' pool: an analysis must not queue behind
    // page downloads. The task holds the client until it ends; its handle is not needed.
    std::shared_ptr<TSParser> client = SParser;
    ThreadPool::DefaultPool().Run([client] { client->GetDataFromEngine(); });
}

// Takes ownership of data, which is freed when the method returns by any path. The grid is loaded
// first, then the four lists in tab order. A std::exception from any step ends loading and becomes
// the message. The indicator stops either way, and a box appears only when a message was set.
void TSemanticForm::WMAnalyze(TSemantic* data) {
    const std::unique_ptr<TSemantic> owned(data);
    QString error;
    try {
        LoadGeneral(data->General);
        const std::pair<const QStringList*, TMemTable*> lists[] = {{&data->NonStopWords, dxmdtWords},
                                                                   {&data->StopWords, dxmdtStopWords},
                                                                   {&data->Speech, dxmdtSpeech},
                                                                   {&data->Dict, dxmdtDict}};
        for (const auto& [lines, table] : lists) {
            if (!LoadList(*lines, table, error))
                break; // the lists after a bad one stay as they were
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    dxActivityIndicator1->Stop();
    if (!error.isEmpty())
        ShowFormatError(error);
}

// Each line holds caption, hint and value separated by tabs, and a missing field reads as empty.
// Semicolons in the value become line breaks, so a;b;c shows as three lines in one taller row.
// Updates stay off while rows are added, so the grid repaints once. Both cells of a row get the
// same hint as tooltip.
void TSemanticForm::LoadGeneral(const QStringList& lines) {
    cxvrtclgrd1->setUpdatesEnabled(false);
    // Captions get the current palette's button colour, which sets them apart from the values.
    const QBrush captionBrush = palette().brush(QPalette::Button);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        // A line may lack the hint or the value; only the fields it has are read.
        const QString caption = fields.value(0);
        const QString hint = fields.value(1);
        QString value = fields.value(2);
        value.replace(u';', u'\n');
        auto* row = new QTreeWidgetItem(cxvrtclgrd1, {caption, value});
        row->setBackground(0, captionBrush);
        row->setTextAlignment(0, Qt::AlignLeft | Qt::AlignTop);
        row->setTextAlignment(1, Qt::AlignLeft | Qt::AlignTop);
        row->setToolTip(0, tooltipText(hint));
        row->setToolTip(1, tooltipText(hint));
    }
    cxvrtclgrd1->setUpdatesEnabled(true);
}

// Loads the tab-separated lines into table between DisableControls and EnableControls. On failure
// the load result's error text goes into error and false is returned, which makes WMAnalyze stop
// at this list.
bool TSemanticForm::LoadList(const QStringList& lines, TMemTable* table, QString& error) {
    table->DisableControls();
    const TLoadResult loaded = table->LoadFromLines(lines, u'\t');
    table->EnableControls();
    if (loaded.ok())
        return true;
    error = loaded.error;
    return false;
}

// The text format is plain, so any markup in the loader's error appears literally.
// WA_DeleteOnClose frees the box once the user closes it.
void TSemanticForm::ShowFormatError(const QString& error) {
    // Opened without waiting: the client waits for this handler to return.
    auto* box =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("Content analyze"),
                        QStringLiteral("Ошибка формата данных: строка результата анализа не совпадает "
                                       "с заголовком своей таблицы и не загружена.\n") +
                            error,
                        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SemanticFormatError"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Counts the dictionary model's rows, or gives 0 while dsDict is not yet set.
void TSemanticForm::UpdateDictFooter() {
    const int count = dsDict ? dsDict->rowCount() : 0;
    tvDictFooter->setText(QStringLiteral("Количество: %1").arg(count));
}
