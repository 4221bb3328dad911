#pragma once

#include <QString>

// Exit statuses of the modes without a window.
inline constexpr int kBatchCompleted = 0;
inline constexpr int kBatchExportFailed = 1;
inline constexpr int kBatchBadArguments = 2;
// SIGINT or SIGTERM stopped the run: what was in is exported and the run is kept as stopped.
inline constexpr int kBatchStopped = 3;

// The modes without a window write their messages so: `text` as it is to standard output (its
// control characters shown escaped on a terminal), or "pellova-kwendari: " + `text` as a line of
// standard error, its control characters always shown escaped (TerminalText).
void Print(const QString& text);
void PrintError(const QString& text);
