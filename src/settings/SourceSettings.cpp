#include "settings/SourceSettings.h"

#include "settings/Settings.h"

#include <QCoreApplication>

#include <iterator>

namespace {

using namespace SettingsKeys;

// The text keys in the order they are written, with their fields.
struct TTextKey {
    const TTextSetting& setting;
    QString TSourceParams::*field;
};

const TTextKey kTextKeys[] = {
    {ApiUrl, &TSourceParams::ApiUrl},
    {ApiKey, &TSourceParams::ApiKey},
    {IamToken, &TSourceParams::IamToken},
    {FolderId, &TSourceParams::FolderId},
    {SearchType, &TSourceParams::SearchType},
    {ApiLogin, &TSourceParams::ApiLogin},
    {ApiPassword, &TSourceParams::ApiPassword},
    {ApiLocation, &TSourceParams::ApiLocation},
    {ApiLanguage, &TSourceParams::ApiLanguage},
    {Mode, &TSourceParams::Mode},
    {OperationUrl, &TSourceParams::OperationUrl},
    {PollSeconds, &TSourceParams::PollSeconds},
    {ResponseFormat, &TSourceParams::ResponseFormat},
};

// The integer keys, likewise.
struct TIntKey {
    const TIntSetting& setting;
    qint32 TSourceParams::*field;
};

const TIntKey kIntKeys[] = {
    {FirstPage, &TSourceParams::FirstPage},
    {PageSize, &TSourceParams::PageSize},
    {DeferredTimeout, &TSourceParams::DeferredTimeout},
    {ApiPriority, &TSourceParams::ApiPriority},
    {AiOverview, &TSourceParams::AiOverview},
};

} // namespace

QStringList TSourceParams::Secrets() const {
    QStringList out;
    for (const QString& s : {ApiKey, IamToken, ApiPassword})
        if (!s.isEmpty())
            out << s;
    // The Basic authentication header carries the pair, and a provider may echo it.
    if (!ApiPassword.isEmpty())
        out << QString::fromLatin1(QString(ApiLogin + QLatin1Char(':') + ApiPassword).toUtf8().toBase64());
    return out;
}

bool TSourceParams::HtmlAnswer() const {
    return Source == TSourceKind::YandexCloud && ResponseFormat.trimmed().toLower() == u"html";
}

bool TSourceParams::IsMobile() const {
    return DeviceFromName(Device) == QLatin1String("mobile");
}

QString DeviceFromName(const QString& name) {
    return name.trimmed().compare(QLatin1String("mobile"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("mobile")
               : QStringLiteral("desktop");
}

QString SourceCaption(TSourceKind kind) {
    // The names as written are the source texts of the captions.
    static constexpr const char* kCaptions[] = {QT_TRANSLATE_NOOP("SourceSettings", "html"),
                                                QT_TRANSLATE_NOOP("SourceSettings", "yandex-cloud"),
                                                QT_TRANSLATE_NOOP("SourceSettings", "xml"),
                                                QT_TRANSLATE_NOOP("SourceSettings", "serpapi"),
                                                QT_TRANSLATE_NOOP("SourceSettings", "dataforseo"),
                                                QT_TRANSLATE_NOOP("SourceSettings", "browser")};
    const auto index = static_cast<size_t>(kind);
    return index < std::size(kCaptions) ? QCoreApplication::translate("SourceSettings", kCaptions[index])
                                        : SourceName(kind);
}

QString SettingValueCaption(const QString& value) {
    static constexpr const char* kValues[] = {
        QT_TRANSLATE_NOOP("SourceSettings", "desktop"), QT_TRANSLATE_NOOP("SourceSettings", "mobile"),
        QT_TRANSLATE_NOOP("SourceSettings", "sync"),    QT_TRANSLATE_NOOP("SourceSettings", "deferred"),
        QT_TRANSLATE_NOOP("SourceSettings", "live"),    QT_TRANSLATE_NOOP("SourceSettings", "standard")};
    for (const char* known : kValues) {
        if (value == QLatin1StringView(known))
            return QCoreApplication::translate("SourceSettings", known);
    }
    return value;
}

const QStringList& SourceNames() {
    static const QStringList names{QStringLiteral("html"),       QStringLiteral("yandex-cloud"),
                                   QStringLiteral("xml"),        QStringLiteral("serpapi"),
                                   QStringLiteral("dataforseo"), QStringLiteral("browser")};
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
    TSourceParams p;
    p.Source = SourceFromName(ReadSetting(InEngineSection(Source, section)));
    for (const TTextKey& k : kTextKeys)
        p.*k.field = ReadSetting(InEngineSection(k.setting, section));
    for (const TIntKey& k : kIntKeys)
        p.*k.field = ReadSetting(InEngineSection(k.setting, section));
    p.Device = DeviceFromName(ReadSetting(InEngineSection(Device, section)));
    return p;
}

void SaveSourceParams(const QString& section, const TSourceParams& params) {
    const TSourceParams stored = LoadSourceParams(section);
    if (stored.Source != params.Source)
        WriteSetting(InEngineSection(Source, section), SourceName(params.Source));
    for (const TTextKey& k : kTextKeys)
        if (stored.*k.field != params.*k.field)
            WriteSetting(InEngineSection(k.setting, section), params.*k.field);
    if (stored.Device != DeviceFromName(params.Device))
        WriteSetting(InEngineSection(Device, section), DeviceFromName(params.Device));
    for (const TIntKey& k : kIntKeys)
        if (stored.*k.field != params.*k.field)
            WriteSetting(InEngineSection(k.setting, section), params.*k.field);
}

bool TSourceParams::Deferred() const {
    const QString mode = Mode.trimmed().toLower();
    return (Source == TSourceKind::YandexCloud && mode == u"deferred") ||
           (Source == TSourceKind::DataForSeo && mode == u"standard");
}

double TSourceParams::PollInterval() const {
    bool ok = false;
    const double seconds = PollSeconds.trimmed().toDouble(&ok);
    return ok && seconds > 0 ? seconds : SettingsKeys::PollSeconds.defaultValue.toString().toDouble();
}
