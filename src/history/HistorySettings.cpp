#include "history/HistorySettings.h"

#include "settings/ConfigFile.h"
#include "settings/Settings.h"
#include "settings/TOptions.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString KeyOf(const auto& setting) {
    return setting.section.toString() + u'/' + setting.key.toString();
}

} // namespace

QString HistoryDatabasePath() {
    if (ReadSetting(SettingsKeys::HistoryEnabled) == 0)
        return QString();
    const QString chosen = ReadSetting(SettingsKeys::HistoryDatabase).trimmed();
    if (!chosen.isEmpty())
        return chosen;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("history.sqlite"));
}

QString HistoryDatabasePassword() {
    const QString password = ReadSetting(SettingsKeys::HistoryPassword);
    // A password in [History] Password or in the URI of [History] Database: the file is its
    // owner's only.
    if (!password.isEmpty() ||
        !QUrl(ReadSetting(SettingsKeys::HistoryDatabase).trimmed()).password().isEmpty()) {
        const QString config = ConfigFilePath();
        constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QFileDevice::Permissions now = QFile::permissions(config);
        // Qt reports the owner's rights twice (as owner and as user); only others' matter here.
        if (now & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeOwner |
                    QFileDevice::ExeUser))
            QFile::setPermissions(config, kOwnerOnly);
    }
    return password;
}

QString SettingsSnapshotJson() {
    using namespace SettingsKeys;
    QJsonObject o;
    for (const TIntSetting* s : {&ThreadCount, &FreqRequests, &InsecureTLS})
        o.insert(KeyOf(*s), ReadSetting(*s));
    // The count the run takes, not a value past the dialog's range that it never used.
    o.insert(KeyOf(NumResults), TOptions::ClampedNumResults(ReadSetting(NumResults)));
    for (const TTextSetting* s : {&GoogleDomain, &GoogleUrl, &GoogleMask, &GoogleRegion, &YandexDomain,
                                  &YandexUrl, &YandexMask, &YandexRegion, &CsvEncoding})
        o.insert(KeyOf(*s), ReadSetting(*s));
    const QString service = ReadSetting(SemanticUrl);
    o.insert(KeyOf(SemanticUrl), service.isEmpty() ? service : QUrl(service).toString(QUrl::RemoveUserInfo));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
