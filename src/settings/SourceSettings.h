#pragma once

#include "settings/SettingsKeys.h"

#include <QString>
#include <QStringList>

// Where an engine's organic results come from: its own result page (the walk of the engine
// parser), one of the search APIs, or the result page as the embedded browser renders it. Kept
// per engine in sections "Google" and "Yandex".
enum class TSourceKind { Html, YandexCloud, Xml, SerpApi, DataForSeo, Browser };

// The source settings of one engine section. Secrets (ApiKey, IamToken, ApiPassword) live
// here and in config.ini only: never in a log row, the CSV, a window or an error text.
struct TSourceParams {
    TSourceKind Source = TSourceKind::Html;
    QString ApiUrl;      // endpoint or URL template; empty: the source's default
    QString ApiKey;      // yandex-cloud "Api-Key", or {key} of xml and serpapi templates
    QString IamToken;    // yandex-cloud: sent as Bearer instead of the key when set
    QString FolderId;    // yandex-cloud
    QString SearchType;  // yandex-cloud query.searchType
    QString ApiLogin;    // dataforseo Basic authentication
    QString ApiPassword; // dataforseo Basic authentication
    QString ApiLocation; // dataforseo location_code (a number) or location_name
    QString ApiLanguage; // dataforseo language_code
    qint32 FirstPage = 0;
    qint32 PageSize = 10;
    QString Device = QStringLiteral("desktop"); // "desktop" or "mobile", as DeviceFromName reads it
    QString Mode;                  // "deferred" (yandex-cloud), "standard" (dataforseo); else page by page
    QString OperationUrl;          // yandex-cloud deferred: the operations' base URL
    QString PollSeconds;           // deferred: seconds between polling rounds, a decimal number
    qint32 DeferredTimeout = 3600; // deferred: seconds from submission until an answer is given up
    qint32 ApiPriority = 1;        // dataforseo standard: 1 normal, 2 high
    QString ResponseFormat;        // yandex-cloud: "html" asks for the result page's HTML; else XML
    qint32 AiOverview = 0;         // serpapi, Google: 1 asks for an AI overview its answer only announces

    // Whether the source submits the run's pages first and polls for their answers: Mode
    // "deferred" for yandex-cloud, "standard" for dataforseo.
    bool Deferred() const;
    // PollSeconds as seconds; a value that is no number above 0 reads as the default.
    double PollInterval() const;
    bool IsMobile() const;
    // yandex-cloud with ResponseFormat "html": the answer is the result page's HTML.
    bool HtmlAnswer() const;

    // The secrets that are set, for masking them out of any text that is shown.
    // The secrets as the sources send them before any encoding: ApiKey, IamToken, ApiPassword
    // and the base64 of "ApiLogin:ApiPassword" (the Basic authentication header's value).
    QStringList Secrets() const;
    bool operator==(const TSourceParams&) const = default;
};

namespace SourceDefaults {
inline const QString SearchType = SettingsKeys::SearchType.defaultValue.toString();
constexpr qint32 FirstPage = SettingsKeys::FirstPage.defaultValue;
constexpr qint32 PageSize = SettingsKeys::PageSize.defaultValue;
} // namespace SourceDefaults

// The names written as "Source" ("html", "yandex-cloud", "xml", "serpapi", "dataforseo",
// "browser"), in TSourceKind order.
const QStringList& SourceNames();
QString SourceName(TSourceKind kind);
// The source as the window names it, in the language in force: the name as written when no
// language is, a description in Russian ("встроенный браузер").
QString SourceCaption(TSourceKind kind);
// An unknown or empty name reads as Html, so a typing error keeps today's behaviour.
TSourceKind SourceFromName(const QString& name);

// "mobile" in any letter case reads as mobile; anything else as "desktop".
QString DeviceFromName(const QString& name);
// "desktop", "mobile", and the modes "sync", "deferred", "live", "standard" as the window shows
// them, in the language in force; any other text comes back as it is.
QString SettingValueCaption(const QString& value);

// `section` is "Google" or "Yandex".
TSourceParams LoadSourceParams(const QString& section);
// Writes only the keys whose value differs from what the file holds (absent keys read as
// their defaults), so a file of a user who never chose a source stays as it was. Raises
// EIniWriteError and stops at the failing key.
void SaveSourceParams(const QString& section, const TSourceParams& params);
