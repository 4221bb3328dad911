#include "ui/GuiEntry.h"

#include "ui/DataModule.h"
#include "ui/MainWindow.h"

#include <QApplication>

#include <memory>

int RunGui(int argc, char** argv) {
    QApplication app(argc, argv);
    TDMMain::ApplyDarkSkin(app);
    // The image lists and the look are ready before any window exists.
    const auto dataModule = std::make_unique<TDMMain>();
    DMMain = dataModule.get();
    int result = 0;
    {
        TMainForm form;
        form.showMaximized();
        result = QApplication::exec();
    }
    DMMain = nullptr;
    return result;
}
