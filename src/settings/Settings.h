#pragma once

#include "settings/SettingsKeys.h"

#include <QString>

// The one way into config.ini. Every call opens the file, touches one key and closes it, so
// another program or the options dialog may change the file between two reads. Writes raise
// EIniWriteError ("Unable to write to " + full path) when the file cannot be written.
qint32 ReadSetting(const TIntSetting& setting);
// The value brought into min..max. A decimal number beyond 32 bits counts as the bound on its
// side rather than as no number at all; anything else that is not a number gives the default.
qint32 ReadSetting(const TIntSetting& setting, qint32 min, qint32 max);
QString ReadSetting(const TTextSetting& setting);
// An integer key's value as written, for a caller that must tell a bad value from an absent
// one: the stored text, or the default in decimal when the key is absent.
QString ReadSettingText(const TIntSetting& setting);
void WriteSetting(const TIntSetting& setting, qint32 value);
void WriteSetting(const TTextSetting& setting, const QString& value);
