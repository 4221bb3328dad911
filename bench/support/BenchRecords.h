#pragma once

#include "control/RunController.h"
#include "pages/SiteInfo.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

class TResultsModel;
class TMemTableModel;

// Visible text kept per record: a run of 100,000 records holds every page's text in memory,
// and the corpus's whole texts (some above 100,000 characters) would not fit this machine.
inline constexpr int kBenchPlaintextChars = 4000;

// Results as the page analysis delivers them: the extracted fields of the corpus pages (visible
// text cut to kBenchPlaintextChars) under snippet fields like the engines'. Made once.
const std::vector<TSiteInfo>& TemplateRecords();

// Record `i`: a copy of a template whose texts share no memory with it (or with any other
// record), as a record fresh from a page analysis.
TSiteInfo* NewRecord(int i);

// The UTF-16 bytes of every text of a record, its tag pairs included.
qint64 TextBytes(const TSiteInfo& record);

// Heap bytes in use now (every arena, mapped blocks included).
qint64 HeapInUse();

// A run controller with engines that find nothing, on a private config.ini, after one run
// over one phrase: the tables are open and empty, as when the first records of a run arrive.
// The window's models are attached: the results model to the result table, a table model to
// the tag table.
class TBenchRun final {
public:
    TBenchRun();
    ~TBenchRun();
    Q_DISABLE_COPY_MOVE(TBenchRun)

    TRunController& Controller() { return *controller; }
    TResultsModel& ResultsModel() { return *resultsModel; }
    // Hands a record over as a page-analysis task does: RecordLock, then WMAddRecord; every
    // few hundred records, the events that are due (the 50 ms flushes) are served.
    void Deliver(TSiteInfo* record);
    // Brings the views' models up to date.
    void Flush();

private:
    static constexpr int kDeliveriesPerEventPass = 256;
    QTemporaryDir configDir;
    int delivered = 0;
    std::unique_ptr<TRunController> controller;
    std::unique_ptr<TResultsModel> resultsModel;
    std::unique_ptr<TMemTableModel> tagModel;
};

// A run whose tables hold 100,000 records, filled once (the first call) and kept to the end,
// for the exports to measure.
TBenchRun& FilledBenchRun();
