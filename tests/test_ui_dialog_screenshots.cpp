// Renders the Options dialog and the About window as the program shows them (dark look) and
// checks what the pictures must show. With PK_SCREENSHOT_DIR set, the pictures are written
// there as options-window.png and about-window.png (docs/ keeps the current ones).

#include "collect/GoogleParser.h"
#include "collect/YandexParser.h"
#include "platform/threads/ThreadPool.h"
#include "settings/TOptions.h"
#include "support/TempConfig.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/look/DataModule.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

class TestDialogScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void optionsWindow();
    void aboutWindow();

private:
    QString Save(const QImage& image, const QString& name) const;
    QTemporaryDir scratch;
    QString target;
};

void TestDialogScreenshots::initTestCase() {
    TDMMain::ApplyDarkSkin(*qApp);
    target = qEnvironmentVariable("PK_SCREENSHOT_DIR", scratch.path());
}

QString TestDialogScreenshots::Save(const QImage& image, const QString& name) const {
    const QString path = QDir(target).filePath(name);
    if (!image.save(path))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

void TestDialogScreenshots::optionsWindow() {
    TempConfig cfg;
    ThreadPool pool;
    TOptions options(&pool);
    TGParser google(nullptr);
    TYParser yandex(nullptr);
    TOptionsForm form(nullptr, options, google, yandex, pool);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    QCOMPARE(shot.size(), QSize(658, 687));
    // The dialog wears the program's dark look.
    QVERIFY(shot.pixelColor(2, 2).lightness() < 80);
    // Every control lies inside the client area, none cut off at its edges.
    for (QWidget* child : form.findChildren<QWidget*>())
        if (child->isVisible() && child->isWindow() == false)
            QVERIFY2(form.rect().contains(QRect(child->mapTo(&form, QPoint(0, 0)), child->size())),
                     qPrintable(child->objectName()));
    QVERIFY(QFileInfo(Save(shot, QStringLiteral("options-window.png"))).size() > 0);
}

void TestDialogScreenshots::aboutWindow() {
    TAboutForm form(nullptr, QStringLiteral(PK_PROGRAM_PATH));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    QCOMPARE(shot.size(), QSize(302, 190));
    // It wears the program's dark look too.
    QVERIFY(shot.pixelColor(299, 2).lightness() < 80);
    QVERIFY(QFileInfo(Save(shot, QStringLiteral("about-window.png"))).size() > 0);
}

QTEST_MAIN(TestDialogScreenshots)
#include "test_ui_dialog_screenshots.moc"
