// Closing the main window while a run has 200 page analyses in flight, with the real engine
// parsers against local stand-ins whose result pages never answer: every fetch under way must
// be aborted and every queued task drained, so the window closes within two seconds.

#include "control/RunController.h"
#include "support/ModalAnswer.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QtTest>

#include <httplib.h>

namespace {

constexpr int kPhrases = 10;
constexpr int kResultsPerPhrase = 10; // the default NumResults

// Result pages of both engines: every phrase gets ten organic results on `pageBase`.
void ServeEngines(TestHttpServer& engines, const QString& pageBase) {
    engines.Get("/search", [pageBase](const httplib::Request& req, httplib::Response& res) {
        const QString q = QString::fromStdString(req.get_param_value("q"));
        QString html = QStringLiteral("<html><head><title>Google</title></head><body><div id=res>");
        for (int i = 1; i <= kResultsPerPhrase; ++i)
            html += QStringLiteral("<div class=g><h3 class=r><a href='%1/g%2-%3.html'>Result %3</a></h3>"
                                   "<span class=st>Snippet %3.</span></div>")
                        .arg(pageBase, QString::fromLatin1(QUrl::toPercentEncoding(q)), QString::number(i));
        html += QStringLiteral("</div></body></html>");
        res.set_content(html.toStdString(), "text/html");
    });
    engines.Get("/yandsearch", [pageBase](const httplib::Request& req, httplib::Response& res) {
        const QString q = QString::fromStdString(req.get_param_value("text"));
        QString html = QStringLiteral("<html><head><title>Яндекс</title></head><body><ul>");
        for (int i = 1; i <= kResultsPerPhrase; ++i)
            html +=
                QStringLiteral("<li class=serp-item><h2 class='organic__title-wrapper typo typo_text_l "
                               "typo_line_m'><a href='%1/y%2-%3.html'>Result %3</a></h2><div "
                               "class='text-container typo typo_text_m typo_line_m organic__text'>Snippet "
                               "%3.</div></li>")
                    .arg(pageBase, QString::fromLatin1(QUrl::toPercentEncoding(q)), QString::number(i));
        html += QStringLiteral("</ul></body></html>");
        res.set_content(html.toStdString(), "text/html");
    });
}

} // namespace

class TestCloseDuringRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void closeWith200PageTasksInFlight();
};

void TestCloseDuringRun::initTestCase() {
    DMMain = new TDMMain;
}

void TestCloseDuringRun::closeWith200PageTasksInFlight() {
    TestSilentServer pages;
    TestHttpServer engines;
    ServeEngines(engines, QStringLiteral("http://127.0.0.1:") + QString::number(pages.port()));
    TempConfig config;
    const QByteArray domain = "127.0.0.1:" + QByteArray::number(engines.port());
    config.write("[General]\r\nFreqRequests=0\r\n[Google]\r\nDomain=" + domain +
                 "\r\n[Yandex]\r\nDomain=" + domain + "\r\n");

    auto* form = new TMainForm;
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    QStringList phrases;
    for (int i = 1; i <= kPhrases; ++i)
        phrases << QStringLiteral("фраза %1").arg(i);
    form->findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->setPlainText(phrases.join(u'\n'));
    form->findChild<QAction*>(QStringLiteral("actStart"))->trigger();

    // Every result found has its page analysis started; none can finish.
    TRunController* controller = form->Controller();
    QTRY_COMPARE_WITH_TIMEOUT(controller->ProgressMaximum(), 2 * kPhrases * kResultsPerPhrase, 60000);
    QVERIFY(controller->Pool().UnfinishedTasks() >= 2 * kPhrases * kResultsPerPhrase);
    QCOMPARE(controller->ProgressPosition(), 0);

    QElapsedTimer timer;
    timer.start();
    bool closed = false;
    // "Stop it and quit?" is answered within moments.
    QVERIFY(!AnswerMessageBox([&] { closed = form->close(); }, QMessageBox::Yes).isEmpty());
    QVERIFY(closed);
    const qint64 closeMs = timer.elapsed();
    qInfo("closed with the run in flight in %lld ms", closeMs);
    QVERIFY2(closeMs < 2000, qPrintable(QStringLiteral("closing took %1 ms").arg(closeMs)));
    QVERIFY(!form->isVisible());
    QVERIFY(form->Controller() == nullptr);
    delete form;
}

QTEST_MAIN(TestCloseDuringRun)
#include "test_ui_close_during_run.moc"
