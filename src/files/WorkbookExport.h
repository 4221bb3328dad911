#pragma once

#include "collect/features/SerpFeatures.h"
#include "files/PositionsCsv.h"

#include "advice/BriefTables.h"
#include "advice/ClusterRun.h"
#include "advice/QueryTables.h"
#include "advice/TermsTables.h"
#include "run/Averages.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class TMemTable;

// The workbook could not be written. The message names the file and the reason, ready for an
// error box or standard error.
class EWorkbookExportError final : public std::runtime_error {
public:
    explicit EWorkbookExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// Whether a chosen export name asks for a workbook: it ends in ".xlsx" (any letter case).
bool IsWorkbookFileName(const QString& fileName);

// Excel's sheet names for the tabs, in order: at most 31 characters, none of []:*?/\, not empty,
// no apostrophe at either end, unique without regard to letter case (a repeat gets " (2)", ...),
// never Excel's reserved "History" (which is numbered as if it were a repeat: "History (2)").
QStringList WorkbookSheetNames(const QStringList& captions);

// Limits of the format that the writer respects: longer links and links beyond the count of
// one sheet are written as plain text.
inline constexpr int kWorkbookMaxUrlLength = 2079;
inline constexpr int kWorkbookMaxUrlsPerSheet = 65530;
// The rows of a sheet, its header included.
inline constexpr int kWorkbookMaxRows = 1048576;

// The sheets that follow the tabs' sheets. The briefs and terms are produced while their sheet
// is written, one phrase and engine at a time, so that a run of thousands of phrases never holds
// all their rows at once; whatever the producers read must outlive the export.
struct TWorkbookExtras {
    std::function<void(const TBriefSink&)> briefs;     // hands every brief to the sink; empty: no sheet
    std::function<void(const TTermsSink&)> terms;      // the same for the terms
    const QList<TClusterRow>* clusters = nullptr;      // none: no sheet "Clusters"
    const QList<TSerpFeature>* features = nullptr;     // none: no sheet "Features"
    std::function<QList<TQueryRow>()> queries;         // the query kinds; empty: no sheet "Queries"
    const QList<TPositionRow>* positions = nullptr;    // none: no sheet "Positions"
    const QList<TRunVisibility>* visibility = nullptr; // none: no sheet "Visibility"
    // The rows of one sheet "Brief" or "Terms"; their rows beyond it go on in a further sheet
    // of the same name and a number ("Terms (2)"), each with the header again.
    int maxSheetRows = kWorkbookMaxRows;
    // Called once every sheet's cells are written and the tables will not be read again, before
    // the workbook's package is put together: a caller done with its tables may free them there,
    // so that they and the package's making do not need memory at the same time.
    std::function<void()> tablesDone;
};

// The sheets "Brief" and "Terms" of a run's tables, with the settings of the current config.ini,
// and "Clusters" with `clusters` when given; the terms from `counts` where they were kept at
// intake (RunTerms). The tables, the counts and the clusters must outlive the export.
TWorkbookExtras RunWorkbookExtras(const TMemTable& mainTable, const TMemTable& tagTable,
                                  const QStringList& phrases, const QHash<QString, TMyPage>& myPages,
                                  const QSet<qint32>& leftOut, const TRunTermCounts* counts,
                                  const QList<TClusterRow>* clusters);

// Writes a workbook with the sheet "All" and one sheet per phrase tab of `phraseTabs`, each with
// the columns, rows and averages lines that the CSV export of that tab holds (ExportRows.h).
// `activeTab` is the sheet that opens first. The file is written under a temporary name beside
// the target and renamed over it when complete, so no half-written file stays behind. The
// table's filter and current row are left as they were. Raises EWorkbookExportError.
// With `byContent` (the view grouped by "Content") every sheet also has the averages lines of
// the page-text sub-groups, as the CSV export then has. After the tabs' sheets come those of
// `extras`: the sheet "Brief" with the rows of the brief file (BriefRows), figures as numbers;
// "Terms" with the rows of the terms file (TermRows), counts and figures as numbers; "Features"
// with the columns and lines of the features' CSV file, count and position as numbers;
// "Positions" and "Visibility" with those of --positions and --visibility, figures as numbers;
// "Clusters" with the columns and rows of the clusters' CSV export.
void ExportWorkbook(TMemTable& mainTable, const QStringList& phraseTabs, const QString& activeTab,
                    const QString& yandexName, const QString& fileName, bool byContent = false,
                    const TWorkbookExtras& extras = {});
