#include "ui/look/ColorScheme.h"

#include "settings/Settings.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStyle>
#include <QStyleFactory>

TLook* TLook::current = nullptr;

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// The portal's Read wraps the value in one variant more than ReadOne does; either way the
// number is found inside.
QVariant Unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

TSchemeChoice SchemeChoiceOf(const QString& setting) {
    const QString value = setting.trimmed().toLower();
    if (value == u"light")
        return TSchemeChoice::Light;
    if (value == u"dark")
        return TSchemeChoice::Dark;
    return TSchemeChoice::System;
}

QString SchemeChoiceName(TSchemeChoice choice) {
    switch (choice) {
    case TSchemeChoice::Light:
        return QStringLiteral("light");
    case TSchemeChoice::Dark:
        return QStringLiteral("dark");
    case TSchemeChoice::System:
        break;
    }
    return QStringLiteral("system");
}

TSchemeChoice SchemeChoiceSetting() {
    return SchemeChoiceOf(ReadSetting(SettingsKeys::ColorScheme));
}

std::optional<TColorScheme> SchemeOfPortalValue(const QVariant& value) {
    bool ok = false;
    const uint preference = Unwrapped(value).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (preference == 1)
        return TColorScheme::Dark;
    if (preference == 2)
        return TColorScheme::Light;
    return std::nullopt;
}

std::optional<TColorScheme> PortalColorScheme(const QDBusConnection& bus, int timeoutMs) {
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    read << kAppearance << kColorSchemeKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return SchemeOfPortalValue(reply.arguments().constFirst());
}

TColorScheme SchemeOfPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? TColorScheme::Dark : TColorScheme::Light;
}

TColorScheme ResolveScheme(TSchemeChoice choice, std::optional<TColorScheme> desktop,
                           const QPalette& platform) {
    switch (choice) {
    case TSchemeChoice::Light:
        return TColorScheme::Light;
    case TSchemeChoice::Dark:
        return TColorScheme::Dark;
    case TSchemeChoice::System:
        break;
    }
    return desktop.value_or(SchemeOfPalette(platform));
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 32);
    const QColor text(224, 224, 224);
    const QColor disabledText(120, 120, 120);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(38, 38, 41));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 90, 90));
    p.setColor(QPalette::Link, QColor(90, 160, 255));
    p.setColor(QPalette::Highlight, QColor(52, 102, 153));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Light, window.lighter(150));
    p.setColor(QPalette::Midlight, window.lighter(125));
    p.setColor(QPalette::Mid, window.lighter(160));
    p.setColor(QPalette::Dark, window.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return p;
}

TLook::TLook(QApplication& application, bool styleChosen, const QDBusConnection& connection)
    : app(application), platform(QApplication::palette()), bus(connection) {
    // A style the user named is worn as it is; otherwise every window is Fusion, whose palettes
    // read alike on every desktop.
    if (!styleChosen)
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (bus.isConnected())
        bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(OnSettingChanged(QString, QString, QDBusVariant)));
    current = this;
}

TColorScheme TLook::Apply(TSchemeChoice wanted) {
    choice = wanted;
    const std::optional<TColorScheme> desktop =
        choice == TSchemeChoice::System ? PortalColorScheme(bus) : std::nullopt;
    Wear(ResolveScheme(choice, desktop, platform));
    return scheme;
}

void TLook::OnSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (choice != TSchemeChoice::System || group != kAppearance || key != kColorSchemeKey)
        return;
    Wear(SchemeOfPortalValue(value.variant()).value_or(SchemeOfPalette(platform)));
}

void TLook::Wear(TColorScheme wanted) {
    scheme = wanted;
    app.setPalette(scheme == TColorScheme::Dark ? DarkPalette() : app.style()->standardPalette());
}

bool TLook::StyleInArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-style" || arg == "--style" || arg.startsWith("-style=") || arg.startsWith("--style="))
            return true;
    }
    return false;
}
