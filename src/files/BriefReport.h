#pragma once

#include "analysis/Brief.h"
#include "analysis/Terms.h"
#include "collect/features/SerpFeatures.h"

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

// One self-contained HTML page for a client: per phrase the brief of each engine (with the
// page of one's own and its verdicts), the terms of each engine by `termsSettings`, a chart of
// the visible text's words by position as inline SVG and the top list with its measures. Styles
// are inline and nothing is fetched: no script, no font, no image, no link to load, and a content
// security policy that forbids them; every text from a page is escaped. The terms read
// `termCounts` where they were kept (RunTerms). With the run's `features`, each engine's brief
// says what stands above its first result (names and counts only: no address of a feature
// becomes a link).
QString BuildReportHtml(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                        const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                        const TBriefSettings& settings, const TTermsSettings& termsSettings = {},
                        const TRunTermCounts* termCounts = nullptr,
                        const QList<TSerpFeature>* features = nullptr);

// Writes the page as UTF-8, replacing the file only when the whole of it was written.
// Raises EReportError.
void WriteReportHtml(const QString& html, const QString& fileName);
