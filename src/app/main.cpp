#include "app/uDMMain.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstdlib>

namespace {

bool haveDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay()) {
        std::fputs("pellova-kwendari: no display found, so the window cannot open.\n"
                   "Run a collection without a window in batch mode instead:\n"
                   "  pellova-kwendari --batch PHRASES.txt --export OUT.csv\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    TDMMain::ApplyDarkSkin(app);
    DMMain = new TDMMain;
    QLabel placeholder(QStringLiteral("Pellova Kwendari"));
    placeholder.setWindowTitle(QStringLiteral("Pellova Kwendari"));
    placeholder.show();
    return app.exec();
}
