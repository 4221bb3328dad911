#pragma once

#include "app/outputs/OutputJob.h"

#include <QString>

// The writers of a run's outputs (RunOutputs.h), each with the settings it checks before the run.
// A writer raises its file family's error (ECsvExportError, EWorkbookExportError, EReportError,
// EOutputError) and otherwise answers the file written and its summary.

// --export: the CSV of one tab, or with a name ending in ".xlsx" the workbook of every tab with the
// sheets "Brief", "Terms" and "Clusters".
TOutputWritten WriteExport(TOutputJob& job, TOutputRun& run, const QString& chosen);

// --cluster: the phrase clusters by today's [Clusters] settings.
TOutputWritten WriteClusters(TOutputJob& job, TOutputRun& run, const QString& chosen);

// --brief and --report read today's [Brief] settings; the phrases whose brief has fewer than 3
// pages are named as notices.
bool CheckBriefSettings(TOutputJob& job, const QString& chosen);
TOutputWritten WriteBrief(TOutputJob& job, TOutputRun& run, const QString& chosen);
TOutputWritten WriteReport(TOutputJob& job, TOutputRun& run, const QString& chosen);

// --terms: the terms of the top by today's [Brief] and [Terms] settings.
bool CheckTermsSettings(TOutputJob& job, const QString& chosen);
TOutputWritten WriteTerms(TOutputJob& job, TOutputRun& run, const QString& chosen);

// --features: the features of every results page of the run.
TOutputWritten WriteFeatures(TOutputJob& job, TOutputRun& run, const QString& chosen);
// --queries: what kind of query each phrase is (QueryTables), by today's [Brief] and [Query]
// settings.
TOutputWritten WriteQueries(TOutputJob& job, TOutputRun& run, const QString& chosen);

// --chart: the chart of the tab by the job's count, drawn by the job's chart writer.
TOutputWritten WriteChart(TOutputJob& job, TOutputRun& run, const QString& chosen);
