#include "settings/TOptions.h"

#include "platform/IniFile.h"
#include "platform/ThreadPool.h"
#include "settings/ConfigFile.h"

namespace {
const QString kGeneral = QStringLiteral("General");
// Spelled as existing files have it.
const QString kThreadCount = QStringLiteral("ThreradCount");
const QString kFreqRequests = QStringLiteral("FreqRequests");
const QString kNumResults = QStringLiteral("NumResults");
} // namespace

TOptions::TOptions(ThreadPool* pool) {
    LoadParam();
    if (pool)
        ApplyThreadCount(*pool, ThreadCount());
}

void TOptions::LoadParam() {
    const TIniFile ini(ConfigFilePath());
    FThreadCount.store(ini.ReadInteger(kGeneral, kThreadCount, DefaultThreadCount));
    FFreqRequests.store(ini.ReadInteger(kGeneral, kFreqRequests, DefaultFreqRequests));
    FNumResults.store(ini.ReadInteger(kGeneral, kNumResults, DefaultNumResults));
}

void TOptions::SaveParam() const {
    const TIniFile ini(ConfigFilePath());
    ini.WriteInteger(kGeneral, kThreadCount, ThreadCount());
    ini.WriteInteger(kGeneral, kFreqRequests, FreqRequests());
    ini.WriteInteger(kGeneral, kNumResults, NumResults());
}

bool ApplyThreadCount(ThreadPool& pool, qint32 threadCount) {
    return pool.SetMaxWorkerThreads(threadCount + 4);
}
