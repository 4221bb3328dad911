/*
 * Qt Test cases for TAboutForm: its frame, the position, font and colour of each label, the
 * version line read from a program file, the fading rule, the hover highlight on the two links,
 * link clicks and the OK panel. Each case builds its own form, and the checks run in a white and
 * black palette that init sets. init also sends http and https openings through QDesktopServices
 * to the UrlRecorder member, so no browser starts and each case sees only its own requests, and
 * cleanup removes those handlers. Labels are found by object name through Label.
 */
#include "ui/dialogs/AboutWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

namespace {

// qFatal aborts the whole test process, not just the current case, so a renamed child stops every
// later case too.
QLabel* Label(const TAboutForm& form, const char* name) {
    auto* label = form.findChild<QLabel*>(QLatin1String(name));
    if (!label)
        qFatal("label %s missing", name);
    return label;
}

// Shared by the title, the version line and a highlighted link.
const QColor kTitleColor(52, 102, 153);

bool Highlighted(const QLabel* link) {
    return link->font().bold() && link->palette().color(QPalette::WindowText) == kTitleColor;
}

// Black is the plain colour only because init sets a black WindowText palette.
bool Plain(const QLabel* link) {
    return !link->font().bold() && link->palette().color(QPalette::WindowText) == QColor(Qt::black);
}

// sendEvent delivers the move at once, so a check on the next line already sees the hover state.
void MoveOver(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

} // namespace

// Stands in for the desktop's web browser: records the pages the window asks to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Kept in order of request and emptied by init before each case.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class TestAboutWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAndTexts();
    void versionLine_data();
    void versionLine();
    void ruleFadesOut();
    void hoverMovesHighlight();
    void linksOpenTheirPages_data();
    void linksOpenTheirPages();
    void okCloses();

private:
    UrlRecorder browser;
};

void TestAboutWindow::init() {
    // The window takes the program's palette; these cases look at it in the light one, black text
    // on white.
    QPalette light;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        light.setColor(group, QPalette::Window, Qt::white);
        light.setColor(group, QPalette::WindowText, Qt::black);
        light.setColor(group, QPalette::Base, Qt::white);
    }
    QApplication::setPalette(light);
    browser.opened.clear();
    // The handler is invoked by slot name, so "open" must stay a slot taking a const QUrl&.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
}

// Leaves no handler pointing at this object once a case ends.
void TestAboutWindow::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestAboutWindow::windowAndTexts() {
    TAboutForm form(nullptr, QStringLiteral(PK_PROGRAM_PATH));
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(form.size(), QSize(302, 190));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));

    struct Expected {
        const char* name;
        QPoint at;
    };
    for (const Expected& e :
         {Expected{"Label1", {7, 13}}, Expected{"Label3", {7, 46}}, Expected{"Label5", {13, 71}},
          Expected{"Label6", {13, 84}}, Expected{"Label7", {7, 122}}, Expected{"Label8", {7, 161}},
          Expected{"Label9", {7, 174}}, Expected{"Panel2", {225, 161}}})
        QCOMPARE(Label(form, e.name)->pos(), e.at);
    // Label4 is checked apart from the others because it is right-aligned.
    QCOMPARE(Label(form, "Label4")->pos(), QPoint(157, 46));
    QVERIFY(Label(form, "Label4")->alignment() & Qt::AlignRight);

    QCOMPARE(Label(form, "Label1")->text(), QStringLiteral("Pellova Kwendari"));
    QCOMPARE(Label(form, "Label1")->font().pixelSize(), 16);
    QVERIFY(Label(form, "Label1")->font().bold());
    QCOMPARE(Label(form, "Label1")->palette().color(QPalette::WindowText), kTitleColor);
    QCOMPARE(Label(form, "Label3")->font().pixelSize(), 12);
    QVERIFY(Label(form, "Label3")->font().bold());
    QCOMPARE(Label(form, "Label3")->palette().color(QPalette::WindowText), kTitleColor);
    QCOMPARE(Label(form, "Label5")->font().pixelSize(), 12);
    QVERIFY(Label(form, "Label5")->text().startsWith(QLatin1String("Web: ")));
    QCOMPARE(Label(form, "Label6")->text(), QStringLiteral("E-mail: написать сообщение..."));
    QVERIFY(Plain(Label(form, "Label5")));
    QVERIFY(Plain(Label(form, "Label6")));
    QCOMPARE(Label(form, "Label5")->cursor().shape(), Qt::PointingHandCursor);

    // Each text fits its label, whatever font stands in for Arial and MS Sans Serif.
    for (const char* name : {"Label1", "Label3", "Label4", "Label5", "Label6", "Label8", "Label9"})
        QVERIFY2(Label(form, name)->width() >= Label(form, name)->sizeHint().width(), name);

    QCOMPARE(Label(form, "Label7")->text(),
             QStringLiteral("Программа для анализа сайтов из ТОП-10\n\rвыдачи Яндекс и Google."));
    QCOMPARE(Label(form, "Label7")->size(), QSize(288, 32));
    QCOMPARE(Label(form, "Panel2")->text(), QStringLiteral("OK"));
    QCOMPARE(Label(form, "Panel2")->size(), QSize(71, 22));

    // The program's palette: white in the light look this test sets.
    const QImage shot = form.grab().toImage();
    // (300, 5) lies near the right edge of the 302-pixel-wide window, outside every label, so only
    // the window background shows there.
    QCOMPARE(shot.pixelColor(300, 5), QColor(Qt::white));
}

