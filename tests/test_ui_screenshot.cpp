// The picture of the main window in the README: a run of both engines against the local test
// engines, shown in the dark look. Set PK_SCREENSHOT to a file name to write the picture there
// (docs/main-window.png for the README); without it the picture only goes to a temporary folder.
#include "results/RunController.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/DataModule.h"
#include "ui/MainWindow.h"
#include "ui/ResultsColumns.h"
#include "ui/ResultsModel.h"
#include "ui/ResultsView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWindowScreenshot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        TDMMain::ApplyDarkSkin(*qApp);
        DMMain = new TDMMain;
    }
    void afterARun();
};

void TestMainWindowScreenshot::afterARun() {
    TestEngines engines;
    TempConfig config;
    config.write(engines.configIni(0, 10) + "[Position]\nLWidth=160\nRWidth=290\n");
    TMainForm form;
    form.resize(1680, 900);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))
        ->setPlainText(QStringLiteral("купить слона\nseo audit tools\nкупить слона недорого"));
    form.actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QAction*>(QStringLiteral("actStart"))->isEnabled(), 60000);
    QVERIFY(form.Controller()->MainTable().RecordCount() > 0);

    // A phrase tab, with a result focused so that its tags show.
    form.findChild<QTabBar*>(QStringLiteral("cxgrdMain"))->setCurrentIndex(1);
    TResultsModel* model = form.ResultsModel();
    model->Flush();
    QVERIFY(model->GroupCount() == 2);
    const QModelIndex group = model->GroupIndex(0);
    form.ResultsView()->setCurrentIndex(model->index(0, ColumnIndex(TResultsColumn::Url), group));
    // Narrower text columns, as a user would set them, bring the averages into view.
    QHeaderView* header = form.ResultsView()->header();
    header->resizeSection(ColumnIndex(TResultsColumn::Url), 190);
    header->resizeSection(ColumnIndex(TResultsColumn::Title), 140);
    header->resizeSection(ColumnIndex(TResultsColumn::Description), 190);
    QTest::qWait(200);

    const QImage shot = form.grab().toImage();
    QVERIFY(!shot.isNull());
    // The dark look: the window's own background is dark.
    QVERIFY(shot.pixelColor(shot.width() / 2, shot.height() - 4).lightness() < 100);

    QTemporaryDir dir;
    const QString target = qEnvironmentVariableIsSet("PK_SCREENSHOT")
                               ? qEnvironmentVariable("PK_SCREENSHOT")
                               : dir.filePath(QStringLiteral("main-window.png"));
    QVERIFY(shot.save(target));
    qInfo("screenshot written to %s", qPrintable(target));
    QVERIFY(form.close());
}

QTEST_MAIN(TestMainWindowScreenshot)
#include "test_ui_screenshot.moc"
