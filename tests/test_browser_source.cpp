// The embedded browser against a local engine whose pages are written by scripts: the browser
// source, the block-page window and pages measured as rendered. One browser serves the whole
// program (the engine is slow to start); its profile lives in a temporary folder.

#include "browser/BlockPageWindow.h"
#include "browser/BrowserEnvironment.h"
#include "browser/BrowserRenderer.h"
#include "collect/GoogleParser.h"
#include "collect/LogMessages.h"
#include "collect/YandexParser.h"
#include "control/RunController.h"
#include "support/ProgramRun.h"
#include "support/RunWait.h"
#include "support/ScriptedEngine.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtConcurrent>
#include <QtTest>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");
const QString kPhrase = QStringLiteral("купить слона");

struct TRun {
    explicit TRun(const QByteArray& ini) {
        config.write(ini);
        controller = std::make_unique<TRunController>(
            [](IParserHost* host) { return std::make_unique<TGParser>(host); },
            [](IParserHost* host) { return std::make_unique<TYParser>(host); });
    }
    bool start() { return controller->Start({kPhrase}); }
    bool waitForEnd() { return WaitForRunEnd(*controller); }
    QString text(int row, const char* field) const {
        TMemTable& t = controller->MainTable();
        return t.TextValue(row, t.FieldByName(QString::fromLatin1(field)));
    }
    qint32 number(int row, const char* field) const {
        TMemTable& t = controller->MainTable();
        return t.IntValue(row, t.FieldByName(QString::fromLatin1(field)));
    }
    // The engine's result rows in position order.
    QList<int> rows(const QString& engine) const {
        QMap<int, int> byNum;
        for (int r = 0; r < controller->MainTable().RecordCount(); ++r)
            if (text(r, "engine") == engine)
                byNum.insert(number(r, "num"), r);
        return byNum.values();
    }
    QList<int> positions(const QString& engine) const {
        QList<int> out;
        for (int r : rows(engine))
            out << number(r, "num");
        return out;
    }
    QStringList column(const QString& engine, const char* field) const {
        QStringList out;
        for (int r : rows(engine))
            out << text(r, field);
        return out;
    }
    QStringList log(TTypeLogMessage type) const {
        TMemTable& t = controller->LogTable();
        QStringList out;
        for (int r = 0; r < t.RecordCount(); ++r)
            if (t.IntValue(r, t.FieldByName(QStringLiteral("type"))) == type)
                out << t.TextValue(r, t.FieldByName(QStringLiteral("Message")));
        return out;
    }

    TempConfig config;
    std::unique_ptr<TRunController> controller;
};

QWidget* BlockWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmBlockPage" && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class TestBrowserSource : public QObject {
    Q_OBJECT
public:
    explicit TestBrowserSource(const QString& profileDir) : profileDir(profileDir) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void scriptWrittenResults_data();
    void scriptWrittenResults();
    void blockPageSolvedInWindow();
    void blockPageLeft_data();
    void blockPageLeft();
    void renderedPageText_data();
    void renderedPageText();
    void renderOutcome_data();
    void renderOutcome();
    void popupsAndDownloadsRefused();
    void batchModeWithoutDisplay();

private:
    QString profileDir;
    std::unique_ptr<TBrowserRenderer> browser;
};

void TestBrowserSource::initTestCase() {
    browser = std::make_unique<TBrowserRenderer>(profileDir, true);
    SetPageRenderer(browser.get());
}

void TestBrowserSource::cleanupTestCase() {
    browser.reset();
    QVERIFY(PageRenderer() == nullptr);
}

void TestBrowserSource::init() {
    // A solved check of an earlier case would carry over, as it does for the user.
    browser->Profile()->cookieStore()->deleteAllCookies();
}

void TestBrowserSource::scriptWrittenResults_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("found");
    QTest::addRow("html finds nothing") << QStringLiteral("html") << 0;
    QTest::addRow("browser finds every result") << QStringLiteral("browser") << int(ScriptedEngine::kResults);
}

void TestBrowserSource::scriptWrittenResults() {
    QFETCH(QString, source);
    QFETCH(int, found);
    ScriptedEngine engine;
    TRun run(engine.configIni(source, source));
    QVERIFY(run.start());
    QVERIFY(run.waitForEnd());

    QStringList titles, snippets;
    for (int n = 1; n <= found; ++n) {
        titles << QStringLiteral("Result %1").arg(n);
        snippets << QStringLiteral("Snippet %1").arg(n);
    }
    QList<int> positions;
    for (int n = 1; n <= found; ++n)
        positions << n;
    for (const QString& name : {kGoogle, kYandex}) {
        QCOMPARE(run.positions(name), positions);
        QCOMPARE(run.column(name, "url"), engine.resultUrls().mid(0, found));
        QCOMPARE(run.column(name, "title"), titles);
        QCOMPARE(run.column(name, "description"), snippets);
        QVERIFY(run.log(lmtInfo).contains(LogMessages::ResultsReceived(name, found)));
    }
    QCOMPARE(run.log(lmtError), QStringList());
}

