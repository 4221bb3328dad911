#include "ui/charts/ChartBatch.h"

#include "settings/LanguageSetting.h"
#include "ui/charts/ResultsChart.h"

#include <QApplication>

bool HaveDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

int RunBatchWithChart(int& argc, char** argv, TBatchRequest request) {
    if (!HaveDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyLanguageSetting();
    request.writeChart = &SaveTabChart;
    return RunBatchMode(request);
}
