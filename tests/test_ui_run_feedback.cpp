// What the window tells about a run while and after it goes: stopping it, its errors and
// counts, the settings refused before it starts, and a stored run shown as one.

#include "control/HistoryRecorder.h"
#include "control/RunController.h"
#include "history/HistoryStore.h"
#include "platform/log/LogData.h"
#include "platform/tables/MemTable.h"
#include "support/ModalAnswer.h"
#include "support/TempConfig.h"
#include "support/TestEngineParser.h"
#include "support/TestEngines.h"
#include "support/TestHttpServer.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsDelegate.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include "ui/charts/ResultsChart.h"
#include "ui/history/HistoryWindow.h"
#include "ui/log/LogGrid.h"
#include "ui/log/LogModel.h"
#include "ui/main/ResultsPanel.h"
#include "ui/main/RunStatus.h"
#include "ui/main/StoredRunBar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

// A main window with two test engines (no network) on a private config.ini whose history
// goes to a private database.
class TWindow {
public:
    explicit TWindow(const TEngineScript& script = TEngineScript(), const QByteArray& extraConfig = {}) {
        config.write("[General]\nFreqRequests=0\n[History]\nDatabase=" + database().toUtf8() + "\n" +
                     extraConfig);
        form = std::make_unique<TMainForm>(TestEngine(kGoogle, script), TestEngine(kYandex, script),
                                           std::make_unique<TFakeInternetZone>(3));
    }
    // The real engine parsers, reading `configText` (plus the private history).
    explicit TWindow(const QByteArray& configText) {
        config.write(configText + "\n[History]\nDatabase=" + database().toUtf8() + "\n");
        form = std::make_unique<TMainForm>();
    }

    QString database() const { return dir.filePath(QStringLiteral("history.sqlite")); }
    TRunController& controller() const { return *form->Controller(); }
    template <class T> T* find(const QString& name) const { return form->findChild<T*>(name); }
    QAction& action(const char* name) const { return *find<QAction>(QString::fromLatin1(name)); }

    void start(const QString& memo) const {
        find<QPlainTextEdit>(QStringLiteral("memKeywords"))->setPlainText(memo);
        form->actStartExecute();
    }
    // The state the history stored for the window's latest run.
    std::optional<THistoryRunState> storedState() const {
        if (!form->History()->RunId())
            return std::nullopt;
        THistoryStore store;
        if (!store.Open(database()))
            return std::nullopt;
        const auto run = store.Run(*form->History()->RunId());
        return run ? std::optional<THistoryRunState>(run->state) : std::nullopt;
    }

    QTemporaryDir dir;
    TempConfig config;
    std::unique_ptr<TMainForm> form;
};

} // namespace

class TestRunFeedback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void stopKeepsTheRowsAndFreesStart();
    void stopAbortsFetchesInFlight();
    void closingDuringARunAsksFirst();

    void logFollowsItsNewestRow();
    void summaryCountsAndFiltersErrors();
    void runWithoutResultsIsFailed();

    void startRefusesAMissingSetting_data();
    void startRefusesAMissingSetting();
    void emptyRequestsStartNothing();
    void startSaysWhyItDidNothing();

    void storedRunSaysItIsOne();

    void groupHeadersCountResults();
    void progressShowsPagesAndPhrases();

    void longPhraseTabIsElided();
    void historyHasAnIconOfItsOwn();
    void sessionIsRemembered();
    void chartOpensReadableAndKeepsItsWidth();
    void endsInColoursAndExportNoticeStays();
    void linesOfACell_data();
    void linesOfACell();
    void oneLineRowsAreOneLineTall();
};

void TestRunFeedback::initTestCase() {
    DMMain = new TDMMain;
}

