#pragma once

#include <atomic>

// Waits `msecs` milliseconds in slices of 100 ms; returns early once `stop` is set.
void Delay(int msecs, const std::atomic<bool>* stop = nullptr);
