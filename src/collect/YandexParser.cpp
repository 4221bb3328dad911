#include "collect/YandexParser.h"

#include "collect/Engines.h"
#include "collect/TodayMarkup.h"
#include "platform/html/HtmlDocument.h"
#include "settings/EngineSettings.h"
#include "settings/SourceSettings.h"
#include "settings/TOptions.h"

namespace {

bool AcceptYandexLink(const THtmlElement&, const THtmlElement& heading, const QString& href) {
    if (heading.className() != QLatin1String("organic__title-wrapper typo typo_text_l typo_line_m"))
        return false;
    if (!href.contains(QLatin1String("http:")) && !href.contains(QLatin1String("https:")))
        return false;
    // Advertisements lead through Yandex's advertising click server.
    return !href.contains(QLatin1String("yabs.yandex"));
}

const TEngineMarkup kYandexMarkup{
    .headingTag = QStringLiteral("H2"),
    .acceptLink = AcceptYandexLink,
    .titleFromHeading = false,
    .descrTag = QStringLiteral("DIV"),
    .descrClass = QStringLiteral("text-container typo typo_text_m typo_line_m organic__text"),
    .walkToday = WalkYandexToday,
    .engine = TEngine::Yandex,
};

} // namespace

TYParser::TYParser(IParserHost* host) : TEngineParser(host, kYandexMarkup) {
    LoadParam();
    SetName(EngineDisplayName(TEngine::Yandex));
}

void TYParser::LoadParam() {
    const TEngineParams p = LoadYandexParams();
    SetDomain(p.Domain);
    SetURL(p.URL);
    SetMask(p.Mask);
    SetRegionList(p.Region);
    SetSourceParams(LoadSourceParams(QStringLiteral("Yandex")));
}

void TYParser::SaveParam() {
    SaveYandexParams(Domain(), RegionList(), Mask());
    SaveSourceParams(QStringLiteral("Yandex"), SourceParams());
}

QVariantList TYParser::MaskNumbers(const QString& region) const {
    // The settings check lets only numbers through; no region asks as region 0 ("lr=0").
    return {QVariant(Host() ? Host()->Options().NumResults() : TOptions::DefaultNumResults),
            QVariant(region.toInt())};
}