void TestRunFeedback::stopKeepsTheRowsAndFreesStart() {
    TEngineScript script;
    script.resultsPerPhrase = 3;
    script.parseMsecs = 150;
    TWindow w(script);
    w.form->show();
    w.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    QVERIFY(!w.action("actStop").isEnabled());
    w.start(QStringLiteral("p1\np2\np3\np4\np5\np6\np7\np8"));
    QVERIFY(w.action("actStop").isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(w.controller().MainTable().RecordCount() >= 2, 10000);

    // Esc stops: Start is back at once, the rows in stay, nothing more arrives.
    QTest::keyClick(w.form.get(), Qt::Key_Escape);
    QVERIFY(!w.controller().Running());
    QVERIFY(w.action("actStart").isEnabled());
    QVERIFY(!w.action("actStop").isEnabled());
    const int kept = w.controller().MainTable().RecordCount();
    QVERIFY(kept >= 2 && kept < 48);
    QTRY_COMPARE_WITH_TIMEOUT(w.controller().Pool().UnfinishedTasks(), 0, 5000);
    QCOMPARE(w.controller().MainTable().RecordCount(), kept);
    QTRY_VERIFY_WITH_TIMEOUT(!w.form->History()->Recording(), 5000);
    QCOMPARE(w.storedState(), std::optional(THistoryRunState::Stopped));
    QVERIFY(w.find<QProgressBar>(QStringLiteral("cxprgrsbrMain"))
                ->text()
                .startsWith(QStringLiteral("Stopped: ")));

    // The next run goes the whole way.
    w.start(QStringLiteral("q1"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
    QCOMPARE(w.controller().MainTable().RecordCount(), 6);
    QTRY_VERIFY_WITH_TIMEOUT(!w.form->History()->Recording(), 5000);
    QCOMPARE(w.storedState(), std::optional(THistoryRunState::Completed));
}

void TestRunFeedback::stopAbortsFetchesInFlight() {
    // Both engines' result pages never answer: each engine's first query is in flight.
    TestSilentServer silent;
    const QByteArray domain = "127.0.0.1:" + QByteArray::number(silent.port());
    TWindow w("[General]\nFreqRequests=0\n[Google]\nDomain=" + domain + "\n[Yandex]\nDomain=" + domain +
              "\n");
    w.start(QStringLiteral("one\ntwo"));
    QTest::qWait(300);
    QVERIFY(w.controller().Pool().UnfinishedTasks() >= 2);
    QElapsedTimer clock;
    clock.start();
    w.action("actStop").trigger();
    QTRY_COMPARE_WITH_TIMEOUT(w.controller().Pool().UnfinishedTasks(), 0, 3000);
    qInfo("the fetches in flight ended %lld ms after the stop", clock.elapsed());
    QVERIFY(w.action("actStart").isEnabled());
}

void TestRunFeedback::closingDuringARunAsksFirst() {
    TEngineScript script;
    script.parseMsecs = 60000;
    TWindow w(script);
    w.form->show();
    w.start(QStringLiteral("slow"));
    QTRY_VERIFY(w.controller().Pool().UnfinishedTasks() > 1);

    bool closed = true;
    const QString asked = AnswerMessageBox([&] { closed = w.form->close(); }, QMessageBox::No);
    QCOMPARE(asked, QStringLiteral("A run is going on. Stop it and quit?"));
    QVERIFY(!closed);
    QVERIFY(w.form->isVisible());
    QVERIFY(w.controller().Running());

    QVERIFY(!AnswerMessageBox([&] { closed = w.form->close(); }, QMessageBox::Yes).isEmpty());
    QVERIFY(closed);
    QVERIFY(w.form->Controller() == nullptr);

    // No run, no question.
    TWindow idle;
    idle.form->show();
    QVERIFY(AnswerMessageBox([&] { closed = idle.form->close(); }, QMessageBox::No).isEmpty());
    QVERIFY(closed);
}

void TestRunFeedback::logFollowsItsNewestRow() {
    TWindow w;
    w.form->resize(1000, 600);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    auto* grid = w.find<TLogGrid>(QStringLiteral("cxgrdLog"));
    auto* model = qobject_cast<TLogModel*>(grid->model());
    QScrollBar* bar = grid->verticalScrollBar();
    const auto log = [&](int rows) {
        for (int i = 0; i < rows; ++i) {
            w.controller().LogLock().Acquire();
            w.controller().WMSaveLog(new TLogData(lmtInfo, QStringLiteral("row %1").arg(i)));
        }
        model->Flush();
        QCoreApplication::processEvents();
    };
    log(40);
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // Scrolled up by the user: the view stays where it is.
    bar->setValue(3);
    log(10);
    QCOMPARE(bar->value(), 3);
    // Back at the end: it follows again.
    bar->setValue(bar->maximum());
    log(10);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(model->rowCount(), 60);
}

void TestRunFeedback::summaryCountsAndFiltersErrors() {
    // Every page of "p1" fails its analysis: 2 engines x 2 results, each an error row.
    TEngineScript script;
    script.failingUrlPart = QStringLiteral("/p1/");
    TWindow w(script);
    w.form->show();
    auto* summary = w.find<TRunSummaryLabel>(QStringLiteral("lblRunSummary"));
    QVERIFY(summary);
    QVERIFY(w.find<QWidget>(QStringLiteral("sbMainText"))->isAncestorOf(summary));
    w.start(QStringLiteral("p1\np2\np3"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
    QCOMPARE(w.controller().LastEnd(), TRunEnd::Completed);
    QCOMPARE(summary->toolTip(), QStringLiteral("3 of 3 phrases, 8 pages, 4 errors"));
    QVERIFY(summary->text().contains(QStringLiteral("<a href=\"errors\">4 errors</a>")));

    // The errors part shows only the error rows; "show all" brings the rest back.
    auto* grid = w.find<TLogGrid>(QStringLiteral("cxgrdLog"));
    auto* model = qobject_cast<TLogModel*>(grid->model());
    model->Flush();
    const auto shownTypes = [&] {
        QStringList types;
        for (int row = 0; row < model->rowCount(); ++row)
            if (!grid->isRowHidden(row))
                types << model->index(row, TLogModel::ColumnIndex(TLogModel::TLogColumn::Type))
                             .data()
                             .toString();
        return types;
    };
    const qsizetype all = shownTypes().size();
    QVERIFY(all > 4);
    emit summary->linkActivated(QStringLiteral("errors"));
    QCOMPARE(shownTypes(), QStringList(4, QStringLiteral("Error")));
    QVERIFY(summary->text().contains(QStringLiteral("show all")));
    // Rows arriving meanwhile are filtered too.
    w.controller().LogLock().Acquire();
    w.controller().WMSaveLog(new TLogData(lmtInfo, QStringLiteral("later")));
    model->Flush();
    QCOMPARE(shownTypes().size(), 4);
    emit summary->linkActivated(QStringLiteral("all"));
    QCOMPARE(shownTypes().size(), all + 1);

    // The next run's errors are its own: the earlier run's error rows stay in the log but are
    // neither counted nor listed as its errors.
    w.start(QStringLiteral("p2"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
    QTest::qWait(200);
    QCOMPARE(summary->toolTip(), QStringLiteral("1 of 1 phrase, 4 pages, 0 errors"));
    emit summary->linkActivated(QStringLiteral("errors"));
    model->Flush();
    QCOMPARE(shownTypes(), QStringList());
    emit summary->linkActivated(QStringLiteral("all"));
}

void TestRunFeedback::runWithoutResultsIsFailed() {
    // Both engines on a port where nothing listens: every query is refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0);
    QVERIFY(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    ::close(probe); // bound, never listening: the port refuses
    const QByteArray domain = "127.0.0.1:" + QByteArray::number(ntohs(address.sin_port));
    TWindow w("[General]\nFreqRequests=0\n[Google]\nDomain=" + domain + "\n[Yandex]\nDomain=" + domain +
              "\n");
    w.start(QStringLiteral("one\ntwo"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 60000);
    QCOMPARE(w.controller().LastEnd(), TRunEnd::Failed);
    const TRunCounts counts = w.controller().Counts();
    QCOMPARE(counts.pagesFound, 0);
    QVERIFY(counts.errors > 0);
    QVERIFY(!counts.firstError.isEmpty());

    auto* summary = w.find<TRunSummaryLabel>(QStringLiteral("lblRunSummary"));
    QVERIFY2(summary->toolTip().endsWith(QStringLiteral(" — failed: ") + counts.firstError),
             qPrintable(summary->toolTip()));
    QVERIFY(
        w.find<QProgressBar>(QStringLiteral("cxprgrsbrMain"))->text().startsWith(QStringLiteral("Failed")));

    QTRY_VERIFY_WITH_TIMEOUT(!w.form->History()->Recording(), 5000);
    QCOMPARE(w.storedState(), std::optional(THistoryRunState::Failed));
    THistoryStore store;
    QVERIFY(store.Open(w.database()));
    THistoryForm list(store);
    const QString state = list.List()->item(0, list.List()->columnCount() - 1)->text();
    QCOMPARE(state, QStringLiteral("failed: ") + counts.firstError);
}

void TestRunFeedback::startRefusesAMissingSetting_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tab");
    QTest::addRow("yandex-cloud without a key") << QByteArray("[Yandex]\nSource=yandex-cloud\nFolderId=b1g\n")
                                                << QStringLiteral("API key") << QStringLiteral("Yandex");
    QTest::addRow("yandex-cloud without a folder")
        << QByteArray("[Yandex]\nSource=yandex-cloud\nIamToken=t\n") << QStringLiteral("Folder ID")
        << QStringLiteral("Yandex");
    QTest::addRow("xml without its URL template")
        << QByteArray("[Yandex]\nSource=xml\n") << QStringLiteral("API URL") << QStringLiteral("Yandex");
    QTest::addRow("xml template asks for a key")
        << QByteArray("[Google]\nSource=xml\nApiUrl=https://x.test/?q={query}&k={key}\n")
        << QStringLiteral("API key") << QStringLiteral("Google");
    QTest::addRow("serpapi without a key")
        << QByteArray("[Google]\nSource=serpapi\n") << QStringLiteral("API key") << QStringLiteral("Google");
    QTest::addRow("dataforseo without a login") << QByteArray("[Google]\nSource=dataforseo\nApiPassword=p\n")
                                                << QStringLiteral("Login") << QStringLiteral("Google");
    QTest::addRow("dataforseo without a password") << QByteArray("[Yandex]\nSource=dataforseo\nApiLogin=me\n")
                                                   << QStringLiteral("Password") << QStringLiteral("Yandex");
}

void TestRunFeedback::startRefusesAMissingSetting() {
    QFETCH(QByteArray, config);
    QFETCH(QString, field);
    QFETCH(QString, tab);
    TWindow w("[General]\nFreqRequests=0\n" + config);
    const QString message = AnswerMessageBox([&] { w.start(QStringLiteral("слон")); }, QMessageBox::Ok);
    QVERIFY2(message.contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Options")) &&
                 message.contains(QStringLiteral("tab \"%1\"").arg(tab)),
             qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("config.ini")));
    QVERIFY(!w.controller().Running());
    QVERIFY(!w.form->History()->RunId());
    QCOMPARE(w.find<TPhraseTabBar>(QStringLiteral("cxgrdMain"))->count(), 1);
}

void TestRunFeedback::emptyRequestsStartNothing() {
    TWindow w;
    for (const QString& memo : {QString(), QStringLiteral("\n  \n")}) {
        const QString message = AnswerMessageBox([&] { w.start(memo); }, QMessageBox::Ok);
        QVERIFY2(message.contains(QStringLiteral("\"Requests\"")), qPrintable(message));
        QVERIFY(!w.controller().Running());
        QVERIFY(w.action("actStart").isEnabled());
        QVERIFY(!w.form->History()->RunId());
    }
    QVERIFY(!QFile::exists(w.database()));
}

namespace {

// What the window said about the last Start that did nothing: the status bar's notice and the
// log's last row, which must agree.
QString StartNotice(const TWindow& w) {
    const QString notice = w.find<QLabel>(QStringLiteral("lblNotice"))->toolTip();
    const TMemTable& log = w.controller().LogTable();
    const int last = log.RecordCount() - 1;
    const QString row =
        last >= 0 ? log.TextValue(last, log.FieldByName(QStringLiteral("Message"))) : QString();
    return notice == row && notice.startsWith(QStringLiteral("Start did nothing: ")) ? notice : QString();
}

} // namespace

// Every way Start can end before a run begins says why, in the status bar and in the log: an
// empty list, a source without its setting, a run going, a stopped run still ending, a window
// closing (the price not confirmed: test_ui_main's costAboveConfirmCostIsAsked).
void TestRunFeedback::startSaysWhyItDidNothing() {
    {
        TWindow w;
        AnswerMessageBox([&] { w.start(QStringLiteral("\n")); }, QMessageBox::Ok);
        QVERIFY2(StartNotice(w).contains(QStringLiteral("\"Requests\" list is empty")),
                 qPrintable(StartNotice(w)));
    }
    {
        TWindow w("[General]\nFreqRequests=0\n[Google]\nSource=serpapi\n");
        AnswerMessageBox([&] { w.start(QStringLiteral("слон")); }, QMessageBox::Ok);
        QVERIFY2(StartNotice(w).contains(QStringLiteral("\"API key\"")), qPrintable(StartNotice(w)));
    }
    {
        TEngineScript script;
        script.parseMsecs = 60000;
        TWindow w(script);
        w.start(QStringLiteral("slow"));
        QVERIFY(w.controller().Running());
        w.start(QStringLiteral("again"));
        QVERIFY2(StartNotice(w).contains(QStringLiteral("a run is going on")), qPrintable(StartNotice(w)));
        // The tabs are the running run's still.
        QCOMPARE(w.find<TPhraseTabBar>(QStringLiteral("cxgrdMain"))->tabData(1).toString(),
                 QStringLiteral("slow"));
        w.action("actStop").trigger();
    }
    {
        // Stopped while both engines wait for their answers: the next Start waits for the stopped
        // run's tasks, and a Start asked meanwhile says so.
        TestEngines engines;
        engines.setAnswerDelay(3000);
        TWindow w(engines.configIni(0, 10));
        w.start(QStringLiteral("one"));
        QTest::qWait(300);
        w.action("actStop").trigger();
        QString nested;
        QTimer::singleShot(0, w.form.get(), [&] {
            w.form->actStartExecute();
            nested = StartNotice(w);
        });
        w.start(QStringLiteral("two"));
        QVERIFY2(nested.contains(QStringLiteral("the stopped run is still ending")), qPrintable(nested));
        QTRY_VERIFY_WITH_TIMEOUT(w.controller().Running(), 10000);
        QCOMPARE(w.controller().Phrases(), QStringList{QStringLiteral("two")});
        w.action("actStop").trigger();
    }
    {
        // Closed (its run control gone), the window starts nothing and says so in the status bar,
        // its log having gone with the run control.
        TWindow w;
        QVERIFY(w.form->close());
        QVERIFY(!w.form->Controller());
        w.start(QStringLiteral("late"));
        QCOMPARE(w.find<QLabel>(QStringLiteral("lblNotice"))->toolTip(),
                 QStringLiteral("Start did nothing: the window is closing"));
    }
}

void TestRunFeedback::storedRunSaysItIsOne() {
    TWindow w;
    auto* memo = w.find<QPlainTextEdit>(QStringLiteral("memKeywords"));
    auto* tabs = w.find<TPhraseTabBar>(QStringLiteral("cxgrdMain"));
    const auto captions = [tabs] {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabData(i).toString();
        return out;
    };
    // Runs `phrases` to its end; `id` gets its history id.
    const auto run = [&](const QString& phrases, qint64& id) {
        w.start(phrases);
        QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.form->History()->Recording(), 5000);
        id = w.form->History()->RunId().value_or(0);
    };
    qint64 first = 0;
    qint64 second = 0;
    run(QStringLiteral("alpha"), first);
    run(QStringLiteral("beta\ngamma"), second);
    QVERIFY(first > 0 && second > first);
    memo->setPlainText(QStringLiteral("typed, not run"));

    auto* bar = w.find<TStoredRunBar>(QStringLiteral("pnlStoredRun"));
    QVERIFY(bar->isHidden());
    QVERIFY(w.form->ShowStoredRun(first));
    QVERIFY(!bar->isHidden());
    THistoryStore store;
    QVERIFY(store.Open(w.database()));
    const QDateTime started = store.Run(first)->started;
    QCOMPARE(bar->Text(), QStringLiteral("Run %1 of %2, stored — Back to the current run")
                              .arg(first)
                              .arg(started.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    QCOMPARE(memo->toPlainText(), QStringLiteral("alpha"));
    QCOMPARE(captions(), (QStringList{QStringLiteral("All"), QStringLiteral("alpha")}));
    QCOMPARE(w.controller().MainTable().RecordCount(), 4);

    // Back: the window's own run and the typed text return.
    emit bar->findChild<QLabel*>(QStringLiteral("lblStoredRun"))->linkActivated(QStringLiteral("back"));
    QVERIFY(bar->isHidden());
    QCOMPARE(memo->toPlainText(), QStringLiteral("typed, not run"));
    QCOMPARE(captions(),
             (QStringList{QStringLiteral("All"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    QCOMPARE(w.controller().MainTable().RecordCount(), 8);

    // A new run from a stored one's phrases is the current run: no bar.
    QVERIFY(w.form->ShowStoredRun(first));
    qint64 third = 0;
    run(memo->toPlainText(), third);
    QVERIFY(third > second);
    QVERIFY(bar->isHidden());
    QCOMPARE(captions(), (QStringList{QStringLiteral("All"), QStringLiteral("alpha")}));
}

void TestRunFeedback::groupHeadersCountResults() {
    TEngineScript script;
    script.resultsPerPhrase = 3;
    TWindow w(script);
    w.start(QStringLiteral("p1\np2"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
    TResultsModel* model = w.form->ResultsModel();
    for (const bool byContent : {false, true}) {
        w.form->SetGroupByContent(byContent);
        model->Flush();
        QCOMPARE(model->GroupCount(), 2);
        for (int g = 0; g < model->GroupCount(); ++g) {
            const QModelIndex group = model->GroupIndex(g);
            // Every page has the same text: one sub-group, its head and footer among the children.
            QCOMPARE(model->rowCount(group), byContent ? 6 + 2 : 6);
            QCOMPARE(w.form->ResultsView()->GroupCaption(group),
                     model->GroupEngine(g) + QStringLiteral("   (6)"));
        }
    }
}

void TestRunFeedback::progressShowsPagesAndPhrases() {
    TEngineScript script;
    script.resultsPerPhrase = 2;
    script.parseMsecs = 250;
    TWindow w(script);
    auto* bar = w.find<QProgressBar>(QStringLiteral("cxprgrsbrMain"));
    QVERIFY(!bar->isTextVisible());
    w.start(QStringLiteral("p1\np2\np3\np4"));
    // While going: pages done of pages found, phrases done of phrases, and a bar not yet full.
    QTRY_VERIFY_WITH_TIMEOUT(w.controller().Counts().phrasesDone >= 1, 10000);
    QVERIFY(w.controller().Running());
    const QRegularExpression going(QStringLiteral("^\\d+ / \\d+ pages, \\d / 4 phrases$"));
    QVERIFY2(going.match(bar->text()).hasMatch(), qPrintable(bar->text()));
    QVERIFY(bar->value() < bar->maximum());
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 20000);
    const TRunCounts counts = w.controller().Counts();
    QCOMPARE(counts.pagesFound, 16);
    QCOMPARE(counts.pagesDone, 16);
    QCOMPARE(counts.phrasesDone, 4);
    QCOMPARE(bar->text(), QStringLiteral("Finished: 16 / 16 pages, 4 / 4 phrases"));
    QCOMPARE(bar->value(), bar->maximum());
}

void TestRunFeedback::longPhraseTabIsElided() {
    TWindow w;
    w.form->resize(1200, 700);
    w.form->show();
    const QString longPhrase =
        QStringLiteral("слон ").repeated(487) + QStringLiteral("зоо"); // 2,438 characters
    w.start(longPhrase + QStringLiteral("\nshort"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
    auto* tabs = w.find<TPhraseTabBar>(QStringLiteral("cxgrdMain"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabData(1).toString(), longPhrase); // the tab still filters by the whole phrase
    QCOMPARE(tabs->tabToolTip(1), longPhrase);
    QVERIFY(tabs->tabText(1).size() <= 40);
    QVERIFY(tabs->tabText(1).endsWith(u'…'));
    QCOMPARE(tabs->tabText(2), QStringLiteral("short"));
    // The next tab is in sight.
    QVERIFY(tabs->tabRect(2).right() < tabs->width());

    // An emoji where the cut falls stays whole or goes whole.
    const QString emoji = QString(38, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    w.start(emoji);
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
    QCOMPARE(tabs->tabText(1), QString(38, u'a') + u'…');
}

void TestRunFeedback::historyHasAnIconOfItsOwn() {
    TWindow w;
    const auto icon = [&w](const char* button) {
        return w.find<QToolButton>(QString::fromLatin1(button))->icon().pixmap(32).toImage();
    };
    QVERIFY(icon("dxbrlrgbtnHistory") != icon("dxbrlrgbtnExport"));
    QVERIFY(icon("dxbrlrgbtnStop") != icon("dxBarLargeButton1"));
}

void TestRunFeedback::sessionIsRemembered() {
    TWindow w;
    w.form->show();
    w.form->resize(1111, 666);
    w.find<QPlainTextEdit>(QStringLiteral("memKeywords"))->setPlainText(QStringLiteral("one\nдва\n"));
    auto* log = w.find<QSplitter>(QStringLiteral("cxspltr3"));
    QTRY_COMPARE(w.form->size(), QSize(1111, 666));
    log->setSizes({400, 200});
    const QList<int> logSizes = log->sizes();
    QVERIFY(w.form->close());

    // The next window on the same settings comes back as it was left.
    TMainForm again(TestEngine(kGoogle), TestEngine(kYandex), std::make_unique<TFakeInternetZone>(3));
    again.show();
    QCOMPARE(again.size(), QSize(1111, 666));
    QCOMPARE(again.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->toPlainText(),
             QStringLiteral("one\nдва\n"));
    QTRY_COMPARE(again.findChild<QSplitter*>(QStringLiteral("cxspltr3"))->sizes(), logSizes);
}

// The chart opens wide enough to read its positions, keeps the width the user gives it when shut
// and opened again, and the next window keeps it and the splitters around the brief.
void TestRunFeedback::chartOpensReadableAndKeepsItsWidth() {
    TWindow w;
    w.form->resize(1600, 900);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    auto* button = w.find<QToolButton>(QStringLiteral("btnChart"));
    auto* charts = w.find<QSplitter>(QStringLiteral("spltChart"));
    button->setChecked(true);
    QTRY_VERIFY(w.form->ChartView()->isVisible());
    const int total = charts->sizes().value(0) + charts->sizes().value(1);
    QCOMPARE(charts->sizes().value(1), TResultsPanel::OpeningChartWidth(total));
    QVERIFY(charts->sizes().value(1) >= 520);

    // The user drags it to 700 pixels: shut and opened, it has them again.
    charts->setSizes({total - 700, 700});
    QMetaObject::invokeMethod(charts, "splitterMoved", Q_ARG(int, total - 700), Q_ARG(int, 1));
    button->setChecked(false);
    button->setChecked(true);
    QTRY_COMPARE(charts->sizes().value(1), 700);
    // The splitters around the brief are placed with the chart shut, as the next window opens.
    auto* brief = w.find<QSplitter>(QStringLiteral("spltBrief"));
    auto* terms = w.find<QSplitter>(QStringLiteral("spltTerms"));
    const int narrow = terms->width();
    button->setChecked(false);
    QTRY_VERIFY(terms->width() > narrow);
    brief->setSizes({500, 250});
    terms->setSizes({300, 500});
    const QList<int> briefSizes = brief->sizes();
    const QList<int> termsSizes = terms->sizes();
    QVERIFY(w.form->close());

    TMainForm again(TestEngine(kGoogle), TestEngine(kYandex), std::make_unique<TFakeInternetZone>(3));
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_COMPARE(again.findChild<QSplitter*>(QStringLiteral("spltBrief"))->sizes(), briefSizes);
    QCOMPARE(again.findChild<QSplitter*>(QStringLiteral("spltTerms"))->sizes(), termsSizes);
    again.findChild<QToolButton*>(QStringLiteral("btnChart"))->setChecked(true);
    QTRY_COMPARE(again.findChild<QSplitter*>(QStringLiteral("spltChart"))->sizes().value(1), 700);
}

// The progress bar shows how the run ended in a colour of its own, and the message of an export
// stays in the status bar beside the summary, not under the progress bar, as a link to its folder.
void TestRunFeedback::endsInColoursAndExportNoticeStays() {
    QProgressBar bar;
    TRunCounts counts;
    counts.phrases = counts.phrasesDone = 1;
    counts.pagesFound = counts.pagesDone = 3;
    QSet<QRgb> colours;
    for (const TRunEnd end : {TRunEnd::Completed, TRunEnd::Stopped, TRunEnd::Failed}) {
        ShowRunProgress(bar, counts, false, end);
        QCOMPARE(bar.palette().color(QPalette::Highlight), RunEndColour(end, QPalette()));
        colours.insert(bar.palette().color(QPalette::Highlight).rgb());
    }
    ShowRunProgress(bar, counts, true, TRunEnd::None);
    QCOMPARE(bar.palette().color(QPalette::Highlight), QPalette().color(QPalette::Highlight));
    colours.insert(bar.palette().color(QPalette::Highlight).rgb());
    QCOMPARE(colours.size(), 4);

    TWindow w;
    w.form->resize(1400, 700);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.start(QStringLiteral("a"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
    // "Save report…" says where the file went, as Export does.
    const QString file = w.dir.filePath(QStringLiteral("report.html"));
    QVERIFY(w.form->SaveReportTo(file));
    auto* notice = w.find<QLabel>(QStringLiteral("lblNotice"));
    auto* status = w.find<TRunStatusBar>(QStringLiteral("sbMain"));
    QTest::qWait(400); // a status refresh or two
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(QStringLiteral("<a href=")));
    QCOMPARE(status->Notice(), QStringLiteral("Written to ") + QDir::toNativeSeparators(file));
    auto* progress = w.find<QProgressBar>(QStringLiteral("cxprgrsbrMain"));
    const QRect noticeRect(notice->mapTo(status, QPoint()), notice->size());
    QVERIFY(noticeRect.width() > 100);
    QVERIFY(noticeRect.right() < progress->geometry().left());
}

void TestRunFeedback::linesOfACell_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    QTest::addRow("a short value") << QStringLiteral("200") << 60 << 1;
    QTest::addRow("nothing") << QString() << 60 << 1;
    QTest::addRow("two short lines") << QStringLiteral("a\nb") << 60 << 2;
    QTest::addRow("a text wider than its column") << QStringLiteral("слово ").repeated(12) << 120 << 3;
    QTest::addRow("a page text") << QStringLiteral("слово ").repeated(2000) << 300 << 3;
}

void TestRunFeedback::linesOfACell() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, lines);
    const QFontMetrics metrics(QApplication::font());
    QCOMPARE(TResultsDelegate::LinesFor(text, metrics, width), lines);
}

void TestRunFeedback::oneLineRowsAreOneLineTall() {
    // A run's rows of one-line values are one line tall in the grid.
    TWindow w;
    w.form->resize(1400, 700);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.start(QStringLiteral("p1"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().Running(), 10000);
    TResultsModel* model = w.form->ResultsModel();
    model->Flush();
    TResultsView* view = w.form->ResultsView();
    const QModelIndex row = model->index(0, 0, model->GroupIndex(0));
    QVERIFY(row.isValid());
    QCOMPARE(view->visualRect(row).height(), TResultsDelegate::DataRowHeight(view->fontMetrics(), 1));
}

QTEST_MAIN(TestRunFeedback)
#include "test_ui_run_feedback.moc"
