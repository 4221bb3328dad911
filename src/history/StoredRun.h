#pragma once

#include "history/HistoryStore.h"
#include "platform/tables/MemTable.h"
#include "run/TextSpill.h"

#include <memory>

// A run reopened from the history: its three tables, built as the run controller builds its
// own, and its list entry. Lives on one thread (the one that loaded it).
struct TStoredRun {
    TStoredRun();
    // Holds the long texts of the tables below (declared first, so that it outlives them): a
    // stored run of 200,000 pages reads its texts back on demand, as a live run does.
    std::unique_ptr<TTextSpill> textSpill = std::make_unique<TTextSpill>();
    TMemTable mainTable{QStringLiteral("dxmdtMain")};
    TMemTable tagTable{QStringLiteral("dxmdtTag")};
    TMemTable logTable{QStringLiteral("dxmdtLog")};
    THistoryRunInfo info;
    QHash<QString, TMyPage> myPages; // the pages of one's own stored with the run, by phrase
    QList<TSerpFeature> features;    // the features of its results pages, a page read twice once

    // Fills the tables with run `runId`; false (reason in store.LastError()) when it cannot.
    // With `mainOnly` only the result table (THistoryStore::LoadRun).
    bool Load(THistoryStore& store, qint64 runId, bool mainOnly = false);
    // Empties the three tables and removes their texts' file, for a caller done with the run
    // (an export about to write its package) that wants the memory back.
    void Release();
};
