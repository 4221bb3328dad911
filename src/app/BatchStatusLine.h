#pragma once

#include "control/RunController.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// The batch mode's status line at the bottom of a terminal, as apt and pip keep one: phrases
// done of all, pages measured of found, errors, the time so far and an estimate of the time
// left. Each log row is written above it and the line is drawn again beneath. Disabled (when
// standard error is no terminal: a pipe, a file, cron) it writes nothing at all, so the output
// is the log rows alone. GUI thread, like the controller it reports on.
class TBatchStatusLine final {
public:
    // `out`: where the log rows go; `enabled`: whether `out` is a terminal.
    TBatchStatusLine(std::FILE* out, bool enabled);
    Q_DISABLE_COPY_MOVE(TBatchStatusLine)

    // Whether `out` is a terminal that the line may be drawn on.
    static bool IsTerminal(std::FILE* out);
    // "phrases 12/40 · pages 230/410 · 3 errors · 00:05:12 · about 00:12:00 left"; the estimate
    // is left out until something is done.
    static QString Text(const TRunCounts& counts, qint64 elapsedMs);

    // Writes one log row (ending in a line break) above the line and draws the line again.
    void WriteRow(const QString& row, const TRunCounts& counts);
    // Draws the line with new counts (at most every 200 ms unless `now`).
    void Update(const TRunCounts& counts, bool now = false);
    // The run is over: the last line stays, followed by a line break; later rows are written
    // without a line under them.
    void Finish(const TRunCounts& counts);

private:
    void Draw(const TRunCounts& counts);

    std::FILE* out;
    bool enabled;
    bool drawn = false;
    QElapsedTimer clock;
    qint64 lastDrawMs = -1;
};
