#pragma once

// The windowed program: the application object, the dark look, the data module and the main
// window shown maximised; returns when the main window has closed.
int RunGui(int argc, char** argv);
