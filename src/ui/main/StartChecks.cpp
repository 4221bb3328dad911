#include "ui/main/StartChecks.h"

#include "collect/EngineParser.h"
#include "collect/Engines.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(StartChecks)
};

// A URL template asks for the key where it holds "{key}"; serpapi's own templates always do.
bool TemplateWantsKey(const TSourceParams& p) {
    const QString url = p.ApiUrl.trimmed();
    return url.isEmpty() ? p.Source == TSourceKind::SerpApi : url.contains(QLatin1String("{key}"));
}

} // namespace

QString MissingSourceField(const TSourceParams& p) {
    switch (p.Source) {
    case TSourceKind::YandexCloud:
        if (p.ApiKey.isEmpty() && p.IamToken.isEmpty())
            return TText::tr("API key");
        if (p.FolderId.trimmed().isEmpty())
            return TText::tr("Folder ID");
        break;
    case TSourceKind::Xml:
        if (p.ApiUrl.trimmed().isEmpty())
            return TText::tr("API URL");
        if (TemplateWantsKey(p) && p.ApiKey.isEmpty())
            return TText::tr("API key");
        break;
    case TSourceKind::SerpApi:
        if (TemplateWantsKey(p) && p.ApiKey.isEmpty())
            return TText::tr("API key");
        break;
    case TSourceKind::DataForSeo:
        if (p.ApiLogin.trimmed().isEmpty())
            return TText::tr("Login");
        if (p.ApiPassword.isEmpty())
            return TText::tr("Password");
        break;
    case TSourceKind::Html:
    case TSourceKind::Browser:
        break;
    }
    return QString();
}

QString StartRefusal(const QStringList& phrases, const TParser* google, const TParser* yandex) {
    // Blank lines are phrases to the run, but a list of nothing else asks for nothing.
    if (std::all_of(phrases.cbegin(), phrases.cend(), [](const QString& p) { return p.trimmed().isEmpty(); }))
        return TText::tr("The \"Requests\" list is empty: write one phrase per line, then press Start.");
    // The Options dialog has one source tab per engine, named as the engine's settings section.
    const std::pair<const TParser*, QString> engines[] = {{google, QStringLiteral("Google")},
                                                          {yandex, TText::tr("Yandex")}};
    for (const auto& [parser, tab] : engines) {
        const auto* engine = dynamic_cast<const TEngineParser*>(parser);
        if (!engine)
            continue;
        const TSourceParams params = engine->SourceParams();
        const QString field = MissingSourceField(params);
        if (!field.isEmpty())
            return TText::tr("%1: the result source \"%2\" needs \"%3\". Fill it in Options, "
                             "\"Result source\", tab \"%4\", field \"%3\".")
                .arg(EngineCaption(parser->Name()), SourceCaption(params.Source), field, tab);
    }
    return QString();
}
