// The window's colours: light or dark as the desktop says through its portal (a session bus of
// the test's own with a portal object standing in for the desktop's), as [General] ColorScheme
// chooses, or as the platform's palette is; a style the user named is kept; and the parts that
// used to keep light colours of their own (the averages bars, the About window) follow the palette.
#include "support/TempConfig.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/look/ColorScheme.h"
#include "ui/results/ResultsFooter.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The desktop portal's settings as xdg-desktop-portal serves them: Read answers a variant that
// holds the value's variant.
class TFakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<uint> scheme{0};

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group != kAppearance || key != kKey) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such key"));
            return QDBusVariant();
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme.load())));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

// A private session bus (dbus-daemon) for one test, and the desktop's portal on it, served from
// a thread of its own so that the program's blocking call finds it answering.
class TPrivateBus final {
public:
    TPrivateBus() {
        daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000))
            return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~TPrivateBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        thread.quit();
        thread.wait();
        portal.reset();
        daemon.kill();
        daemon.waitForFinished(5000);
    }
    bool Up() const { return !address.isEmpty(); }

    // The connection the program's look asks on.
    QDBusConnection Client() const {
        return QDBusConnection::connectToBus(address, QStringLiteral("client"));
    }

    // Serves the portal, answering `scheme` until told otherwise.
    bool ServePortal(uint scheme) {
        portal = std::make_unique<TFakePortal>();
        portal->scheme = scheme;
        // Registered here, where Qt D-Bus gives the object the child that relays its signals;
        // the child moves to the portal's thread with it.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("portal"));
        const bool served =
            bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
            bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal.get(),
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        portal->moveToThread(&thread);
        thread.start();
        return served;
    }
    // The desktop switches its scheme: the portal says so to whoever listens.
    void Switch(uint scheme) {
        portal->scheme = scheme;
        TFakePortal* p = portal.get();
        QMetaObject::invokeMethod(
            p, [p, scheme] { emit p->SettingChanged(kAppearance, kKey, QDBusVariant(scheme)); },
            Qt::BlockingQueuedConnection);
    }

private:
    QProcess daemon;
    QString address;
    QThread thread;
    std::unique_ptr<TFakePortal> portal;
};

bool Dark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

class TestLook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void portalSchemes_data();
    void portalSchemes();
    void choiceResolves_data();
    void choiceResolves();
    void lookFollowsTheDesktop();
    void chosenStyleIsKept();
    void footersAndAboutFollowThePalette();

private:
    QPalette platform;
    QStyle* startStyle = nullptr;
};

void TestLook::init() {
    // Every case starts from the light palette of the style the platform gives.
    qApp->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qApp->setPalette(qApp->style()->standardPalette());
}

void TestLook::portalSchemes_data() {
    QTest::addColumn<int>("portal"); // -1: no portal on the bus
    QTest::addColumn<int>("scheme"); // -1: none
    QTest::addRow("prefers dark") << 1 << int(TColorScheme::Dark);
    QTest::addRow("prefers light") << 2 << int(TColorScheme::Light);
    QTest::addRow("no preference") << 0 << -1;
    QTest::addRow("no portal") << -1 << -1;
}

void TestLook::portalSchemes() {
    QFETCH(int, portal);
    QFETCH(int, scheme);
    TPrivateBus bus;
    QVERIFY2(bus.Up(), "dbus-daemon did not start");
    if (portal >= 0)
        QVERIFY(bus.ServePortal(uint(portal)));
    const std::optional<TColorScheme> read = PortalColorScheme(bus.Client());
    QCOMPARE(read ? int(*read) : -1, scheme);
}

void TestLook::choiceResolves_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("desktop"); // -1: the desktop says nothing
    QTest::addColumn<bool>("darkPlatform");
    QTest::addColumn<int>("worn");
    QTest::addRow("system, desktop dark")
        << QStringLiteral("system") << int(TColorScheme::Dark) << false << int(TColorScheme::Dark);
    QTest::addRow("system, desktop light on a dark platform")
        << QStringLiteral("system") << int(TColorScheme::Light) << true << int(TColorScheme::Light);
    QTest::addRow("system, no desktop: the platform's palette")
        << QStringLiteral("system") << -1 << true << int(TColorScheme::Dark);
    QTest::addRow("light over a dark desktop")
        << QStringLiteral("light") << int(TColorScheme::Dark) << true << int(TColorScheme::Light);
    QTest::addRow("dark over a light desktop")
        << QStringLiteral("Dark") << int(TColorScheme::Light) << false << int(TColorScheme::Dark);
    QTest::addRow("unknown reads as system")
        << QStringLiteral("purple") << int(TColorScheme::Dark) << false << int(TColorScheme::Dark);
}

