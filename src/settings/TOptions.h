#pragma once

#include "settings/SettingsKeys.h"

#include <QtGlobal>

#include <atomic>
#include <limits>

class ThreadPool;

// The general run settings of section "General". Running tasks read them while the
// Options dialog may change them, so each is a whole-value atomic integer.
class TOptions final {
public:
    // Loads the settings and applies the thread count to `pool` (which may be null).
    explicit TOptions(ThreadPool* pool);
    Q_DISABLE_COPY_MOVE(TOptions)

    void LoadParam();
    // Raises EIniWriteError and stops at the failing key.
    void SaveParam() const;

    qint32 ThreadCount() const { return FThreadCount.load(); }
    void SetThreadCount(qint32 v) { FThreadCount.store(v); }
    qint32 FreqRequests() const { return FFreqRequests.load(); }
    void SetFreqRequests(qint32 v) { FFreqRequests.store(ClampedFreqRequests(v)); }
    qint32 NumResults() const { return FNumResults.load(); }
    void SetNumResults(qint32 v) { FNumResults.store(ClampedNumResults(v)); }
    // Whether a run fetches and measures its result pages; false keeps the results and their
    // snippets only ([General] FetchPages=0, --results-only).
    bool FetchPages() const { return FFetchPages.load(); }
    void SetFetchPages(bool v) { FFetchPages.store(v); }

    static constexpr qint32 DefaultThreadCount = SettingsKeys::ThreadCount.defaultValue;
    static constexpr qint32 DefaultFreqRequests = SettingsKeys::FreqRequests.defaultValue;
    static constexpr qint32 DefaultNumResults = SettingsKeys::NumResults.defaultValue;

    // The longest pause the Options dialog offers: its milliseconds still fit the 32-bit
    // integer that the collection run waits for.
    static constexpr qint32 MaxFreqRequests = std::numeric_limits<qint32>::max() / 1000;
    // A pause from the file or a caller brought into 0..MaxFreqRequests. Below the dialog's
    // minimum of 2 the file may ask for shorter pauses (0: none), as it always could.
    static constexpr qint32 ClampedFreqRequests(qint32 seconds) {
        return seconds < 0 ? 0 : (seconds > MaxFreqRequests ? MaxFreqRequests : seconds);
    }

    // The most results the Options dialog offers per phrase and engine. Every source asks
    // until NumResults are in, so a larger value would let a provider that pages for ever be
    // asked for ever.
    static constexpr qint32 MaxNumResults = 50;
    // NumResults from the file or a caller brought into 1..MaxNumResults. Below the dialog's
    // smallest choice of 10 the file may ask for fewer, as it always could.
    static constexpr qint32 ClampedNumResults(qint32 count) {
        return count < 1 ? 1 : (count > MaxNumResults ? MaxNumResults : count);
    }

private:
    std::atomic<qint32> FThreadCount{DefaultThreadCount};
    std::atomic<qint32> FFreqRequests{DefaultFreqRequests};
    std::atomic<qint32> FNumResults{DefaultNumResults};
    std::atomic<bool> FFetchPages{true};
};

// Asks `pool` to allow the thread count plus 4 workers; the pool ignores a maximum below
// its minimum. Returns whether it was accepted.
bool ApplyThreadCount(ThreadPool& pool, qint32 threadCount);
