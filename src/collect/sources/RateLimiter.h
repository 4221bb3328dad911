#pragma once

#include "platform/threads/StopFlag.h"

#include <QString>

// One process-wide schedule per provider host: whoever asks a host for its turn gets a slot at
// least 1/maxRps seconds after the slot given before it, whichever engine or worker asked, and
// waits for it. A maxRps of 0 or less waits for nothing and takes no slot. Returns early once
// `stop` is set. Thread-safe; the wait holds no lock.
void AwaitRequestTurn(const QString& host, int maxRps, const TStopFlag* stop);
