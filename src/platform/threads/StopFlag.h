#pragma once

#include <atomic>

// The stop switch of one piece of work (a collection run, a content analysis), owned by that
// work's owner and set once when it must end: every wait given the flag returns early,
// transfers under way abort, and hand-overs that arrive afterwards are dropped.
using TStopFlag = std::atomic<bool>;
