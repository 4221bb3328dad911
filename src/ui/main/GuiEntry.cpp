#include "ui/main/GuiEntry.h"

#include "app/SettingsLog.h"
#include "settings/LanguageSetting.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>

#include <memory>

int RunGui(int argc, char** argv, const TGuiServices& startServices) {
    // A style named on the command line or in QT_STYLE_OVERRIDE is the user's: it is kept.
    const bool styleChosen =
        TLook::StyleInArguments(argc, argv) || !qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE");
    QApplication app(argc, argv);
    // The language of [General] Language (the Options dialog's choice takes effect here, at the
    // next start), Qt's own dialogs and buttons with it.
    ApplyLanguageSetting();
    // The desktop entry's name lets a Wayland desktop match the window to its menu entry and
    // icon; the window icon is the theme's when installed, else the built-in copy.
    QGuiApplication::setDesktopFileName(QStringLiteral(PK_APP_ID));
    // Light or dark as [General] ColorScheme says: by default the desktop's scheme.
    TLook look(app, styleChosen, QDBusConnection::sessionBus());
    look.Apply(SchemeChoiceSetting());
    // The image lists and the look are ready before any window exists.
    const auto dataModule = std::make_unique<TDMMain>();
    DMMain = dataModule.get();
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral(PK_APP_ID), QIcon(QStringLiteral(":/icons/pellova-kwendari.svg"))));
    const std::unique_ptr<QObject> services = startServices ? startServices() : nullptr;
    int result = 0;
    {
        TMainForm form;
        LogSettingsFile();
        form.showMaximized();
        result = QApplication::exec();
    }
    DMMain = nullptr;
    return result;
}
