// The brief in the window: the page of one's own named in the field, measured from a local
// file and shown at the top of the phrase's tab; the brief panel with its verdicts, updated as a
// row is left out and taken back; the terms beside it, filtered by zone and sorted by a column. Set
// PK_SCREENSHOT to a file name to keep the picture (docs/brief.png for the README).
#include "control/RunController.h"
#include "pages/SiteInfo.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/advice/BriefPanel.h"
#include "ui/advice/TermsPanel.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestUiBrief : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        TDMMain::ApplyDarkSkin(*qApp);
        DMMain = new TDMMain;
    }
    void verdictColours();
    void briefOfPhraseTab();
    void briefFollowsItsPhrasesRows();
    void termsTable_data();
    void termsTable();
};

void TestUiBrief::verdictColours() {
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    for (const TVerdict v : {TVerdict::Ok, TVerdict::Add, TVerdict::Cut}) {
        QVERIFY(VerdictColor(v, light).lightness() > 150);
        QVERIFY(VerdictColor(v, dark).lightness() < 100);
    }
    QVERIFY(!VerdictColor(TVerdict::NoData, light).isValid());
    QVERIFY(VerdictColor(TVerdict::Ok, light).hue() != VerdictColor(TVerdict::Cut, light).hue());
}

namespace {

// The brief table's row of `measure` under the engine title row that starts with `engine`.
int MeasureRow(QTableWidget* table, const QString& engine, const QString& measure) {
    bool inEngine = false;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString first = table->item(row, 0) ? table->item(row, 0)->text() : QString();
        if (table->columnSpan(row, 0) > 1)
            inEngine = first.startsWith(engine);
        else if (inEngine && first == measure)
            return row;
    }
    return -1;
}

} // namespace

// Rows arriving while a phrase's tab is open refresh its brief; the rows of other phrases,
// arriving in between, leave it alone, and the last row of the phrase still counts.
void TestUiBrief::briefFollowsItsPhrasesRows() {
    TempConfig config;
    config.write("[General]\r\nFreqRequests=0\r\n[History]\r\nEnabled=0\r\n");
    TMainForm form;
    TRunController& controller = *form.Controller();
    controller.Start(QStringList()); // opens the tables; the run ends at once
    QTRY_VERIFY(!controller.Running());
    auto* tabs = form.findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"));
    const int tab = tabs->addTab(QStringLiteral("a"));
    tabs->setTabData(tab, QStringLiteral("a"));
    tabs->setCurrentIndex(tab);
    TBriefPanel* panel = form.BriefPanel();
    QCOMPARE(panel->Phrase(), QStringLiteral("a"));
    QVERIFY(panel->Briefs().isEmpty());

    int num = 0;
    const auto add = [&](const QString& keyword) {
        auto* r = new TSiteInfo;
        r->num = ++num;
        r->sengine = QStringLiteral("Google");
        r->keyword = keyword;
        r->RespCode = 200;
        r->url = QStringLiteral("http://site.test/%1").arg(num);
        controller.RecordLock().Acquire();
        controller.WMAddRecord(r);
    };
    add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    add(QStringLiteral("a"));
    QTRY_VERIFY(panel->Briefs().size() == 1 && panel->Briefs()[0].pages == 2);
    add(QStringLiteral("b"));
    add(QStringLiteral("a"));
    QTRY_COMPARE(panel->Briefs()[0].pages, 3);
}

