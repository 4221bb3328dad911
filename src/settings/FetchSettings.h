#pragma once

#include "settings/SettingsKeys.h"

#include <QtGlobal>

// The whole-transfer limit of one page fetch, [General] PageTimeout in config.ini, in seconds
// (default 60; a value below 1 reads as the default). Read at every fetch, so an edited file
// takes effect at the next page.
qint32 PageTimeoutSeconds();

namespace FetchDefaults {
constexpr qint32 PageTimeoutSeconds = SettingsKeys::PageTimeout.defaultValue;
} // namespace FetchDefaults
