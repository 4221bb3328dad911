#pragma once

#include "settings/SettingsKeys.h"

#include <QtGlobal>

// The whole-transfer limit of one page fetch, [General] PageTimeout in config.ini, in seconds
// (default 60; a value below 1 reads as the default). Read at every fetch, so an edited file
// takes effect at the next page.
qint32 PageTimeoutSeconds();

// The longest silence within one fetch, [General] ReadTimeout in seconds (default 10): below 1
// reads as the default, above PageTimeoutSeconds() as that. Read at every fetch.
qint32 ReadTimeoutSeconds();
// How a failed fetch names that setting in its reason.
inline constexpr QStringView kReadTimeoutName = u"[General] ReadTimeout";

// [General] MaxPageMB in bytes: the most markup of one page the page analysis reads (default
// 16 MiB; below 1 MiB reads as the default, above 64 MiB, what a fetch may bring, as 64 MiB).
// Read at every page.
qsizetype MaxPageBytes();

namespace FetchDefaults {
constexpr qint32 PageTimeoutSeconds = SettingsKeys::PageTimeout.defaultValue;
constexpr qint32 ReadTimeoutSeconds = SettingsKeys::ReadTimeout.defaultValue;
constexpr qint32 MaxPageMB = SettingsKeys::MaxPageMB.defaultValue;
constexpr qint32 MaxPageMBLimit = 64;
} // namespace FetchDefaults
