#include "ui/main/GuiEntry.h"

#include "app/SettingsLog.h"
#include "settings/LanguageSetting.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int RunGui(int argc, char** argv, const TGuiServices& startServices) {
    QApplication app(argc, argv);
    // The language of [General] Language (the Options dialog's choice takes effect here, at the
    // next start), Qt's own dialogs and buttons with it.
    ApplyLanguageSetting();
    // The desktop entry's name lets a Wayland desktop match the window to its menu entry and
    // icon; the window icon is the theme's when installed, else the built-in copy.
    QGuiApplication::setDesktopFileName(QStringLiteral(PK_APP_ID));
    TDMMain::ApplyDarkSkin(app);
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
