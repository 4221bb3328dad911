#include "run/RunFeatures.h"

#include "collect/Engines.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

using K = TSerpFeatureKind;

} // namespace

namespace {

QString PageKey(const TSerpFeature& f) {
    return f.phrase + u'\x1f' + f.engine + u'\x1f' + f.region;
}

// Whether `f` is of `group`: an engine's name (every region) or a group's (EngineGroupName).
bool InGroup(const TSerpFeature& f, const QString& group) {
    return f.engine == group || (!f.region.isEmpty() && EngineGroupName(f.engine, f.region) == group);
}

QString CitedKey(const QString& phrase, const QString& engine, const QString& citation) {
    return phrase + u'\x1f' + engine + u'\x1f' + citation;
}

bool SamePage(const TSerpFeature& a, const TSerpFeature& b) {
    return a.phrase == b.phrase && a.engine == b.engine && a.region == b.region;
}

} // namespace

void TRunFeatures::Add(const QList<TSerpFeature>& page) {
    if (page.isEmpty())
        return;
    const TSerpFeature& first = page.first();
    if (pages.contains(PageKey(first))) {
        // A page read again (a resumed run): rare, so the indexes are made anew.
        lines.removeIf([&first](const TSerpFeature& f) { return SamePage(f, first); });
        lines.append(page);
        Reindex();
        return;
    }
    Append(page);
}

void TRunFeatures::Append(const QList<TSerpFeature>& page) {
    pages.insert(PageKey(page.first()));
    for (const TSerpFeature& f : page) {
        byPhrase[f.phrase].append(lines.size());
        lines.append(f);
        if (f.feature == K::AiOverview || f.feature == K::FeaturedSnippet)
            for (const QString& url : f.urls)
                cited.insert(CitedKey(f.phrase, f.engine, CitationKey(url)));
    }
}

void TRunFeatures::Reindex() {
    QList<TSerpFeature> all;
    all.swap(lines);
    pages.clear();
    byPhrase.clear();
    cited.clear();
    qsizetype begin = 0;
    for (qsizetype i = 1; i <= all.size(); ++i) {
        if (i == all.size() || !SamePage(all[i], all[begin])) {
            Append(all.mid(begin, i - begin));
            begin = i;
        }
    }
}

void TRunFeatures::Assign(const QList<TSerpFeature>& all) {
    Clear();
    QList<TSerpFeature> page;
    for (const TSerpFeature& f : all) {
        if (!page.isEmpty() && !SamePage(f, page.first())) {
            Add(page);
            page.clear();
        }
        page.append(f);
    }
    Add(page);
}

void TRunFeatures::Clear() {
    lines.clear();
    pages.clear();
    byPhrase.clear();
    cited.clear();
}

QList<TSerpFeature> TRunFeatures::Of(const QString& phrase, const QString& engine) const {
    QList<TSerpFeature> out;
    for (const qsizetype i : byPhrase.value(phrase))
        if (InGroup(lines[i], engine))
            out.append(lines[i]);
    return out;
}

QList<TSerpFeature> TRunFeatures::OfPhrase(const QString& phrase) const {
    QList<TSerpFeature> out;
    for (const qsizetype i : byPhrase.value(phrase))
        out.append(lines[i]);
    return out;
}

bool TRunFeatures::IsCited(const QString& phrase, const QString& engine, const QString& url) const {
    return !cited.isEmpty() && cited.contains(CitedKey(phrase, engine, CitationKey(url)));
}

TRunFeatures::TEngineTally TRunFeatures::Tally(const QString& engine) const {
    TEngineTally tally;
    std::array<bool, kSerpFeatureKindCount> seen{};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TSerpFeature& f = lines[i];
        if (!InGroup(f, engine))
            continue;
        if (i == 0 || !SamePage(f, lines[i - 1])) {
            ++tally.pages;
            seen.fill(false);
        }
        if (f.feature == K::Unavailable) {
            ++tally.unavailable;
            continue;
        }
        if (!seen[size_t(f.feature)]) {
            seen[size_t(f.feature)] = true;
            ++tally.pagesWith[size_t(f.feature)];
        }
    }
    return tally;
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