void TestLook::choiceResolves() {
    QFETCH(QString, setting);
    QFETCH(int, desktop);
    QFETCH(bool, darkPlatform);
    QFETCH(int, worn);
    const QPalette platformPalette = darkPlatform ? DarkPalette() : qApp->style()->standardPalette();
    const std::optional<TColorScheme> said =
        desktop < 0 ? std::nullopt : std::optional<TColorScheme>(TColorScheme(desktop));
    QCOMPARE(int(ResolveScheme(SchemeChoiceOf(setting), said, platformPalette)), worn);
}

// The window wears the desktop's scheme and follows it when the desktop switches; a choice of
// the user's stands whatever the desktop does.
void TestLook::lookFollowsTheDesktop() {
    TempConfig config;
    TPrivateBus bus;
    QVERIFY2(bus.Up(), "dbus-daemon did not start");
    QVERIFY(bus.ServePortal(1));
    TLook look(*qApp, false, bus.Client());
    QCOMPARE(look.Apply(TSchemeChoice::System), TColorScheme::Dark);
    QVERIFY(Dark(qApp->palette()));
    QCOMPARE(qApp->style()->name().toLower(), QStringLiteral("fusion"));
    bus.Switch(2);
    QTRY_VERIFY(!Dark(qApp->palette()));
    bus.Switch(1);
    QTRY_VERIFY(Dark(qApp->palette()));

    QCOMPARE(look.Apply(TSchemeChoice::Light), TColorScheme::Light);
    QVERIFY(!Dark(qApp->palette()));
    bus.Switch(1);
    QTest::qWait(200);
    QVERIFY(!Dark(qApp->palette()));

    // The setting is what the program reads at start.
    config.write("[General]\nColorScheme=dark\n");
    QCOMPARE(SchemeChoiceSetting(), TSchemeChoice::Dark);
    QCOMPARE(look.Apply(SchemeChoiceSetting()), TColorScheme::Dark);
}

// -style and QT_STYLE_OVERRIDE name the user's style: the look keeps it and only sets the palette.
void TestLook::chosenStyleIsKept() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    const QString chosen = qApp->style()->name();
    TLook look(*qApp, true, QDBusConnection(QStringLiteral("none")));
    QCOMPARE(look.Apply(TSchemeChoice::Dark), TColorScheme::Dark);
    QCOMPARE(qApp->style()->name(), chosen);
    QVERIFY(Dark(qApp->palette()));

    char program[] = "pellova-kwendari";
    char style[] = "-style";
    char windows[] = "windows";
    char glued[] = "-style=fusion";
    char config[] = "--config";
    char* withStyle[] = {program, style, windows};
    char* withGlued[] = {program, glued};
    char* without[] = {program, config, windows};
    QVERIFY(TLook::StyleInArguments(3, withStyle));
    QVERIFY(TLook::StyleInArguments(2, withGlued));
    QVERIFY(!TLook::StyleInArguments(3, without));
}

// No light bar in a dark window: the averages bars and the About window take the palette's colours.
void TestLook::footersAndAboutFollowThePalette() {
    const TFooterColours dark = ResultsFooterColours(DarkPalette());
    QVERIFY(dark.band.lightness() < 100);
    QVERIFY(dark.cell.lightness() < 100);
    QVERIFY(dark.text.lightness() > 150);
    const TFooterColours light = ResultsFooterColours(qApp->style()->standardPalette());
    QCOMPARE(light.band, QColor(0xE7, 0xE9, 0xF2)); // the workbook's footer colour

    qApp->setPalette(DarkPalette());
    TAboutForm about(nullptr, QStringLiteral(PK_PROGRAM_PATH));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QImage shot = about.grab().toImage();
    QVERIFY2(shot.pixelColor(299, 2).lightness() < 80, qPrintable(shot.pixelColor(299, 2).name()));
    // The rule fades from the text's colour into the window's.
    const QColor rule = shot.pixelColor(200, TAboutForm::RuleY);
    QVERIFY2(rule.lightness() > 150, qPrintable(rule.name()));
}

QTEST_MAIN(TestLook)
#include "test_ui_look.moc"
