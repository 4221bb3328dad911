#include "collect/GoogleParser.h"

#include "collect/Engines.h"
#include "collect/TodayMarkup.h"
#include "collect/UrlEncoding.h"
#include "platform/html/HtmlDocument.h"
#include "settings/EngineSettings.h"
#include "settings/SourceSettings.h"
#include "settings/TOptions.h"

namespace {

// A sitelink of the older markup: a heading link in the table under a result (table.nrgt).
bool InSitelinksTable(const THtmlElement& heading) {
    for (const THtmlElement* p = heading.parentElement(); p; p = p->parentElement())
        if (p->tagName() == QLatin1String("TABLE") &&
            p->className().split(u' ').contains(QLatin1String("nrgt")))
            return true;
    return false;
}

bool AcceptGoogleLink(const THtmlElement&, const THtmlElement& heading, const QString& href) {
    const THtmlElement* block = heading.parentElement();
    if (block && block->className() == QLatin1String("ads-ad"))
        return false;
    if (!href.contains(QLatin1String("http:")) && !href.contains(QLatin1String("https:")))
        return false;
    // Advertisements in the ad blocks and a result's sitelinks take no position either.
    return !InGoogleAdBlock(heading) && !InSitelinksTable(heading);
}

const TEngineMarkup kGoogleMarkup{
    .headingTag = QStringLiteral("H3"),
    .acceptLink = AcceptGoogleLink,
    .titleFromHeading = true,
    .descrTag = QStringLiteral("SPAN"),
    .descrClass = QStringLiteral("st"),
    .walkToday = WalkGoogleToday,
    .engine = TEngine::Google,
};

} // namespace

TGParser::TGParser(IParserHost* host) : TEngineParser(host, kGoogleMarkup) {
    LoadParam();
    SetName(EngineDisplayName(TEngine::Google));
}

void TGParser::LoadParam() {
    const TEngineParams p = LoadGoogleParams();
    SetDomain(p.Domain);
    SetURL(p.URL);
    SetMask(p.Mask);
    SetRegionList(p.Region);
    SetSourceParams(LoadSourceParams(QStringLiteral("Google")));
}

void TGParser::SaveParam() {
    SaveGoogleParams(Domain(), Mask());
    SaveSourceParams(QStringLiteral("Google"), SourceParams());
}

QVariantList TGParser::MaskNumbers(const QString& region) const {
    (void)region;
    return {QVariant(Host() ? Host()->Options().NumResults() : TOptions::DefaultNumResults)};
}

QString TGParser::RegionQuery(const QString& region) const {
    return region.isEmpty() ? QString() : QStringLiteral("&gl=") + EncodeQueryComponent(region);
}
