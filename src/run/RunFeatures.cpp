#include "run/RunFeatures.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

using K = TSerpFeatureKind;

} // namespace

void TRunFeatures::Add(const QList<TSerpFeature>& page) {
    if (page.isEmpty())
        return;
    const TSerpFeature& first = page.first();
    const auto samePage = [&first](const TSerpFeature& f) {
        return f.phrase == first.phrase && f.engine == first.engine && f.region == first.region;
    };
    lines.removeIf(samePage);
    lines.append(page);
}

void TRunFeatures::Assign(const QList<TSerpFeature>& all) {
    lines.clear();
    QList<TSerpFeature> page;
    for (const TSerpFeature& f : all) {
        if (!page.isEmpty() && (f.phrase != page.first().phrase || f.engine != page.first().engine ||
                                f.region != page.first().region)) {
            Add(page);
            page.clear();
        }
        page.append(f);
    }
    Add(page);
}

void TRunFeatures::Clear() {
    lines.clear();
}

QList<TSerpFeature> TRunFeatures::Of(const QString& phrase, const QString& engine) const {
    QList<TSerpFeature> out;
    for (const TSerpFeature& f : lines)
        if (f.phrase == phrase && f.engine == engine)
            out.append(f);
    return out;
}

QList<TSerpFeature> TRunFeatures::OfPhrase(const QString& phrase) const {
    QList<TSerpFeature> out;
    for (const TSerpFeature& f : lines)
        if (f.phrase == phrase)
            out.append(f);
    return out;
}

bool IsSingleFeature(TSerpFeatureKind kind) {
    return kind == K::AiOverview || kind == K::FeaturedSnippet || kind == K::QuickAnswer ||
           kind == K::Images || kind == K::KnowledgePanel;
}

QString FeatureLabel(TSerpFeatureKind kind) {
    switch (kind) {
    case K::AiOverview:
        return QCoreApplication::translate("SerpFeatures", "AI overview");
    case K::FeaturedSnippet:
        return QCoreApplication::translate("SerpFeatures", "featured snippet");
    case K::QuickAnswer:
        return QCoreApplication::translate("SerpFeatures", "quick answer");
    case K::AdsTop:
        return QCoreApplication::translate("SerpFeatures", "ads above");
    case K::AdsBottom:
        return QCoreApplication::translate("SerpFeatures", "ads below");
    case K::Shopping:
        return QCoreApplication::translate("SerpFeatures", "shopping");
    case K::LocalPack:
        return QCoreApplication::translate("SerpFeatures", "local pack");
    case K::PeopleAlsoAsk:
        return QCoreApplication::translate("SerpFeatures", "people also ask");
    case K::TopStories:
        return QCoreApplication::translate("SerpFeatures", "top stories");
    case K::Video:
        return QCoreApplication::translate("SerpFeatures", "videos");
    case K::Images:
        return QCoreApplication::translate("SerpFeatures", "images");
    case K::KnowledgePanel:
        return QCoreApplication::translate("SerpFeatures", "knowledge panel");
    case K::Wizard:
        return QCoreApplication::translate("SerpFeatures", "wizards");
    case K::Sitelinks:
        return QCoreApplication::translate("SerpFeatures", "sitelinks");
    case K::RelatedSearches:
        return QCoreApplication::translate("SerpFeatures", "related searches");
    case K::Unavailable:
        break;
    }
    return QCoreApplication::translate("SerpFeatures", "not visible to this source");
}

QString FeatureShortLabel(TSerpFeatureKind kind) {
    switch (kind) {
    case K::AiOverview:
        return QCoreApplication::translate("SerpFeatures", "AI");
    case K::FeaturedSnippet:
        return QCoreApplication::translate("SerpFeatures", "Snippet");
    case K::QuickAnswer:
        return QCoreApplication::translate("SerpFeatures", "Answer");
    case K::AdsTop:
        return QCoreApplication::translate("SerpFeatures", "Ads↑");
    case K::AdsBottom:
        return QCoreApplication::translate("SerpFeatures", "Ads↓");
    case K::Shopping:
        return QCoreApplication::translate("SerpFeatures", "Shop");
    case K::LocalPack:
        return QCoreApplication::translate("SerpFeatures", "Map");
    case K::PeopleAlsoAsk:
        return QCoreApplication::translate("SerpFeatures", "PAA");
    case K::TopStories:
        return QCoreApplication::translate("SerpFeatures", "News");
    case K::Video:
        return QCoreApplication::translate("SerpFeatures", "Video");
    case K::Images:
        return QCoreApplication::translate("SerpFeatures", "Images");
    case K::KnowledgePanel:
        return QCoreApplication::translate("SerpFeatures", "Panel");
    case K::Wizard:
        return QCoreApplication::translate("SerpFeatures", "Wizard");
    case K::Sitelinks:
        return QCoreApplication::translate("SerpFeatures", "Sitelinks");
    case K::RelatedSearches:
        return QCoreApplication::translate("SerpFeatures", "Related");
    case K::Unavailable:
        break;
    }
    return QCoreApplication::translate("SerpFeatures", "not visible");
}

namespace {

// What a count counts, for "ads (4)".
QString CountLabel(TSerpFeatureKind kind) {
    switch (kind) {
    case K::AdsTop:
    case K::AdsBottom:
        return QCoreApplication::translate("SerpFeatures", "ads");
    case K::Shopping:
        return QCoreApplication::translate("SerpFeatures", "products");
    case K::LocalPack:
        return QCoreApplication::translate("SerpFeatures", "places");
    case K::PeopleAlsoAsk:
        return QCoreApplication::translate("SerpFeatures", "questions");
    case K::TopStories:
        return QCoreApplication::translate("SerpFeatures", "news");
    default:
        return FeatureLabel(kind);
    }
}

} // namespace

QString FeatureWithCount(const TSerpFeature& f) {
    if (f.feature == K::Unavailable || IsSingleFeature(f.feature))
        return FeatureLabel(f.feature);
    return QCoreApplication::translate("SerpFeatures", "%1 (%2)").arg(CountLabel(f.feature)).arg(f.count);
}

QString AboveFirstResult(const QList<TSerpFeature>& features) {
    QStringList parts;
    for (const TSerpFeature& f : features) {
        if (f.feature == K::Unavailable)
            return FeatureLabel(K::Unavailable);
        if (f.position == 1 && f.feature != K::Sitelinks)
            parts << FeatureWithCount(f);
    }
    return parts.join(QStringLiteral(", "));
}

QString CitationKey(const QString& url) {
    const QUrl parsed(url.trimmed());
    QString host = parsed.host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    QString path = parsed.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    const QString query = parsed.query(QUrl::FullyEncoded);
    return host + path + (query.isEmpty() ? QString() : u'?' + query);
}

QStringList CitedUrls(const QList<TSerpFeature>& features) {
    QStringList out;
    for (const TSerpFeature& f : features) {
        if (f.feature != K::AiOverview && f.feature != K::FeaturedSnippet)
            continue;
        for (const QString& url : f.urls) {
            const QString key = CitationKey(url);
            if (!key.isEmpty() && !out.contains(key))
                out.append(key);
        }
    }
    return out;
}
