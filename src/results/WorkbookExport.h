#pragma once

#include "analysis/Brief.h"
#include "analysis/Terms.h"
#include "results/Averages.h"
#include "results/ClusterRun.h"

#include <QString>
#include <QStringList>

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

// Writes a workbook with the sheet "All" and one sheet per phrase tab of `phraseTabs`, each with
// the columns, rows and averages lines that the CSV export of that tab holds (ExportRows.h).
// `activeTab` is the sheet that opens first. The file is written under a temporary name beside
// the target and renamed over it when complete, so no half-written file stays behind. The
// table's filter and current row are left as they were. Raises EWorkbookExportError.
// With `byContent` (the view grouped by "Content") every sheet also has the averages lines of
// the page-text sub-groups, as the CSV export then has. With `clusters` a sheet "Clusters"
// holds the phrase clusters, with the columns and rows of their CSV export; with `briefs` the
// sheet "Brief" the rows of the brief file (BriefRows), figures as numbers; with `terms` the sheet
// "Terms" the rows of the terms file (TermRows), counts and figures as numbers. They come after
// the tabs' sheets: "Brief", "Terms", "Clusters".
void ExportWorkbook(TMemTable& mainTable, const QStringList& phraseTabs, const QString& activeTab,
                    const QString& yandexName, const QString& fileName, bool byContent = false,
                    const QList<TClusterRow>* clusters = nullptr, const QList<TBrief>* briefs = nullptr,
                    const QList<TTerms>* terms = nullptr);