void TestUiBrief::briefOfPhraseTab() {
    TestEngines engines;
    TempConfig config;
    config.write(engines.configIni(0, 10) + "[Position]\nLWidth=160\nRWidth=250\n[History]\nEnabled=0\n");
    TMainForm form;
    form.resize(1680, 1000);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QString phrase = QStringLiteral("купить слона");
    form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->setPlainText(phrase);
    form.actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QAction*>(QStringLiteral("actStart"))->isEnabled(), 60000);
    form.findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"))->setCurrentIndex(1);

    TBriefPanel* panel = form.BriefPanel();
    QCOMPARE(panel->Phrase(), phrase);
    auto* field = form.findChild<QLineEdit*>(QStringLiteral("edMyPage"));
    QVERIFY(field);
    field->setText(QStringLiteral(PK_FIXTURES_DIR "/brief/my-page.html"));
    QMetaObject::invokeMethod(field, "editingFinished");
    // Measured from the disk, never joining the results.
    const int rows = form.Controller()->MainTable().RecordCount();
    QTRY_VERIFY_WITH_TIMEOUT(form.Controller()->MyPages().value(phrase).values[11].has_value(), 10000);
    QCOMPARE(form.Controller()->MainTable().RecordCount(), rows);
    QTRY_VERIFY(panel->Briefs().size() == 2 && panel->Briefs()[0].score.has_value());

    auto* table = form.findChild<QTableWidget*>(QStringLiteral("tvBrief"));
    const int words = MeasureRow(table, QStringLiteral("Google"), QStringLiteral("plaintext_words"));
    QVERIFY(words >= 0);
    QCOMPARE(table->item(words, 1)->text(),
             QString::number(*form.Controller()->MyPages().value(phrase).values[11]));
    QVERIFY(!table->item(words, 4)->text().isEmpty()); // the median of four pages
    const QString verdict = table->item(words, 8)->text();
    QVERIFY2(verdict == u"add" || verdict == u"cut" || verdict == u"ok", qPrintable(verdict));
    QVERIFY(table->item(words, 8)->background().color().isValid());
    // The snippet measures are never judged.
    QCOMPARE(
        table->item(MeasureRow(table, QStringLiteral("Google"), QStringLiteral("title_chars")), 8)->text(),
        QStringLiteral("no data"));

    // The terms beside the brief: my page's counts and verdicts on every engine's terms.
    TTermsPanel* terms = form.TermsPanel();
    QCOMPARE(terms->Phrase(), phrase);
    QTRY_VERIFY(terms->Terms().size() == 2 && !terms->Terms()[0].rows.isEmpty());
    for (const TTermRow& row : terms->Terms()[0].rows)
        QVERIFY2(row.my.has_value() && row.verdict != TTermVerdict::None, qPrintable(row.term));

    // The "My page" row at the top of the tab.
    auto* myRow = form.findChild<QTableWidget*>(QStringLiteral("tvMyPage"));
    QVERIFY(myRow && myRow->isVisible());
    QCOMPARE(myRow->item(0, ColumnIndex(TResultsColumn::Engine))->text(), QStringLiteral("My page"));
    QCOMPARE(myRow->item(0, ColumnIndex(TResultsColumn::ContentWords))->text(),
             table->item(words, 1)->text());

    // Leaving a Google row out: the brief stands on one page fewer, and taking it back undoes it.
    const int googlePages = panel->Briefs()[1].pages;
    TResultsModel* model = form.ResultsModel();
    model->Flush();
    qint32 googleRow = 0;
    for (int g = 0; g < model->GroupCount(); ++g) {
        if (model->GroupEngine(g) == u"Google")
            googleRow =
                model->RecIdOf(model->index(0, ColumnIndex(TResultsColumn::Url), model->GroupIndex(g)));
    }
    QVERIFY(googleRow != 0);
    form.ToggleLeftOut(googleRow);
    QTRY_COMPARE(panel->Briefs()[1].pages, googlePages - 1);
    QCOMPARE(model->IndexOfRecId(googleRow, ColumnIndex(TResultsColumn::Url))
                 .data(Qt::ForegroundRole)
                 .value<QColor>(),
             QPalette().color(QPalette::Disabled, QPalette::Text));
    form.ToggleLeftOut(googleRow);
    QTRY_COMPARE(panel->Briefs()[1].pages, googlePages);
    QVERIFY(
        !model->IndexOfRecId(googleRow, ColumnIndex(TResultsColumn::Url)).data(Qt::ForegroundRole).isValid());

    // A page of one's own that cannot be read: red, with the reason, and no verdicts.
    QTemporaryDir dir;
    form.Controller()->MeasureMyPageNow(phrase, dir.filePath(QStringLiteral("absent.html")));
    QTRY_VERIFY(form.Controller()->MyPages().value(phrase).failed);
    panel->Refresh();
    QVERIFY(!panel->Briefs()[0].score);
    QCOMPARE(myRow->item(0, ColumnIndex(TResultsColumn::Url))->background().color(), QColor(254, 154, 154));

    // The picture for the README, with the page of one's own measured.
    form.Controller()->MeasureMyPageNow(phrase, QStringLiteral(PK_FIXTURES_DIR "/brief/my-page.html"));
    QTRY_VERIFY(!form.Controller()->MyPages().value(phrase).failed &&
                form.Controller()->MyPages().value(phrase).values[11].has_value());
    panel->Refresh();
    QTest::qWait(200);
    const QImage shot = form.grab().toImage();
    QVERIFY(!shot.isNull());
    const QString target = qEnvironmentVariableIsSet("PK_SCREENSHOT")
                               ? qEnvironmentVariable("PK_SCREENSHOT")
                               : dir.filePath(QStringLiteral("brief.png"));
    QVERIFY(shot.save(target));

    // The report of the window's run.
    const QString report = dir.filePath(QStringLiteral("report.html"));
    QVERIFY(form.SaveReportTo(report));
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(phrase));
    QVERIFY(form.close());
}