void TestAboutWindow::versionLine_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("line");
    QTest::addRow("the program") << QStringLiteral(PK_PROGRAM_PATH) << QStringLiteral("Version: 1.1.0.20");
    // A file with no version data and a missing file both leave only the "Version: " prefix.
    QTest::addRow("a file without version")
        << QStringLiteral(PK_SOURCE_DIR "/CMakeLists.txt") << QStringLiteral("Version: ");
    QTest::addRow("a missing file") << QStringLiteral(PK_SOURCE_DIR "/no-such-program")
                                    << QStringLiteral("Version: ");
}

void TestAboutWindow::versionLine() {
    QFETCH(QString, program);
    QFETCH(QString, line);
    const TAboutForm form(nullptr, program);
    QCOMPARE(Label(form, "Label3")->text(), line);
}

void TestAboutWindow::ruleFadesOut() {
    TAboutForm form(nullptr, QStringLiteral(PK_PROGRAM_PATH));
    form.show();
    const QImage shot = form.grab().toImage();
    const int w = Label(form, "Image1")->width();
    QCOMPARE(w, 302);
    // The row of the rule is read from the class, and its value is pinned too.
    const int y = TAboutForm::RuleY;
    QCOMPARE(y, 110);
    auto grey = [&](int x) {
        const QColor c = shot.pixelColor(x, y);
        return c.red() == c.green() && c.green() == c.blue() ? c.red() : -1;
    };
    // The rule is black at x = 150 to 152 and lightens by 2.05 per pixel away from that span. For
    // example, x = 80 lies 70 pixels out, giving 143.5, and x = 26 lies 124 out, giving 254.2, so
    // 254.
    QCOMPARE(grey(150), 0);
    QCOMPARE(grey(w - 150 - 1), 0);
    QCOMPARE(grey(149), 2);
    QCOMPARE(grey(26), 254);
    QCOMPARE(grey(140), 20); // 2.05 * 10 is a tie and goes to the even neighbour
    // This is a tie as well, and it also lands on the even neighbour, 144.
    QCOMPARE(grey(80), 144); // 2.05 * 70 = 143.5
    QCOMPARE(grey(w - 150), 0);
    // On the right the distance counts from 152, so w - 26 = 276 is 124 pixels out and gives 254,
    // like x = 26.
    QCOMPARE(grey(w - 150 + 1), 2);
    QCOMPARE(grey(w - 26), 254);
    // The left half never gets darker as x moves right.
    for (int x = 27; x < 150; ++x)
        QVERIFY2(grey(x) >= grey(x + 1), qPrintable(QString::number(x)));
    // From 26 pixels from either edge outward the rule is pure white.
    for (int x = 0; x < 26; ++x)
        QCOMPARE(grey(x), 255);
    for (int x = w - 25; x < w; ++x)
        QCOMPARE(grey(x), 255);
    // One pixel high: the rows around it stay white across the whole width.
    for (int x = 0; x < w; ++x) {
        QCOMPARE(shot.pixelColor(x, y - 1), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(x, y + 1), QColor(Qt::white));
    }
}

// The highlight follows the pointer from one link to the other. Moving over Image1, which is not a
// link, leaves both plain.
void TestAboutWindow::hoverMovesHighlight() {
    TAboutForm form(nullptr, QStringLiteral(PK_PROGRAM_PATH));
    form.show();
    QLabel* web = Label(form, "Label5");
    QLabel* mail = Label(form, "Label6");
    MoveOver(web);
    QVERIFY(Highlighted(web));
    QVERIFY(Plain(mail));
    // Bold text is wider, so the label has to be sized for the bold form.
    QVERIFY(web->width() >= web->sizeHint().width()); // bold text still fits
    MoveOver(mail);
    QVERIFY(Plain(web));
    QVERIFY(Highlighted(mail));
    MoveOver(Label(form, "Image1"));
    QVERIFY(Plain(web));
    QVERIFY(Plain(mail));
}

void TestAboutWindow::linksOpenTheirPages_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QUrl>("page");
    QTest::addRow("web") << QStringLiteral("Label5") << QUrl(QStringLiteral(PK_HOMEPAGE_URL));
    QTest::addRow("e-mail") << QStringLiteral("Label6") << QUrl(QStringLiteral(PK_MESSAGE_URL));
}

// A click opens exactly one request, the link's own URL. Afterwards both links are plain again and
// the window stays open.
void TestAboutWindow::linksOpenTheirPages() {
    QFETCH(QString, link);
    QFETCH(QUrl, page);
    TAboutForm form(nullptr, QStringLiteral(PK_PROGRAM_PATH));
    form.show();
    QLabel* label = Label(form, link.toLatin1().constData());
    MoveOver(label);
    QVERIFY(Highlighted(label));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(browser.opened, QList<QUrl>{page});
    QVERIFY(Plain(Label(form, "Label5")));
    QVERIFY(Plain(Label(form, "Label6")));
    QVERIFY(form.isVisible());
}

// The OK panel hides the form and opens no page.
void TestAboutWindow::okCloses() {
    TAboutForm form(nullptr, QStringLiteral(PK_PROGRAM_PATH));
    form.show();
    QTest::mouseClick(Label(form, "Panel2"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(browser.opened.isEmpty());
}

// Builds the QApplication that the widgets and the palette calls need before any case runs.
QTEST_MAIN(TestAboutWindow)
#include "test_ui_about.moc"
