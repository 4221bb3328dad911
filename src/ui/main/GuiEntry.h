#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Services the program adds to the window (the embedded browser): made once the application
// exists and before the main window; what it returns lives until the main window has gone.
using TGuiServices = std::function<std::unique_ptr<QObject>()>;

// The windowed program: the application object, the dark look, the data module and the main
// window shown maximised; returns when the main window has closed.
int RunGui(int argc, char** argv, const TGuiServices& startServices = {});
