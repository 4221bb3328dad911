/*
 * Loads, saves and applies the General options that TOptions holds in atomics, clamping values as
 * they are read and skipping a FetchPages write that would change nothing.
 */
#include "settings/TOptions.h"

#include "platform/threads/ThreadPool.h"
#include "settings/Settings.h"

TOptions::TOptions(ThreadPool* pool) {
    // Loads first, so the pool receives the file's thread count rather than the default.
    LoadParam();
    if (pool)
        ApplyThreadCount(*pool, ThreadCount());
}

void TOptions::LoadParam() {
    FThreadCount.store(ReadSetting(SettingsKeys::ThreadCount));
    // ReadSetting's range keeps the pause within 0..MaxFreqRequests. NumResults is clamped after
    // reading, e.g. 500 becomes 50 and 0 becomes 1; the thread count is not clamped.
    FFreqRequests.store(ReadSetting(SettingsKeys::FreqRequests, 0, MaxFreqRequests));
    FNumResults.store(ClampedNumResults(ReadSetting(SettingsKeys::NumResults)));
    // Any non-zero value reads as true.
    FFetchPages.store(ReadSetting(SettingsKeys::FetchPages) != 0);
}

void TOptions::SaveParam() const {
    // An EIniWriteError at any write leaves the later keys unwritten.
    WriteSetting(SettingsKeys::ThreadCount, ThreadCount());
    WriteSetting(SettingsKeys::FreqRequests, FreqRequests());
    WriteSetting(SettingsKeys::NumResults, NumResults());
    // Written only once it differs from the file, so that a file without the key stays as it was.
    const bool fetchInFile = ReadSetting(SettingsKeys::FetchPages) != 0;
    if (fetchInFile != FetchPages())
        WriteSetting(SettingsKeys::FetchPages, FetchPages() ? 1 : 0);
}

bool ApplyThreadCount(ThreadPool& pool, qint32 threadCount) {
    // For example, a thread count of 10 asks for 14 workers.
    return pool.SetMaxWorkerThreads(threadCount + 4);
}