void TestBrowserSource::blockPageSolvedInWindow() {
    ScriptedEngine engine(true);
    TRun run(engine.configIni(QStringLiteral("browser"), QStringLiteral("html")));
    QVERIFY(run.start());
    QTRY_VERIFY_WITH_TIMEOUT(BlockWindow(), 30000);
    QWidget* window = BlockWindow();
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblCheck"))->text(),
             TBlockPageWindow::ExplanationText());

    // The user presses the page's own button once it is there.
    auto* view = window->findChild<QWebEngineView*>(QStringLiteral("wbvPage"));
    QVERIFY(view);
    auto clicked = std::make_shared<bool>(false);
    const QString click = QStringLiteral("(function () { var b = document.getElementById('solve');"
                                         "if (!b) return false; b.click(); return true; })()");
    QTRY_VERIFY_WITH_TIMEOUT((view->page()->runJavaScript(
                                  click, [clicked](const QVariant& v) { *clicked = *clicked || v.toBool(); }),
                              *clicked),
                             20000);

    QVERIFY(run.waitForEnd());
    QVERIFY(!BlockWindow());
    QCOMPARE(run.column(kGoogle, "url"), engine.resultUrls());
    QCOMPARE(run.positions(kGoogle), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(run.log(lmtError), QStringList());
}

void TestBrowserSource::blockPageLeft_data() {
    QTest::addColumn<bool>("closeWindow");
    QTest::addRow("Skip") << false;
    QTest::addRow("window closed") << true;
}

void TestBrowserSource::blockPageLeft() {
    QFETCH(bool, closeWindow);
    ScriptedEngine engine(true);
    TRun run(engine.configIni(QStringLiteral("browser"), QStringLiteral("browser")));
    QVERIFY(run.start());
    QTRY_VERIFY_WITH_TIMEOUT(BlockWindow(), 30000);
    if (closeWindow)
        BlockWindow()->close();
    else
        BlockWindow()->findChild<QPushButton*>(QStringLiteral("btnSkip"))->click();

    QVERIFY(run.waitForEnd());
    QVERIFY(!BlockWindow());
    QCOMPARE(run.log(lmtError), QStringList{LogMessages::EngineFailed(kGoogle, kPhrase)});
    QVERIFY(run.rows(kGoogle).isEmpty());
    // The run went on: the other engine's results are all there.
    QCOMPARE(run.column(kYandex, "url"), engine.resultUrls());
}

void TestBrowserSource::renderedPageText_data() {
    QTest::addColumn<QString>("render");
    QTest::addColumn<bool>("scriptTextMeasured");
    QTest::addRow("raw misses the script's text") << QStringLiteral("raw") << false;
    QTest::addRow("browser measures it") << QStringLiteral("browser") << true;
}

void TestBrowserSource::renderedPageText() {
    QFETCH(QString, render);
    QFETCH(bool, scriptTextMeasured);
    ScriptedEngine engine;
    TRun run(engine.configIni(QStringLiteral("browser"), QStringLiteral("html"),
                              "[Pages]\r\nRender=" + render.toUtf8() + "\r\n"));
    QVERIFY(run.start());
    QVERIFY(run.waitForEnd());

    const QList<int> rows = run.rows(kGoogle);
    QCOMPARE(rows.size(), int(ScriptedEngine::kResults));
    for (int n = 1; n <= rows.size(); ++n) {
        const int row = rows[n - 1];
        const QString pageText = QStringLiteral("Page %1 text.").arg(n);
        const QString text = run.text(row, "plaintext");
        QVERIFY2(text.contains(pageText), qPrintable(text));
        QCOMPARE(text.contains(ScriptedEngine::kScriptText), scriptTextMeasured);
        const int least = pageText.size() + (scriptTextMeasured ? ScriptedEngine::kScriptText.size() : 0);
        QVERIFY(run.number(row, "plaintext_chars") >= least);
        QCOMPARE(run.number(row, "respcode"), 200);
    }
    QCOMPARE(run.log(lmtError), QStringList());
}

