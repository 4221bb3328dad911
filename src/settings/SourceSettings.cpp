#include "settings/SourceSettings.h"

#include "platform/IniFile.h"
#include "settings/ConfigFile.h"

namespace {

const QString kSource = QStringLiteral("Source");
const QString kApiUrl = QStringLiteral("ApiUrl");
const QString kApiKey = QStringLiteral("ApiKey");
const QString kIamToken = QStringLiteral("IamToken");
const QString kFolderId = QStringLiteral("FolderId");
const QString kSearchType = QStringLiteral("SearchType");
const QString kApiLogin = QStringLiteral("ApiLogin");
const QString kApiPassword = QStringLiteral("ApiPassword");
const QString kApiLocation = QStringLiteral("ApiLocation");
const QString kApiLanguage = QStringLiteral("ApiLanguage");
const QString kFirstPage = QStringLiteral("FirstPage");
const QString kPageSize = QStringLiteral("PageSize");

// The text keys in the order they are written, with their fields.
struct TTextKey {
    const QString& key;
    QString TSourceParams::*field;
    const QString* def;
};

const TTextKey kTextKeys[] = {
    {kApiUrl, &TSourceParams::ApiUrl, nullptr},
    {kApiKey, &TSourceParams::ApiKey, nullptr},
    {kIamToken, &TSourceParams::IamToken, nullptr},
    {kFolderId, &TSourceParams::FolderId, nullptr},
    {kSearchType, &TSourceParams::SearchType, &SourceDefaults::SearchType},
    {kApiLogin, &TSourceParams::ApiLogin, nullptr},
    {kApiPassword, &TSourceParams::ApiPassword, nullptr},
    {kApiLocation, &TSourceParams::ApiLocation, nullptr},
    {kApiLanguage, &TSourceParams::ApiLanguage, nullptr},
};

} // namespace

QStringList TSourceParams::Secrets() const {
    QStringList out;
    for (const QString& s : {ApiKey, IamToken, ApiPassword})
        if (!s.isEmpty())
            out << s;
    return out;
}

const QStringList& SourceNames() {
    static const QStringList names{QStringLiteral("html"), QStringLiteral("yandex-cloud"),
                                   QStringLiteral("xml"), QStringLiteral("serpapi"),
                                   QStringLiteral("dataforseo")};
    return names;
}

QString SourceName(TSourceKind kind) {
    return SourceNames().value(static_cast<int>(kind));
}

TSourceKind SourceFromName(const QString& name) {
    const qsizetype index = SourceNames().indexOf(name.trimmed().toLower());
    return index < 0 ? TSourceKind::Html : static_cast<TSourceKind>(index);
}

TSourceParams LoadSourceParams(const QString& section) {
    const TIniFile ini(ConfigFilePath());
    TSourceParams p;
    p.Source = SourceFromName(ini.ReadString(section, kSource, SourceName(TSourceKind::Html)));
    for (const TTextKey& k : kTextKeys)
        p.*k.field = ini.ReadString(section, k.key, k.def ? *k.def : QString());
    p.FirstPage = ini.ReadInteger(section, kFirstPage, SourceDefaults::FirstPage);
    p.PageSize = ini.ReadInteger(section, kPageSize, SourceDefaults::PageSize);
    return p;
}

void SaveSourceParams(const QString& section, const TSourceParams& params) {
    const TIniFile ini(ConfigFilePath());
    const TSourceParams stored = LoadSourceParams(section);
    if (stored.Source != params.Source)
        ini.WriteString(section, kSource, SourceName(params.Source));
    for (const TTextKey& k : kTextKeys)
        if (stored.*k.field != params.*k.field)
            ini.WriteString(section, k.key, params.*k.field);
    if (stored.FirstPage != params.FirstPage)
        ini.WriteInteger(section, kFirstPage, params.FirstPage);
    if (stored.PageSize != params.PageSize)
        ini.WriteInteger(section, kPageSize, params.PageSize);
}
