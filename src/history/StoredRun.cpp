#include "history/StoredRun.h"

#include "platform/system/MemoryPolicy.h"
#include "run/ResultFields.h"
#include "run/RunFeatures.h"
#include "run/RunTables.h"

TStoredRun::TStoredRun() {
    AddResultFields(mainTable);
    AddTagFields(tagTable);
    AddLogFields(logTable);
    ShareRepeatingTexts(mainTable, tagTable);
    MoveRunTextsOut(textSpill.get(), mainTable, tagTable);
    MoveLogTextsOut(textSpill.get(), logTable);
}

bool TStoredRun::Load(THistoryStore& store, qint64 runId, bool mainOnly) {
    const auto found = store.Run(runId);
    if (!found)
        return false;
    info = *found;
    if (!store.LoadRun(runId, mainTable, tagTable, logTable, mainOnly))
        return false;
    // Loading went through a row of values per record: the heap's freed pages between the
    // tables' blocks would stay resident through the export that follows.
    ReturnFreeHeapPages();
    const auto mine = store.MyPages(runId);
    if (!mine)
        return false;
    myPages = *mine;
    const auto stored = store.Features(runId);
    if (!stored)
        return false;
    TRunFeatures pages;
    pages.Assign(*stored);
    features = pages.All();
    return true;
}

void TStoredRun::Release() {
    // The file goes first and whole: closing a table removes its texts from the file one key range
    // at a time, a pass over millions of rows.
    textSpill->Discard();
    mainTable.Close();
    tagTable.Close();
    logTable.Close();
    ReturnFreeHeapPages();
}
