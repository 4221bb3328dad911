#include "platform/threads/ThreadPool.h"
#include "semantic/SemanticSettings.h"
#include "semantic/TSemantic.h"
#include "support/LogCollector.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"
#include "ui/look/ActivityIndicator.h"
#include "ui/look/DataModule.h"
#include "ui/semantic/ContentAnalysisWindow.h"
#include "ui/semantic/SemanticGridView.h"

#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Columns of the word tables' model: 0 is the hidden RecId.
constexpr int kColWord = 2;
constexpr int kColCount = 3;
constexpr int kColRelevance = 4;

QStringList column(const QAbstractItemView* view, int col) {
    QStringList values;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
        values.append(m->index(r, col).data().toString());
    return values;
}

struct FormUnderTest {
    explicit FormUnderTest(const QString& text = QStringLiteral("текст")) : form(nullptr, text) {}

    TSemanticGridView* view(const char* name) {
        return form.findChild<TSemanticGridView*>(QLatin1String(name));
    }
    QTreeWidget* grid() { return form.findChild<QTreeWidget*>(QStringLiteral("cxvrtclgrd1")); }
    TActivityIndicator* indicator() {
        return form.findChild<TActivityIndicator*>(QStringLiteral("dxActivityIndicator1"));
    }
    QString footer() { return form.findChild<QLabel*>(QStringLiteral("tvDictFooter"))->text(); }

    TSemanticForm form;
};

QMessageBox* formatErrorBox(QWidget* form) {
    return form->findChild<QMessageBox*>(QStringLiteral("SemanticFormatError"));
}

} // namespace

class TestUiSemanticForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void layout();
    void generalRows();
    void longCaptionsAreNotCut();
    void wordRowsSortAsText();
    void emptyResult();
    void dictionaryFooterCounts();
    void formatErrorStopsTheLoad();
    void contentTabAndFailedAnalysis();
    void realAnalysis();
    void closingWhileTheAnalysisRuns();
    void screenshot();
};

void TestUiSemanticForm::init() {
    ThreadPool::DefaultPool().WaitForDone(30000);
}

