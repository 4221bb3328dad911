#pragma once

#include <functional>

// Runs `step` on the GUI (main) thread and returns once it has run there. Called from the
// GUI thread itself, it simply runs `step`. The GUI thread never waits for a worker, so
// this cannot deadlock as long as the GUI thread keeps its event loop going.
void RunOnMainThread(const std::function<void()>& step);

bool IsMainThread();
