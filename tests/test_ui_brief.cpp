// The brief in the window: the page of one's own named in the field, measured from a local
// file and shown at the top of the phrase's tab; the brief panel with its verdicts, updated as a
// row is left out and taken back; the terms beside it, filtered by zone and sorted by a column. Set
// PK_SCREENSHOT to a file name to keep the picture (docs/brief.png for the README).
#include "advice/BriefTables.h"
#include "advice/TermsTables.h"
#include "control/RunController.h"
#include "pages/SiteInfo.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "support/TestHttpServer.h"
#include "ui/advice/BriefPanel.h"
#include "ui/advice/TermsPanel.h"
#include "ui/look/DataModule.h"
#include "ui/look/FrozenColumns.h"
#include "ui/main/MainWindow.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <httplib.h>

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
    void highlightedTermsInPanelAndFile();
    void briefReadsAtAGlance();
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

// The brief table's row of `measure` (its key) under the engine title row that starts with `engine`.
int MeasureRow(QTableWidget* table, const QString& engine, const QString& measure) {
    bool inEngine = false;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* first = table->item(row, 0);
        if (table->columnSpan(row, 0) > 1)
            inEngine = first && first->text().startsWith(engine);
        else if (inEngine && first && first->data(Qt::UserRole).toString() == measure)
            return row;
    }
    return -1;
}

// The brief's columns: the measure and its verdict first, then the figures.
constexpr int kVerdict = 1;
constexpr int kMine = 2;
constexpr int kMedian = 5;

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
    QCOMPARE(table->item(words, kMine)->text(),
             QString::number(*form.Controller()->MyPages().value(phrase).values[11]));
    QVERIFY(!table->item(words, kMedian)->text().isEmpty()); // the median of four pages
    const QString verdict = table->item(words, kVerdict)->text();
    QVERIFY2(verdict == u"add" || verdict == u"cut" || verdict == u"ok", qPrintable(verdict));
    QVERIFY(table->item(words, kVerdict)->background().color().isValid());
    // The page facts join the brief; a page read from a file has its size but no answer time.
    const TMyPage mine = form.Controller()->MyPages().value(phrase);
    QCOMPARE(mine.values[kBriefHtmlBytes],
             std::optional<double>(QFileInfo(QStringLiteral(PK_FIXTURES_DIR "/brief/my-page.html")).size()));
    QVERIFY(!mine.values[kBriefResponseMs]);
    QCOMPARE(mine.values[kBriefPriceCount], std::optional<double>(0));
    const int responseTime = MeasureRow(table, QStringLiteral("Google"), QStringLiteral("response_ms"));
    QVERIFY(responseTime >= 0);
    QCOMPARE(table->item(responseTime, 0)->text(), QStringLiteral("Response ms"));
    QVERIFY(!table->item(responseTime, kMedian)->text().isEmpty());
    QCOMPARE(table->item(responseTime, kVerdict)->text(), QStringLiteral("no data"));
    QVERIFY(MeasureRow(table, QStringLiteral("Google"), QStringLiteral("cart")) >= 0);
    // The snippet measures are never judged.
    QCOMPARE(table->item(MeasureRow(table, QStringLiteral("Google"), QStringLiteral("title_chars")), kVerdict)
                 ->text(),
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
             table->item(words, kMine)->text());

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

