#pragma once

#include "settings/SettingsKeys.h"

#include <QtGlobal>

// The embedded browser's settings, read at every use so that an edited file takes effect at
// the next page. Values out of range read as the defaults.

// [Pages] Render: true for "browser", false for "raw" and anything else.
bool RenderPagesInBrowser();
// [Pages] RenderThreads: how many pages render at once, at least 1.
qint32 RenderThreadCount();
// [Pages] RenderTimeout: seconds until an unsettled page is taken as it stands, at least 1.
qint32 RenderTimeoutSeconds();
// [Browser] SettleMs: how long the DOM must stay unchanged after loading, 0 or more.
qint32 BrowserSettleMs();

namespace RenderDefaults {
constexpr qint32 Threads = SettingsKeys::RenderThreads.defaultValue;
constexpr qint32 TimeoutSeconds = SettingsKeys::RenderTimeout.defaultValue;
constexpr qint32 SettleMs = SettingsKeys::BrowserSettleMs.defaultValue;
} // namespace RenderDefaults
