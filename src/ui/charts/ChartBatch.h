#pragma once

#include "app/BatchMode.h"

// The batch mode with --chart: the chart is drawn with the window toolkit, so this runs the
// batch under a QApplication (on the "offscreen" platform when there is no display) and hands
// it the chart writer. Returns the batch mode's exit code.
int RunBatchWithChart(int& argc, char** argv, TBatchRequest request);

// Whether a window system can be reached: a display, or a platform chosen by the user.
bool HaveDisplay();
