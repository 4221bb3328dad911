/*
 * Runs batch mode inside a QApplication so that charts can be drawn, with SaveTabChart as the
 * chart writer.
 */
#include "ui/ChartBatch.h"

#include "ui/ResultsChart.h"

#include <QApplication>

int RunBatchWithChart(int& argc, char** argv, TBatchRequest request) {
    const bool haveDisplay = qEnvironmentVariableIsSet("DISPLAY") ||
                             qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                             qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    // Without a display or a chosen platform, the offscreen platform lets QApplication start
    // headless; it must be set before the QApplication is built.
    if (!haveDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    request.writeChart = &SaveTabChart;
    return RunBatchMode(request);
}