namespace {

TTermRow TermRow(const QString& term, int total, int inTitles, int inDescriptions, int inHeadings,
                 std::optional<int> my, TTermVerdict verdict) {
    TTermRow row;
    row.term = term;
    row.forms = {term};
    row.total = total;
    row.inTitles = inTitles;
    row.inDescriptions = inDescriptions;
    row.inHeadings = inHeadings;
    row.my = my;
    row.verdict = verdict;
    return row;
}

QStringList Column(QTableWidget* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, column)->text());
    return texts;
}

} // namespace

void TestUiBrief::termsTable_data() {
    QTest::addColumn<int>("zone"); // -1: every zone
    QTest::addColumn<QStringList>("shown");

    QTest::addRow("all zones") << -1 << QStringList{u"bike"_s, u"shop"_s, u"cheap"_s};
    QTest::addRow("title") << int(TTermZone::Title) << QStringList{u"bike"_s};
    QTest::addRow("description") << int(TTermZone::Description) << QStringList{u"shop"_s};
    QTest::addRow("headings") << int(TTermZone::Headings) << QStringList{u"shop"_s};
    QTest::addRow("text") << int(TTermZone::Text) << QStringList{u"bike"_s, u"shop"_s};
}

void TestUiBrief::termsTable() {
    QFETCH(int, zone);
    QFETCH(QStringList, shown);
    TTerms terms;
    terms.engine = u"Google"_s;
    terms.rows = {TermRow(u"bike"_s, 5, 1, 0, 0, 2, TTermVerdict::Add),
                  TermRow(u"shop"_s, 10, 0, 1, 1, 0, TTermVerdict::Ok),
                  TermRow(u"cheap"_s, 0, 0, 0, 0, std::nullopt, TTermVerdict::None)};
    QTableWidget table;
    const std::optional<TTermZone> filter =
        zone < 0 ? std::nullopt : std::optional<TTermZone>(TTermZone(zone));
    QCOMPARE(FillTermsTable(&table, {terms}, filter), int(shown.size()));
    QCOMPARE(Column(&table, 1), shown);
    if (zone >= 0)
        return;
    // My page's cell and the verdict carry the verdict's colour; none without a verdict.
    QVERIFY(table.item(0, 12)->background().color().isValid());
    QCOMPARE(table.item(0, 13)->background().color(), table.item(0, 12)->background().color());
    QCOMPARE(table.item(2, 12)->background().style(), Qt::NoBrush);
    // Counts sort as numbers (10 after 5), and an empty "my page" before every count.
    table.sortItems(5, Qt::AscendingOrder);
    QCOMPARE(Column(&table, 1), (QStringList{u"cheap"_s, u"bike"_s, u"shop"_s}));
    table.sortItems(12, Qt::DescendingOrder);
    QCOMPARE(Column(&table, 1), (QStringList{u"bike"_s, u"shop"_s, u"cheap"_s}));
}

QTEST_MAIN(TestUiBrief)
#include "test_ui_brief.moc"
