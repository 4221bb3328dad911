#pragma once

#include <atomic>

// The program-wide stop flag: set when the program is closing. Every wait returns early,
// transfers in progress are aborted, and hand-overs that arrive afterwards are dropped.
std::atomic<bool>& ProgramStop();
