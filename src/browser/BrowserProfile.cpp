#include "browser/BrowserProfile.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

QString DefaultBrowserFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/browser");
}

QWebEngineProfile* NewBrowserProfile(const QString& folder, QObject* parent) {
    QDir().mkpath(folder);
    // A named profile is a disk profile; its paths are set before any page uses it.
    auto* profile = new QWebEngineProfile(QStringLiteral("pellova-kwendari"), parent);
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    // The engine's own token would mark every request as coming from an embedded browser.
    profile->setHttpUserAgent(
        profile->httpUserAgent().remove(QRegularExpression(QStringLiteral(" ?QtWebEngine/\\S+"))));

    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);

    QObject::connect(profile, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}
