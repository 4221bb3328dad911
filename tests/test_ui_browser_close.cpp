// Closing the main window while the engine's check waits in its window: the wait ends at once,
// the check window goes and the main window closes quickly.

#include "browser/BrowserEnvironment.h"
#include "browser/BrowserRenderer.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedEngine.h"
#include "support/TempConfig.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QtTest>

class TestBrowserClose : public QObject {
    Q_OBJECT
public:
    explicit TestBrowserClose(const QString& profileDir) : profileDir(profileDir) {}

private slots:
    void closeWhileCheckWindowWaits();

private:
    QString profileDir;
};

void TestBrowserClose::closeWhileCheckWindowWaits() {
    DMMain = new TDMMain;
    TBrowserRenderer browser(profileDir, true);
    SetPageRenderer(&browser);
    ScriptedEngine engine(true);
    TempConfig config;
    config.write(engine.configIni(QStringLiteral("browser"), QStringLiteral("browser")));

    auto* form = new TMainForm;
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    form->findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->setPlainText(QStringLiteral("слон"));
    form->findChild<QAction*>(QStringLiteral("actStart"))->trigger();

    const auto checkWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frmBlockPage" && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    QTRY_VERIFY_WITH_TIMEOUT(checkWindow(), 30000);

    QElapsedTimer timer;
    timer.start();
    bool closed = false;
    // "Stop it and quit?" is answered within moments.
    QVERIFY(!AnswerMessageBox([&] { closed = form->close(); }, QMessageBox::Yes).isEmpty());
    QVERIFY(closed);
    const qint64 closeMs = timer.elapsed();
    qInfo("closed with the check window waiting in %lld ms", closeMs);
    QVERIFY2(closeMs < 2000, qPrintable(QStringLiteral("closing took %1 ms").arg(closeMs)));
    QVERIFY(form->Controller() == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!checkWindow(), 2000);
    delete form;
}

int main(int argc, char** argv) {
    // The engine writes the last of its profile files as the application ends.
    QTemporaryDir profileDir;
    PrepareBrowserEnvironment();
    QApplication app(argc, argv);
    TestBrowserClose test(profileDir.path());
    return QTest::qExec(&test, argc, argv);
}

#include "test_ui_browser_close.moc"