namespace {

// Local engines whose snippets highlight words, in both alphabets, that no result page uses; the
// pages share more words than [Terms] MaxTerms lets through.
class THighlightingEngines final {
public:
    THighlightingEngines() {
        const QString base = server.baseUrl();
        server.Get("/search", [base](const httplib::Request&, httplib::Response& res) {
            QString html = QStringLiteral("<!DOCTYPE html><html><body><div id=res>");
            for (int n = 1; n <= kPages; ++n)
                html +=
                    QStringLiteral(
                        "<div class=g><h3 class=r><a href='%1/pages/g%2.html'>Page %2 <b>JavaScript</b>"
                        "</a></h3><span class=st><b>coverage</b> and <b>покрытие</b> of code</span></div>")
                        .arg(base)
                        .arg(n);
            res.set_content(QString(html + QStringLiteral("</div></body></html>")).toStdString(),
                            "text/html");
        });
        server.Get("/yandsearch", [base](const httplib::Request&, httplib::Response& res) {
            QString html = QStringLiteral("<!DOCTYPE html><html><body><ul class=serp-list>");
            for (int n = 1; n <= kPages; ++n)
                html += QStringLiteral(
                            "<li class=serp-item><h2 class='organic__title-wrapper typo typo_text_l "
                            "typo_line_m'><a href='%1/pages/y%2.html'>Page %2</a></h2><div "
                            "class=organic__content><div class='text-container typo typo_text_m "
                            "typo_line_m organic__text'><b>Coverage</b> <b>покрытия</b></div></div></li>")
                            .arg(base)
                            .arg(n);
            res.set_content(QString(html + QStringLiteral("</ul></body></html>")).toStdString(), "text/html");
        });
        for (const char* engine : {"g", "y"}) {
            for (int n = 1; n <= kPages; ++n)
                server.Serve(
                    QStringLiteral("/pages/%1%2.html").arg(QLatin1String(engine)).arg(n).toStdString(),
                    QStringLiteral("<html><head><title>Page %1</title></head><body><p>alpha beta gamma "
                                   "delta epsilon zeta eta theta iota kappa lambda</p></body></html>")
                        .arg(n)
                        .toUtf8());
        }
    }
    QByteArray configIni() const {
        const QByteArray host = "127.0.0.1:" + QByteArray::number(server.port());
        return "[General]\nFreqRequests=0\n[Google]\nDomain=" + host + "\n[Yandex]\nDomain=" + host +
               "\n[Terms]\nMaxTerms=3\n[History]\nEnabled=0\n";
    }

private:
    static constexpr int kPages = 5;
    TestHttpServer server;
};

// Each engine's rows as "term pages highlighted", in order.
QStringList TermLines(const QList<TTerms>& terms, const QString& engine) {
    QStringList lines;
    for (const TTerms& set : terms) {
        if (set.engine != engine)
            continue;
        for (const TTermRow& row : set.rows)
            lines << QStringLiteral("%1 %2 %3").arg(row.term).arg(row.pages).arg(row.highlighted);
    }
    return lines;
}

} // namespace

// The Terms panel and the terms' file of one run list the same terms, the highlighted ones among
// them whatever their share, also past the cut and when no page uses them (share 0), in both
// alphabets.
void TestUiBrief::highlightedTermsInPanelAndFile() {
    THighlightingEngines engines;
    TempConfig config;
    config.write(engines.configIni());
    TMainForm form;
    const QString phrase = QStringLiteral("javascript code coverage");
    form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->setPlainText(phrase);
    form.actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QAction*>(QStringLiteral("actStart"))->isEnabled(), 60000);
    QCOMPARE(form.Controller()->MainTable().RecordCount(), 10);
    form.findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"))->setCurrentIndex(1);
    TTermsPanel* panel = form.TermsPanel();
    panel->Refresh();
    QCOMPARE(panel->Terms().size(), 2);

    // The file as --terms writes it: every phrase, no row left out, the counts kept at intake.
    TRunController& run = *form.Controller();
    const QList<TTerms> file = RunTerms(run.MainTable(), run.TagTable(), run.Phrases(), run.MyPages(), {},
                                        BriefSettingsFromConfig(nullptr), TermsSettingsFromConfig(nullptr),
                                        false, &run.TermCounts());
    for (const QString& engine : {QStringLiteral("Google"), QStringLiteral("Яндекс")}) {
        const QStringList shown = TermLines(panel->Terms(), engine);
        QCOMPARE(shown, TermLines(file, engine));
        // Three terms by share, the highlighted ones that no page uses, three pairs.
        QVERIFY2(shown.contains(QStringLiteral("coverage 0 5")), qPrintable(shown.join(u',')));
        QVERIFY2(shown.contains(QStringLiteral("покрытие 0 5")) ||
                     shown.contains(QStringLiteral("покрытия 0 5")),
                 qPrintable(shown.join(u',')));
        QCOMPARE(shown.size(), 3 + (engine == u"Google" ? 3 : 2) + 3);
    }
    QVERIFY(TermLines(panel->Terms(), QStringLiteral("Google")).contains(QStringLiteral("javascript 0 5")));
    // The panel's table shows them too.
    auto* table = form.findChild<QTableWidget*>(QStringLiteral("tvTerms"));
    QCOMPARE(table->rowCount(), 9 + 8);
}