void TestBrowserSource::renderOutcome_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QString>("htmlHolds");
    QTest::addRow("page settles") << QStringLiteral("/pages/1.html") << 20000 << 200 << true
                                  << ScriptedEngine::kScriptText;
    QTest::addRow("error status with its page")
        << QStringLiteral("/pages/missing.html") << 20000 << 404 << true << QStringLiteral("Not here.");
    QTest::addRow("restless page taken as it stands")
        << QStringLiteral("/pages/restless.html") << 1500 << 200 << false << QStringLiteral("id=\"tick\"");
    QTest::addRow("connection refused") << QString() << 20000 << -1 << true << QString();
    // After the rows above, the page is a reused one that still shows the previous page: none
    // of that may come back as this page.
    QTest::addRow("no answer before the time-out")
        << QStringLiteral("/pages/slow.html") << 1000 << -1 << false << QString();
}

void TestBrowserSource::renderOutcome() {
    QFETCH(QString, path);
    QFETCH(int, timeoutMs);
    QFETCH(int, status);
    QFETCH(bool, settled);
    QFETCH(QString, htmlHolds);
    ScriptedEngine engine;
    TempConfig config;
    config.write(engine.configIni(QStringLiteral("html"), QStringLiteral("html")));
    const TestClosedPort closed;
    const QString url =
        path.isEmpty() ? QStringLiteral("http://127.0.0.1:%1/").arg(closed.port()) : engine.url(path);
    TStopFlag stop{false};
    // Workers call the browser; this thread must keep serving it meanwhile.
    QFuture<TRenderedPage> future = QtConcurrent::run([&] { return browser->Render(url, timeoutMs, stop); });
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000);
    const TRenderedPage page = future.result();
    QCOMPARE(page.status, status);
    if (status < 0) {
        QVERIFY(page.html.isEmpty());
        QVERIFY(!page.error.isEmpty());
        return;
    }
    QCOMPARE(page.settled, settled);
    QCOMPARE(page.finalUrl, url);
    QVERIFY2(page.html.contains(htmlHolds), qPrintable(page.html.left(400)));
}

void TestBrowserSource::popupsAndDownloadsRefused() {
    // A page that opens a window and starts a download as it loads: it is measured as usual,
    // the window's page is never asked for, and the download is cancelled before it writes
    // anything.
    ScriptedEngine engine;
    TempConfig config;
    config.write(engine.configIni(QStringLiteral("html"), QStringLiteral("html")));
    QSignalSpy downloads(browser->Profile(), &QWebEngineProfile::downloadRequested);
    TStopFlag stop{false};
    const QString url = engine.url(QStringLiteral("/pages/hostile.html"));
    QFuture<TRenderedPage> future = QtConcurrent::run([&] { return browser->Render(url, 20000, stop); });
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 30000);
    const TRenderedPage page = future.result();
    QCOMPARE(page.status, 200);
    QVERIFY2(page.html.contains(ScriptedEngine::kScriptText), qPrintable(page.html.left(400)));
    QTRY_VERIFY_WITH_TIMEOUT(downloads.size() == 1, 10000);
    auto* download = downloads[0][0].value<QWebEngineDownloadRequest*>();
    QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadCancelled);
    QVERIFY(!QFileInfo::exists(QDir(download->downloadDirectory()).filePath(download->downloadFileName())));
    QTest::qWait(200);
    QVERIFY(!engine.requested(QStringLiteral("/pages/popup.html")));
}

void TestBrowserSource::batchModeWithoutDisplay() {
    // The program starts its own browser, off screen; the check cannot be shown, so it is the
    // engine's error line, and the other engine's results are exported.
    ScriptedEngine engine(true);
    QTemporaryDir dir;
    const QString configFile = dir.filePath(QStringLiteral("config.ini"));
    const QString phrases = dir.filePath(QStringLiteral("phrases.txt"));
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    {
        QFile file(configFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(engine.configIni(QStringLiteral("browser"), QStringLiteral("browser")) +
                   "[Export]\r\nCsvEncoding=utf-8\r\n");
        QFile list(phrases);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(kPhrase.toUtf8() + '\n');
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // The browser's profile goes to the data folder: a temporary one.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    const TProgramRun run =
        RunProgramAt(QStringLiteral(PK_PROGRAM_PATH),
                     {QStringLiteral("--config"), configFile, QStringLiteral("--batch"), phrases,
                      QStringLiteral("--export"), csv, QStringLiteral("--no-history")},
                     env);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(LogMessages::EngineFailed(kGoogle, kPhrase)),
             run.err.constData());
    QFile exported(csv);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(exported.readAll());
    for (const QString& url : engine.resultUrls())
        QVERIFY2(text.contains(url), qPrintable(text));
    QVERIFY(QDir(dir.filePath(QStringLiteral("data/pellova-kwendari/browser"))).exists());
}

int main(int argc, char** argv) {
    // The engine writes the last of its profile files as the application ends.
    QTemporaryDir profileDir;
    PrepareBrowserEnvironment();
    QApplication app(argc, argv);
    TestBrowserSource test(profileDir.path());
    return QTest::qExec(&test, argc, argv);
}

#include "test_browser_source.moc"
