#include "app/PositionsMode.h"

#include "app/Console.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "platform/tables/MemTable.h"

#include <QCoreApplication>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(PositionsMode)
};

} // namespace

int RunPositionsMode(const QList<qint64>& runIds, const TOutputFiles& outputs) {
    TOutputJob job(PrintedMessages());
    if (const int status = CheckRunOutputs(outputs, job); status != kBatchCompleted)
        return status;
    THistoryStore store;
    if (!store.Open(HistoryDatabasePath(), HistoryDatabasePassword())) {
        PrintError(store.LastError());
        return kBatchExportFailed;
    }
    auto runs = store.PositionRuns(runIds);
    if (!runs) {
        PrintError(store.LastError());
        return store.NoSuchRun() ? kBatchBadArguments : kBatchExportFailed;
    }
    job.positionRuns = std::move(*runs);
    // These outputs read no run of their own: empty tables stand in for one.
    TMemTable mainTable(QStringLiteral("dxmdtMain"));
    TMemTable tagTable(QStringLiteral("dxmdtTag"));
    TOutputRun none{mainTable, tagTable, {}, {}, {}, {}};
    return WriteRunOutputs(outputs, none, job);
}
