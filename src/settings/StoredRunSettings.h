#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The settings that shape what a run asks and measures, as a resumed run needs them again:
// every key of the engine sections [Google] and [Yandex] (source, endpoint, region, device,
// query mask...) and [General] NumResults. Keyed "Section/Key" with the key as written. The
// engines' credentials (ApiKey, IamToken, ApiLogin, ApiPassword) are never among them: a
// resumed run takes today's. Where a paid source's requests go (Source, ApiUrl, OperationUrl)
// is kept, but a resumed run takes today's too: whoever can write a shared history must not be
// able to send the credentials of whoever resumes a run to a host of their choosing.
using TStoredRunSettings = QHash<QString, QString>;

// Today's values of those keys from config.ini.
TStoredRunSettings CurrentRunSettings();

// Whether `key` of an engine section is a credential, which a stored run never keeps.
bool IsEngineCredential(const QString& key);

// Whether `key` of an engine section says where a paid source's requests and credentials go
// (Source, ApiUrl, OperationUrl), which a resumed run takes from today's settings.
bool IsEngineEndpoint(const QString& key);

// The endpoint keys whose value in `stored` differs from today's, one log text each naming
// both: "Resumed run: [Google] ApiUrl was \"...\" when the run was made; today's \"...\" is used".
QStringList EndpointChanges(const TStoredRunSettings& stored);

// Makes every read of a covered key (ReadSetting) give the stored value, or the key's default
// when the stored run had none, instead of config.ini's; credentials, endpoints and every other
// key are still read from the file. Process-wide, for the time the parsers load a resumed run's
// settings; `std::nullopt` ends it. Any thread may read while one thread sets.
void SetStoredRunSettings(std::optional<TStoredRunSettings> settings);

// Whether a resumed run's stored settings are in force.
bool StoredRunSettingsInForce();

// The stored value of section/key while stored settings are in force and cover the key:
// a value (an absent key gives a null string, which reads as the default), else nothing.
std::optional<QString> StoredRunValue(QStringView section, QStringView key);

// The settings as compact JSON for the history, and back; a text that is no such object gives
// an empty set.
QString StoredRunSettingsJson(const TStoredRunSettings& settings);
TStoredRunSettings StoredRunSettingsOf(const QString& json);