void TestUiSemanticForm::layout() {
    FormUnderTest t;
    QCOMPARE(t.form.windowTitle(), QStringLiteral("Content analyze"));
    QCOMPARE(t.form.size(), QSize(732, 425));
    QCOMPARE(t.form.minimumSize(), t.form.maximumSize());
    auto* pages = t.form.findChild<QTabWidget*>(QStringLiteral("cxpgMain"));
    QCOMPARE(pages->tabText(0), QStringLiteral("Result"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Content"));
    auto* levels = t.form.findChild<QTabWidget*>(QStringLiteral("cxgrdWords"));
    QCOMPARE(levels->count(), 4);
    QCOMPARE(levels->tabText(0), QStringLiteral("Без стоп-слов"));
    QCOMPARE(levels->tabText(1), QStringLiteral("Со стоп-словами"));
    QCOMPARE(levels->tabText(2), QStringLiteral("Части речи"));
    QCOMPARE(levels->tabText(3), QStringLiteral("Словарь"));

    TSemanticGridView* nonStop = t.view("tvNonStop");
    const QAbstractItemModel* m = nonStop->model();
    QVERIFY(nonStop->isColumnHidden(0)); // RecId
    QCOMPARE(m->headerData(kColCount, Qt::Horizontal).toString(), QStringLiteral("Кол-во"));
    QCOMPARE(m->headerData(kColRelevance, Qt::Horizontal).toString(), QStringLiteral("Рел-ть "));
    QCOMPARE(m->headerData(kColCount, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Количество употреблений слова в тексте"));
    QVERIFY(!nonStop->horizontalHeader()->sectionsMovable());
    QCOMPARE(t.view("tvDict")->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Список слов в тексте, за исключением стоп-слов"));
    QVERIFY(!t.indicator()->isVisible());
}

void TestUiSemanticForm::generalRows() {
    FormUnderTest t;
    auto* s = new TSemantic;
    s->General << QStringLiteral("Слов \tвсего слов\tодин;два") << QStringLiteral("Только подпись")
               << QStringLiteral("Подпись\tподсказка") << QStringLiteral("Разметка\t<img src=x>\t1");
    t.form.WMAnalyze(s);

    QTreeWidget* grid = t.grid();
    QCOMPARE(grid->topLevelItemCount(), 4);
    const QTreeWidgetItem* row = grid->topLevelItem(0);
    QCOMPARE(row->text(0), QStringLiteral("Слов "));
    QCOMPARE(row->toolTip(0), QStringLiteral("всего слов"));
    QCOMPARE(row->text(1), QStringLiteral("один\nдва")); // two lines, one under the other
    QCOMPARE(grid->topLevelItem(1)->text(0), QStringLiteral("Только подпись"));
    QVERIFY(grid->topLevelItem(1)->text(1).isEmpty());
    QCOMPARE(grid->topLevelItem(2)->toolTip(1), QStringLiteral("подсказка"));
    // A hint from the service is never read as markup.
    QVERIFY(grid->topLevelItem(3)->toolTip(0).contains(QStringLiteral("&lt;img src=x&gt;")));
    // A row of two lines is taller than a row of one.
    QVERIFY(grid->visualItemRect(grid->topLevelItem(0)).height() >
            grid->visualItemRect(grid->topLevelItem(1)).height());
}

void TestUiSemanticForm::longCaptionsAreNotCut() {
    FormUnderTest t;
    auto* s = new TSemantic;
    // Longer than the column's old fixed width in any font.
    const QString caption = QStringLiteral("Символов с пробелами и знаками препинания");
    s->General << caption + QStringLiteral("\tвсе знаки текста\t1234") << QStringLiteral("Слов\t\t12");
    t.form.WMAnalyze(s);
    QTreeWidget* grid = t.grid();
    QVERIFY(grid->columnWidth(0) >= QFontMetrics(grid->font()).horizontalAdvance(caption) + 8);
}

void TestUiSemanticForm::wordRowsSortAsText() {
    FormUnderTest t;
    auto* s = new TSemantic;
    s->NonStopWords << QStringLiteral("1\tкот\t9\t1\t50\t30")
                    << QStringLiteral("2\tпёс\t10\t0.1234567\t25\t15")
                    << QStringLiteral("3\tдом\t2\t0,2\t\t5");
    t.form.WMAnalyze(s);

    TSemanticGridView* view = t.view("tvNonStop");
    QTRY_COMPARE(view->model()->rowCount(), 3);
    QCOMPARE(column(view, kColWord),
             (QStringList{QStringLiteral("кот"), QStringLiteral("пёс"), QStringLiteral("дом")}));
    // The relevance field keeps five characters; a decimal comma stays as written.
    QCOMPARE(column(view, kColRelevance),
             (QStringList{QStringLiteral("1"), QStringLiteral("0.123"), QStringLiteral("0,2")}));
    view->sortByColumn(kColCount, Qt::AscendingOrder);
    QCOMPARE(column(view, kColCount),
             (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("9")}));
}

void TestUiSemanticForm::emptyResult() {
    FormUnderTest t;
    t.indicator()->Start();
    t.form.WMAnalyze(new TSemantic);
    for (const char* name : {"tvNonStop", "tvStopWords", "tvSpeech", "tvDict"})
        QCOMPARE(t.view(name)->model()->rowCount(), 0);
    QCOMPARE(t.grid()->topLevelItemCount(), 0);
    QVERIFY(!t.indicator()->Active());
    QVERIFY(!t.indicator()->isVisible());
    QCOMPARE(t.footer(), QStringLiteral("Количество: 0"));
    QVERIFY(!formatErrorBox(&t.form));
}

void TestUiSemanticForm::dictionaryFooterCounts() {
    FormUnderTest t;
    auto* s = new TSemantic;
    for (int i = 0; i < 250; ++i)
        s->Dict.append(QStringLiteral("слово%1").arg(i));
    t.form.WMAnalyze(s);
    QTRY_COMPARE(t.footer(), QStringLiteral("Количество: 250"));
}

void TestUiSemanticForm::formatErrorStopsTheLoad() {
    FormUnderTest t; // not shown: no analysis of its own
    auto* s = new TSemantic;
    s->NonStopWords << QStringLiteral("1\tкот\t3\t1\t50\t30");
    s->StopWords << QStringLiteral("1\tи\t4\t0\t-\t40") << QStringLiteral("2\tко\tт\t1\t1\t50\t30");
    s->Speech << QStringLiteral("Союз\t4\t40");
    s->Dict << QStringLiteral("кот");
    t.form.WMAnalyze(s);

    QTRY_COMPARE(t.view("tvNonStop")->model()->rowCount(), 1);
    QTRY_COMPARE(t.view("tvStopWords")->model()->rowCount(), 1); // the good line before the bad one
    QCOMPARE(t.view("tvSpeech")->model()->rowCount(), 0);
    QCOMPARE(t.view("tvDict")->model()->rowCount(), 0);
    QVERIFY(!t.indicator()->Active());
    QTRY_VERIFY(formatErrorBox(&t.form) && formatErrorBox(&t.form)->isVisible());
    QVERIFY(formatErrorBox(&t.form)->text().contains(QStringLiteral("dxmdtStopWords")));
    formatErrorBox(&t.form)->close();
}

void TestUiSemanticForm::contentTabAndFailedAnalysis() {
    const TestClosedPort closed;
    TempConfig config;
    config.write("[Semantic]\r\nURL=http://127.0.0.1:" + QByteArray::number(closed.port()) +
                 "/pages/seo-analize/text-semantic/_for_kwendari.php\r\n");
    LogCollector log;
    const QString text = QStringLiteral("Первая строка\nвторая строка");
    FormUnderTest t(text);
    t.form.show();
    QVERIFY(t.indicator()->isVisible());
    // The service is unreachable: the window still gets empty tables and the indicator stops.
    QTRY_VERIFY_WITH_TIMEOUT(!t.indicator()->Active(), 20000);
    QCOMPARE(t.form.findChild<QTextEdit*>(QStringLiteral("cxrchdtText"))->toPlainText(), text);
    QCOMPARE(t.grid()->topLevelItemCount(), 0);
    QCOMPARE(t.view("tvNonStop")->model()->rowCount(), 0);
    QCOMPARE(log.errors().size(), 1);
}

void TestUiSemanticForm::realAnalysis() {
    TempConfig config; // the built-in service
    LogCollector log;
    FormUnderTest t(
        QStringLiteral("Кошка сидит на окне. Кошки любят солнце, а эта кошка любит рыбу и молоко."));
    t.form.show();
    QTRY_VERIFY_WITH_TIMEOUT(!t.indicator()->Active(), 20000);
    QCOMPARE(t.grid()->topLevelItemCount(), 10);
    QTRY_COMPARE(t.view("tvNonStop")->model()->rowCount(), 7);
    QCOMPARE(column(t.view("tvNonStop"), kColWord).first(), QStringLiteral("кошка"));
    QTRY_COMPARE(t.footer(), QStringLiteral("Количество: 9"));
    QVERIFY(log.errors().isEmpty());
}

void TestUiSemanticForm::closingWhileTheAnalysisRuns() {
    TestHttpServer server;
    server.Post(SemanticServicePath().toStdString(), [](const httplib::Request&, httplib::Response& res) {
        QThread::msleep(400);
        res.set_content("<table id=\"slovar\"><tr><td>late</td></tr></table>", "text/html");
    });
    TempConfig config;
    config.write("[Semantic]\r\nURL=" + server.url(SemanticServicePath()).toUtf8() + "\r\n");
    LogCollector log;
    std::weak_ptr<TSParser> client;
    {
        FormUnderTest t;
        client = t.form.Parser();
        t.form.show();
        QTRY_COMPARE(server.requests().size(), 1); // the analysis is under way
    }                                              // closed and destroyed before the reply comes
    // The task keeps the client until it ends; the late result finds no window and is freed.
    QVERIFY(!client.expired());
    QTRY_VERIFY_WITH_TIMEOUT(client.expired(), 20000);
    QVERIFY(ThreadPool::DefaultPool().WaitForDone(5000));
}

// Renders the window after a real analysis, in the program's dark look, for the docs:
// PK_SEMANTIC_SCREENSHOT=docs/semantic-window.png ./test_ui_semantic_form screenshot
void TestUiSemanticForm::screenshot() {
    const QString target = qEnvironmentVariable("PK_SEMANTIC_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("set PK_SEMANTIC_SCREENSHOT to the PNG file to write");
    TDMMain::ApplyDarkSkin(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    TDMMain dataModule;
    DMMain = &dataModule;
    TempConfig config; // the built-in service
    LogCollector log;
    const QString text = QStringLiteral(
        "Семантический анализ текста помогает понять, о чём на самом деле написана страница. "
        "Анализ показывает, какие слова встречаются в тексте чаще всего, сколько в тексте воды "
        "и насколько текст переспамлен ключевыми словами.\n"
        "Хороший текст для сайта пишут для людей: ключевые слова стоят на своих местах, а не "
        "повторяются в каждом предложении. Если тошнота текста слишком высока, поисковая система "
        "может счесть страницу переоптимизированной, и позиции сайта в выдаче упадут.\n"
        "Семантическое ядро страницы составляют самые частые значимые слова. По ним видно, "
        "отвечает ли текст на запрос, по которому страница продвигается в поисковой выдаче. "
        "Частота слов, доля стоп-слов и части речи подсказывают, где текст стоит сократить, "
        "а где дополнить. Анализ текста занимает доли секунды.");
    FormUnderTest t(text);
    t.form.show();
    QTRY_VERIFY_WITH_TIMEOUT(!t.indicator()->Active(), 20000);
    QTRY_VERIFY(t.view("tvNonStop")->model()->rowCount() > 0);
    QTest::qWait(100);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QVERIFY(t.form.grab().save(target));
    DMMain = nullptr;
}

QTEST_MAIN(TestUiSemanticForm)
#include "test_ui_semantic_form.moc"
