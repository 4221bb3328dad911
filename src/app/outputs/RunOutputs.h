#pragma once

#include "app/commandline/OptionTable.h"
#include "app/outputs/OutputJob.h"

#include <QList>
#include <QMap>
#include <QString>

// Every file a run can write, live or stored, as one table: the option that names it, what is
// checked before the run starts, and the writer called once it has ended. Batch mode, --resume,
// --run ID and the queue walk the whole table; the window's Export and "Save report…" call the
// writer of their entry. A new output is one entry here (RunOutputs.cpp) and its writer
// (OutputWriters.h), beside its row in the option table.
struct TRunOutput {
    TOption option; // an option of role Output
    // The file written for a chosen name (CsvFileName: ".csv" added to a name without a dot);
    // null: the chosen name itself.
    QString (*fileName)(const QString& chosen);
    // The settings the writer reads, checked before the run; false, the problem reported, when one
    // is bad. Null: none besides the clusters'.
    bool (*checkSettings)(TOutputJob& job, const QString& chosen);
    // Whether the writer reads the run's tag rows (a stored run loads them only then); null: never.
    bool (*readsTags)(const QString& chosen);
    // Whether the writer reads the run's clusters (TOutputJob::Clusters): [Clusters] is then
    // checked before the run and the clusters are made before the first file; null: never.
    bool (*readsClusters)(const QString& chosen);
    // Whether the writer reads the run's tables (beside the clusters made before).
    bool readsTables;
    TOutputWritten (*write)(TOutputJob& job, TOutputRun& run, const QString& chosen);
};

// The entries in the order they are written: the workbook, which may free a stored run's tables,
// after every other output that reads them.
const QList<TRunOutput>& RunOutputs();

// A file named for one entry.
struct TOutputFile {
    const TRunOutput* output;
    QString chosen; // the name as given
};
using TOutputFiles = QList<TOutputFile>;

// The files of the outputs among `given` (option -> value, as TCommandLine::given), in table order.
TOutputFiles OutputFilesOf(const QMap<TOption, QString>& given);
// Whether one of the files reads the tag rows.
bool ReadsTags(const TOutputFiles& files);

// Batch mode's messages: problems and notices as lines of standard error, each file written as a
// line of standard output.
TOutputMessages PrintedMessages();

// Before the run: every output's settings, then every target (its folder is there, and the
// temporary file its writer starts with can be made beside it; an existing file is not touched).
// Returns kBatchCompleted, or with the problem reported kBatchBadArguments for a setting and
// kBatchExportFailed for a file.
int CheckRunOutputs(const TOutputFiles& files, TOutputJob& job);
// After the run: writes every file in table order, each reported as written; stops at the first
// that fails, reported as a problem, with kBatchExportFailed. Else kBatchCompleted.
int WriteRunOutputs(const TOutputFiles& files, TOutputRun& run, TOutputJob& job);
// One output alone, as the window writes it: nothing reported, the failure in the answer's error.
TOutputWritten WriteRunOutput(TOption option, const QString& chosen, TOutputRun& run, TOutputJob& job);
