#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

class QApplication;
class QDBusVariant;

// The window's colours: light or dark.
enum class TColorScheme { Light, Dark };

// [General] ColorScheme: follow the desktop ("system", the default), or always "light" or "dark".
enum class TSchemeChoice { System, Light, Dark };
// The setting's text as a choice; anything unknown reads as System.
TSchemeChoice SchemeChoiceOf(const QString& setting);
QString SchemeChoiceName(TSchemeChoice choice);
// The choice in config.ini now.
TSchemeChoice SchemeChoiceSetting();

// The desktop's colour scheme as the XDG desktop portal's settings give it ("color-scheme" of
// "org.freedesktop.appearance": 1 prefers dark, 2 prefers light), asked on `bus` with at most
// `timeoutMs` of waiting; none when no portal answers or it states no preference (0).
std::optional<TColorScheme> PortalColorScheme(const QDBusConnection& bus, int timeoutMs = 1000);
// The portal's "color-scheme" value as a scheme (the same reading as above).
std::optional<TColorScheme> SchemeOfPortalValue(const QVariant& value);
// A palette's scheme: dark when its window colour is.
TColorScheme SchemeOfPalette(const QPalette& palette);
// What the window wears: the choice, or for System the desktop's scheme, else the platform's
// palette.
TColorScheme ResolveScheme(TSchemeChoice choice, std::optional<TColorScheme> desktop,
                           const QPalette& platform);

// The program's look for the windowed program. Made once at start, before any window, with
// whether the user chose a style (-style, QT_STYLE_OVERRIDE): that style is kept, else every
// window takes Fusion. Apply puts on the palette of a scheme (the dark one, or the style's own
// light one); with the System choice the look follows the portal's changes of the desktop's
// scheme as they come. GUI thread.
class TLook final : public QObject {
    Q_OBJECT
public:
    TLook(QApplication& app, bool styleChosen, const QDBusConnection& bus);
    Q_DISABLE_COPY_MOVE(TLook)

    // Resolves and wears `choice` (the desktop asked again for System); returns the scheme worn.
    TColorScheme Apply(TSchemeChoice choice);
    TColorScheme Scheme() const { return scheme; }
    // The look in use, for the Options dialog; null before one is made.
    static TLook* Current() { return current; }

    // Whether `args` (the program's command line) names a style: -style NAME, -style=NAME.
    static bool StyleInArguments(int argc, char** argv);

private slots:
    // The portal's SettingChanged: the desktop's scheme changed while the program runs.
    void OnSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void Wear(TColorScheme wanted);

    QApplication& app;
    QPalette platform; // the platform's own palette, as it was before any scheme was worn
    QDBusConnection bus;
    TSchemeChoice choice = TSchemeChoice::System;
    TColorScheme scheme = TColorScheme::Light;
    static TLook* current;
};

// The program's dark palette (the light one is the style's own).
QPalette DarkPalette();
