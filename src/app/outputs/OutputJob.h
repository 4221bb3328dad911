#pragma once

#include "advice/ClusterRun.h"
#include "advice/QueryTables.h"
#include "analysis/Brief.h"
#include "analysis/Positions.h"
#include "collect/features/SerpFeatures.h"
#include "files/BriefReport.h"
#include "files/PositionsCsv.h"
#include "run/Averages.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class TMemTable;
class TRunTermCounts;

// A run as the files written from it read it, live or stored. The tables stay the caller's.
struct TOutputRun {
    TMemTable& mainTable;
    const TMemTable& tagTable;
    QStringList phrases;                           // the phrase tabs in list order
    QList<std::optional<qint64>> frequencies;      // parallel to `phrases`; missing entries are none
    QString yandexName;                            // the "engine" value of the Yandex rows
    QHash<QString, TMyPage> myPages;               // the pages of one's own, by phrase
    QSet<qint32> leftOut{};                        // rows left out of the brief
    const TRunTermCounts* termCounts = nullptr;    // the terms counted at intake, where they were kept
    const QList<TSerpFeature>* features = nullptr; // the results pages' features; none: none kept
    QString tab{};                                 // the tab a CSV export holds and a workbook opens on
    TReportHeading heading{};                      // the run and its date, as the report's heading names them
    bool byContent = false; // averages by page text too, as the view grouped by "Content" shows them
    // The averages of the rows the table's filter lets through, when the caller has them (the
    // window's view); without them the CSV export filters the table to `tab` and computes them.
    const TAverages* shownAverages = nullptr;
    // Frees the tables, for a caller done with the run (a stored one): called, when set, by the last
    // output that reads them once it has read them for the last time.
    std::function<void()> release{};
};

// Saves the chart of one tab of a finished run as a picture: (table, tab caption, measure name,
// file name) -> an error text, empty on success. The chart needs the window toolkit, which
// this layer does not link, so the program hands the writer in.
using TChartWriter = std::function<QString(TMemTable& mainTable, const QString& tab, const QString& measure,
                                           const QString& fileName)>;

// Where the messages about a run's files go: batch mode prints them, the window logs or shows them.
struct TOutputMessages {
    std::function<void(const QString&)> problem; // a bad setting, a file not written
    std::function<void(const QString&)> notice;  // what a file lacks; empty: not looked for
    std::function<void(const QString&)> written; // "80 rows written to ..."; empty: not reported
};

// One file written, or why not.
struct TOutputWritten {
    QString fileName; // the name it was written under (".csv" added to a name without a dot)
    QString summary;  // what it holds, for the user: "80 rows written to \"out.csv\""
    QString error;    // why it was not written; empty when it was
};

// A file that could not be made, for the outputs whose own code raises nothing (the chart).
class EOutputError final : public std::runtime_error {
public:
    explicit EOutputError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// One walk over the outputs of a run: where its messages go, and what several outputs share,
// made once for all of them.
class TOutputJob final {
public:
    explicit TOutputJob(TOutputMessages messages) : messages(std::move(messages)) {}
    Q_DISABLE_COPY_MOVE(TOutputJob)

    // [Clusters] of today's settings, read once; none when a value is bad, each named as a problem.
    const std::optional<TClusterSettings>& ClusterSettings();
    // The run's clusters by those settings, made once; null when the settings are bad.
    const QList<TClusterRow>* Clusters(const TOutputRun& run);
    // What kind of query each of the run's phrases is (RunQueryRows) by today's [Brief] and [Query]
    // settings, worked out once for the outputs that show it.
    const QList<TQueryRow>& QueryRows(const TOutputRun& run);
    // Runs `check` of the settings section `section` once, however many outputs read it, and
    // answers what it answered.
    bool CheckSettingsOnce(const QString& section, const std::function<bool()>& check);

    // Thin briefs named by one output (the brief) are not looked for again by the next (the report).
    bool ThinBriefsNamed() const { return thinBriefsNamed; }
    void SetThinBriefsNamed() { thinBriefsNamed = true; }

    // Whether the output being written is the last of the walk that reads the run's tables.
    bool LastTableReader() const { return lastTableReader; }
    void SetLastTableReader(bool last) { lastTableReader = last; }

    const TOutputMessages& Messages() const { return messages; }
    void Problem(const QString& text) const;
    void Notice(const QString& text) const;

    // The stored runs the outputs of positions across runs read, loaded by the first of them (or
    // given by the caller that read them already).
    std::optional<QList<TRunResults>> positionRuns;
    // The lines --positions and --visibility wrote, for the workbook written after them.
    std::optional<QList<TPositionRow>> positionRows;
    std::optional<QList<TRunVisibility>> visibilityRows;
    // The changes worth a look of the run written (RunChanges), for --changes, the report and
    // the desktop notice.
    std::optional<QList<TSiteChange>> changes;

    // The chart's count (--measure; empty: plaintext_words) and the program's chart writer.
    QString chartMeasure;
    TChartWriter writeChart;

private:
    TOutputMessages messages;
    std::optional<std::optional<TClusterSettings>> clusterSettings;
    std::optional<QList<TClusterRow>> clusters;
    std::optional<QList<TQueryRow>> queryRows;
    QHash<QString, bool> checkedSections;
    bool thinBriefsNamed = false;
    bool lastTableReader = true;
};
