// The pictures of the main window in the README: a run of both engines against the local test
// engines, shown in the dark look and in a light one. Set PK_SCREENSHOT_DIR to a folder to write
// them there as main-window.png and main-window-light.png (docs/ for the README; PK_SCREENSHOT
// names the dark one alone); without either they only go to a temporary folder.
#include "control/RunController.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestMainWindowScreenshot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        light = fusion->standardPalette();
        TDMMain::ApplyDarkSkin(*qApp);
        dark = qApp->palette();
        DMMain = new TDMMain;
    }
    void afterARun_data();
    void afterARun();

private:
    QPalette dark;
    QPalette light;
};

void TestMainWindowScreenshot::afterARun_data() {
    QTest::addColumn<bool>("darkScheme");
    QTest::addColumn<QString>("fileName");
    QTest::addRow("dark") << true << QStringLiteral("main-window.png");
    QTest::addRow("light") << false << QStringLiteral("main-window-light.png");
}

void TestMainWindowScreenshot::afterARun() {
    QFETCH(bool, darkScheme);
    QFETCH(QString, fileName);
    qApp->setPalette(darkScheme ? dark : light);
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
    form.findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"))->setCurrentIndex(1);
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
    // The window wears the scheme: its own background is dark or light.
    const int lightness = shot.pixelColor(shot.width() / 2, shot.height() - 4).lightness();
    QVERIFY2(darkScheme ? lightness < 100 : lightness > 150, qPrintable(QString::number(lightness)));

    QTemporaryDir dir;
    QString target = QDir(qEnvironmentVariable("PK_SCREENSHOT_DIR", dir.path())).filePath(fileName);
    if (darkScheme && qEnvironmentVariableIsSet("PK_SCREENSHOT"))
        target = qEnvironmentVariable("PK_SCREENSHOT");
    QVERIFY(shot.save(target));
    qInfo("screenshot written to %s", qPrintable(target));
    QVERIFY(form.close());
    qApp->setPalette(dark);
}

QTEST_MAIN(TestMainWindowScreenshot)
#include "test_ui_screenshot.moc"