// The brief reads at a glance: the grid's captions with the key in the tool tip, the verdict beside
// the names and kept in sight while the figures scroll, and "no data" saying why.
void TestUiBrief::briefReadsAtAGlance() {
    TBrief brief;
    brief.keyword = QStringLiteral("a");
    brief.engine = QStringLiteral("Google");
    brief.pages = 2;
    for (int m = 0; m < kBriefMeasureCount; ++m) {
        brief.lines[size_t(m)].measure = m;
        brief.lines[size_t(m)].figures.n = 2;
    }
    TBrief enough = brief;
    enough.engine = QStringLiteral("Яндекс");
    enough.pages = 5;
    for (TBriefLine& line : enough.lines) {
        line.figures = FiguresOf({1, 2, 3, 4, 5});
        line.verdict = IsSnippetMeasure(line.measure) ? TVerdict::NoData : TVerdict::Ok;
        line.mine = IsSnippetMeasure(line.measure) ? std::nullopt : std::optional<double>(3);
    }
    TBrief noPage = enough;
    noPage.engine = QStringLiteral("Bing");
    for (TBriefLine& line : noPage.lines) {
        line.mine.reset();
        line.verdict = TVerdict::NoData;
    }

    QWidget holder;
    holder.resize(420, 500);
    auto* table = new QTableWidget(&holder);
    table->resize(420, 500);
    // As the panel shows it: no row numbers.
    table->verticalHeader()->hide();
    new TFrozenColumns(table, 2);
    FillBriefTable(table, {brief, enough, noPage});
    const auto row = [&](const QString& engine, const QString& key) {
        bool in = false;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->columnSpan(r, 0) > 1)
                in = table->item(r, 0)->text().startsWith(engine);
            else if (in && table->item(r, 0)->data(Qt::UserRole).toString() == key)
                return r;
        }
        return -1;
    };
    const int words = row(QStringLiteral("Яндекс"), QStringLiteral("plaintext_words"));
    QCOMPARE(table->item(words, 0)->text(), QStringLiteral("Content Words"));
    QCOMPARE(table->item(words, 0)->toolTip(), QStringLiteral("plaintext_words"));
    QCOMPARE(table->item(row(QStringLiteral("Яндекс"), QStringLiteral("h2_count")), 0)->text(),
             QStringLiteral("H2 headings"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("verdict"));
    QCOMPARE(table->item(words, 1)->text(), QStringLiteral("ok"));
    QVERIFY(table->item(words, 1)->toolTip().isEmpty());
    // Why "no data", each way it comes.
    QVERIFY(table->item(row(QStringLiteral("Google"), QStringLiteral("plaintext_words")), 1)
                ->toolTip()
                .contains(QStringLiteral("fewer than 3")));
    QVERIFY(table->item(row(QStringLiteral("Яндекс"), QStringLiteral("title_chars")), 1)
                ->toolTip()
                .contains(QStringLiteral("no snippet")));
    QVERIFY(table->item(row(QStringLiteral("Bing"), QStringLiteral("plaintext_words")), 1)
                ->toolTip()
                .contains(QStringLiteral("no page of my own")));

    // Scrolled all the way to the right, the names and the verdicts stay at the left edge.
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    QTableView* frozen = table->findChild<TFrozenColumns*>()->View();
    QVERIFY(frozen->isVisible());
    QVERIFY(!frozen->isColumnHidden(0) && !frozen->isColumnHidden(1) && frozen->isColumnHidden(2));
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QVERIFY(table->horizontalScrollBar()->maximum() > 0);
    QTest::qWait(50);
    QCOMPARE(frozen->x(), table->frameWidth());
    QCOMPARE(frozen->width(), table->columnWidth(0) + table->columnWidth(1) + 1);
    QCOMPARE(frozen->model(), table->model());
}

QTEST_MAIN(TestUiBrief)
#include "test_ui_brief.moc"
