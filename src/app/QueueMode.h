#pragma once

#include <QString>

#include <optional>

// Runs spread over several machines that share a PostgreSQL history:
//   pellova-kwendari --batch PHRASES.txt --queue NAME [--export OUT.csv]   a worker
//   pellova-kwendari --queue NAME --export OUT.csv [--wait SECONDS]        the export, once done
//   pellova-kwendari --queue-status NAME                                   where the queue stands
struct TQueueRequest {
    QString name;
    QString phrasesFile; // a worker's phrase file; empty for the export
    QString exportFile;  // empty: none
    // How long the export waits for the run to be completed; none: as long as it takes.
    std::optional<int> waitSeconds;
};

// Each needs a QCoreApplication and the settings file chosen already, prints problems on standard
// error and returns a batch exit code: 0 done; 1 the server cannot be reached or used, the wait
// ran out, a file cannot be written; 2 bad arguments, a history that is no PostgreSQL database,
// no queue of that name.

// Joins (or creates) the queue of the name and works on it until its run is completed: claims a
// few phrases, collects and measures them as a batch run does, stores them with the claim, and
// claims again; while other workers' claims are open it waits for them, and takes their phrases
// when a lease runs out. Every log row goes to standard error as in batch mode. With an export
// file, the completed run is exported as --run would.
int RunQueueWorker(const TQueueRequest& request);
// Waits until the latest run of the queue is completed, then exports it.
int RunQueueExport(const TQueueRequest& request);
// Prints "waiting N, claimed N, done N, failed N" for the latest run of the queue, then one line per
// worker: host, process id and "R phrases per minute", tab-separated.
int RunQueueStatus(const QString& name);
