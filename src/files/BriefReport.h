#pragma once

#include "advice/QueryTables.h"
#include "analysis/Brief.h"
#include "analysis/Terms.h"
#include "collect/features/SerpFeatures.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <stdexcept>

class TMemTable;
class TRunTermCounts;

// The report could not be written; the message names the file and the reason.
class EReportError final : public std::runtime_error {
public:
    explicit EReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// What the report's heading names: the run (its id in the history, when it is kept there) and
// when it was made. Without a date, the heading names none.
struct TReportHeading {
    std::optional<qint64> runId;
    QDateTime started;
};

// The terms and the pairs the report shows of each phrase and engine: the report is read by a
// client, and a report of 100 phrases stays under 1 MB. The files (the terms' CSV, the workbook's
// sheet "Terms") list every term.
inline constexpr int kReportTermsShown = 10;
inline constexpr int kReportPairsShown = 3;

// One self-contained HTML page for a client: a heading with the run and its date, then per phrase
// the brief of each engine (with the page of one's own and its verdicts), the first
// kReportTermsShown terms and kReportPairsShown pairs of each engine by `termsSettings` (saying
// how many there are), a chart of the visible text's words by position as inline SVG (its legend
// above the bars) and the top list with its measures, a failed page as "failed" with the reason
// its "failed" tag row gives. Its style sheet is in the page and nothing is fetched: no script, no
// font, no image, no link to load, and a content security policy that forbids them; every text
// from a page is escaped. The terms read `termCounts` where they were kept (RunTerms). With the
// run's `features`, each engine's brief says what stands above its first result (names and counts
// only: no address of a feature becomes a link). With the run's `queryRows` (RunQueryRows), each
// phrase first says what kind of query it is per engine and region.
QString BuildReportHtml(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                        const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                        const TBriefSettings& settings, const TTermsSettings& termsSettings = {},
                        const TRunTermCounts* termCounts = nullptr,
                        const QList<TSerpFeature>* features = nullptr, const TReportHeading& heading = {},
                        const QList<TQueryRow>* queryRows = nullptr);

// The heading's words: "Brief report: run 12 of 2026-12-13 11:00".
QString ReportTitle(const TReportHeading& heading);

// Writes the page as UTF-8, replacing the file only when the whole of it was written.
// Raises EReportError.
void WriteReportHtml(const QString& html, const QString& fileName);
