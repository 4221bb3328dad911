#include "ui/main/SessionState.h"

#include "settings/ConfigFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kGeometry = QStringLiteral("Window/Geometry");
const QString kLogSplitter = QStringLiteral("Window/LogSplitter");
const QString kChartSplitter = QStringLiteral("Window/ChartSplitter");
const QString kBriefSplitter = QStringLiteral("Window/BriefSplitter");
const QString kTermsSplitter = QStringLiteral("Window/TermsSplitter");
const QString kChartWidth = QStringLiteral("Window/ChartWidth");
const QString kPhrases = QStringLiteral("Requests/Text");
const QString kExportFolder = QStringLiteral("Export/Folder");

} // namespace

QString SessionStatePath() {
    return QFileInfo(ConfigFilePath()).absoluteDir().filePath(QStringLiteral("session.ini"));
}

std::optional<TSessionState> LoadSessionState() {
    const QString path = SessionStatePath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QSettings file(path, QSettings::IniFormat);
    TSessionState state;
    state.geometry = file.value(kGeometry).toByteArray();
    state.logSplitter = file.value(kLogSplitter).toByteArray();
    state.chartSplitter = file.value(kChartSplitter).toByteArray();
    state.briefSplitter = file.value(kBriefSplitter).toByteArray();
    state.termsSplitter = file.value(kTermsSplitter).toByteArray();
    state.chartWidth = file.value(kChartWidth).toInt();
    state.phrases = file.value(kPhrases).toString();
    state.exportFolder = file.value(kExportFolder).toString();
    return state;
}

bool SaveSessionState(const TSessionState& state) {
    const QString folder = QFileInfo(ConfigFilePathForWriting()).absolutePath();
    if (!QFileInfo(folder).isDir())
        return false;
    QSettings file(SessionStatePath(), QSettings::IniFormat);
    file.setValue(kGeometry, state.geometry);
    file.setValue(kLogSplitter, state.logSplitter);
    file.setValue(kChartSplitter, state.chartSplitter);
    file.setValue(kBriefSplitter, state.briefSplitter);
    file.setValue(kTermsSplitter, state.termsSplitter);
    file.setValue(kChartWidth, state.chartWidth);
    file.setValue(kPhrases, state.phrases);
    file.setValue(kExportFolder, state.exportFolder);
    file.sync();
    return file.status() == QSettings::NoError;
}
