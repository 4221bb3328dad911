/*
 * Captures the settings that shape a run from config.ini, carries them through the history as
 * JSON, and lays them over config.ini's values while a resumed run's settings load.
 * CurrentRunSettings reads every engine-section key except credentials, plus NumResults, and
 * StoredRunSettingsJson and StoredRunSettingsOf carry that set to the history and back.
 * SetStoredRunSettings lower-cases the keys into one process-wide overlay guarded by a read-write
 * lock. StoredRunValue answers only for keys that Covers admits, so credentials, endpoints and
 * other sections fall through to the file. EndpointChanges compares a stored set with today's to
 * report which endpoint values the resumed run does not use.
 */
#include "settings/StoredRunSettings.h"

#include "platform/files/IniFile.h"
#include "settings/ConfigFile.h"
#include "settings/SettingsKeys.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QReadWriteLock>

namespace {

// Built once on first use. The order sets the order in which CurrentRunSettings reads the sections
// and EndpointChanges reports them.
const QStringList& EngineSections() {
    static const QStringList sections{QStringLiteral("Google"), QStringLiteral("Yandex")};
    return sections;
}

// Builds the "Section/Key" hash key with the case kept, e.g. ("Google", "ApiUrl") gives
// "Google/ApiUrl"; overlay lookups lower-case it afterwards.
QString KeyOf(QStringView section, QStringView key) {
    return section.toString() + u'/' + key.toString();
}

// The stored settings in force, with their keys lower-cased: sections and keys match without
// regard to letter case, as config.ini's do.
struct TOverlay {
    QReadWriteLock lock;
    std::optional<QHash<QString, QString>> values;
};

// The one shared overlay; an empty `values` means no stored settings are in force.
TOverlay& Overlay() {
    static TOverlay overlay;
    return overlay;
}

// Decides which reads the overlay answers, ignoring letter case: NumResults, and any
// engine-section key that is neither a credential nor an endpoint. For example, ("yandex",
// "ApiUrl") returns false, so the file's value is read; ("GENERAL", "numresults") returns true;
// any other section returns false.
bool Covers(QStringView section, QStringView key) {
    if (KeyOf(section, key)
            .compare(KeyOf(SettingsKeys::NumResults.section, SettingsKeys::NumResults.key),
                     Qt::CaseInsensitive) == 0)
        return true;
    for (const QString& engine : EngineSections()) {
        if (section.compare(engine, Qt::CaseInsensitive) == 0)
            return !IsEngineCredential(key.toString()) && !IsEngineEndpoint(key.toString());
    }
    return false;
}

// `settings` keyed in lower case, as config.ini's sections and keys compare.
QHash<QString, QString> Lowered(const TStoredRunSettings& settings) {
    // Keys that differ only in case collapse into one entry, and which value survives follows the
    // hash's iteration order.
    QHash<QString, QString> lowered;
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        lowered.insert(it.key().toLower(), it.value());
    return lowered;
}

} // namespace

// Trims the key and ignores case, so " apikey " counts as a credential.
bool IsEngineCredential(const QString& key) {
    using namespace SettingsKeys;
    for (const TTextSetting* s : {&ApiKey, &IamToken, &ApiLogin, &ApiPassword}) {
        if (key.trimmed().compare(s->key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsEngineEndpoint(const QString& key) {
    using namespace SettingsKeys;
    for (const TTextSetting* s : {&Source, &ApiUrl, &OperationUrl}) {
        if (key.trimmed().compare(s->key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList EndpointChanges(const TStoredRunSettings& stored) {
    using namespace SettingsKeys;
    // Both sides are lower-cased so that one lower-case key finds the value however either side
    // spelled it.
    const QHash<QString, QString> before = Lowered(stored);
    const QHash<QString, QString> today = Lowered(CurrentRunSettings());
    QStringList changes;
    for (const QString& section : EngineSections()) {
        for (const TTextSetting* s : {&Source, &ApiUrl, &OperationUrl}) {
            const QString key = KeyOf(section, s->key).toLower();
            // An absent or empty key reads as its default, in both.
            const auto value = [&](const QHash<QString, QString>& settings) {
                const QString v = settings.value(key).trimmed();
                // An empty or whitespace-only value compares as the default. Example: stored ""
                // against today's absent key gives default against default, so no message.
                return v.isEmpty() ? s->defaultValue.toString() : v;
            };
            const QString was = value(before);
            const QString now = value(today);
            // Compares trimmed values with letter case respected, so a change of case alone is
            // reported.
            if (was != now)
                changes << QCoreApplication::translate("StoredRunSettings",
                                                       "Resumed run: [%1] %2 was \"%3\" when the run was "
                                                       "made; today's \"%4\" is used")
                               .arg(section, s->key.toString(), was, now);
        }
    }
    return changes;
}

// Reads config.ini on every call and keeps keys as the file writes them. Endpoint keys are
// included so that EndpointChanges has something to compare.
TStoredRunSettings CurrentRunSettings() {
    const TIniFile file(ConfigFilePath());
    TStoredRunSettings settings;
    for (const QString& section : EngineSections()) {
        for (const QString& key : file.SectionKeys(section)) {
            if (!IsEngineCredential(key))
                settings.insert(KeyOf(section, key), file.ReadString(section, key, QString()));
        }
    }
    const TIntSetting& count = SettingsKeys::NumResults;
    const QString numResults = file.ReadString(count.section.toString(), count.key.toString(), QString());
    // Tests for null, not for empty, so a value that is present but empty is still stored.
    if (!numResults.isNull())
        settings.insert(KeyOf(count.section, count.key), numResults);
    return settings;
}

// Lower-casing runs before the lock is taken, so the write lock is held only for the swap. Passing
// std::nullopt ends the overlay.
void SetStoredRunSettings(std::optional<TStoredRunSettings> settings) {
    std::optional<QHash<QString, QString>> lowered;
    if (settings)
        lowered = Lowered(*settings);
    TOverlay& overlay = Overlay();
    QWriteLocker locker(&overlay.lock);
    overlay.values = std::move(lowered);
}

bool StoredRunSettingsInForce() {
    TOverlay& overlay = Overlay();
    QReadLocker locker(&overlay.lock);
    return overlay.values.has_value();
}

std::optional<QString> StoredRunValue(QStringView section, QStringView key) {
    TOverlay& overlay = Overlay();
    QReadLocker locker(&overlay.lock);
    // nullopt tells the caller to read the file: either no overlay is in force or the key is not
    // covered.
    if (!overlay.values || !Covers(section, key))
        return std::nullopt;
    // A covered key missing from the stored set yields a null QString rather than nullopt.
    return overlay.values->value(KeyOf(section, key).toLower());
}

QString StoredRunSettingsJson(const TStoredRunSettings& settings) {
    QJsonObject o;
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        o.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON object gives an empty object and so an empty set.
TStoredRunSettings StoredRunSettingsOf(const QString& json) {
    TStoredRunSettings settings;
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        // Credentials are never stored; one in a hand-made record is not taken either.
        const QString key = it.key().section(u'/', 1);
        // Non-string values are skipped. The credential test ignores the section, so a credential
        // name under any section is dropped.
        if (it.value().isString() && !IsEngineCredential(key))
            settings.insert(it.key(), it.value().toString());
    }
    return settings;
}
