#include "collect/features/SerpFeatures.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

const std::array<QStringView, kSerpFeatureKindCount> kKeywords{
    u"ai_overview", u"featured_snippet", u"quick_answer",    u"ads_top",
    u"shopping",    u"local_pack",       u"people_also_ask", u"top_stories",
    u"video",       u"images",           u"knowledge_panel", u"wizard",
    u"sitelinks",   u"related_searches", u"ads_bottom",      u"unavailable",
};

bool IsWebAddress(const QString& url) {
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Control characters (C0, DEL, C1) and the line and paragraph separators become spaces.
bool IsControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

} // namespace

QString FeatureKeyword(TSerpFeatureKind kind) {
    return kKeywords[size_t(kind)].toString();
}

std::optional<TSerpFeatureKind> FeatureFromKeyword(QStringView keyword) {
    for (size_t i = 0; i < kKeywords.size(); ++i)
        if (kKeywords[i] == keyword)
            return TSerpFeatureKind(i);
    return std::nullopt;
}

void AddFeatureUrl(TSerpFeature& feature, const QString& url) {
    if (feature.urls.size() >= kMaxFeatureItems || url.size() > kMaxFeatureUrlChars)
        return;
    const QString trimmed = url.trimmed();
    if (!IsWebAddress(trimmed) || std::any_of(trimmed.begin(), trimmed.end(), IsControl) ||
        trimmed.contains(u' ') || feature.urls.contains(trimmed))
        return;
    feature.urls.append(trimmed);
}

void AddFeatureText(TSerpFeature& feature, const QString& text) {
    if (feature.texts.size() >= kMaxFeatureItems)
        return;
    // Only the head of a long text is looked at: a question of 1 MB costs no more than a short one.
    QString line = text.left(kMaxFeatureTextChars * 4);
    for (QChar& c : line)
        if (IsControl(c))
            c = u' ';
    line = line.simplified();
    if (line.size() > kMaxFeatureTextChars) {
        line.truncate(kMaxFeatureTextChars - 1);
        // A surrogate pair is not cut in two.
        if (!line.isEmpty() && line.back().isHighSurrogate())
            line.chop(1);
        line += QChar(0x2026);
    }
    if (!line.isEmpty())
        feature.texts.append(line);
}

void NormalizeFeatures(QList<TSerpFeature>& features) {
    QList<TSerpFeature> merged;
    QHash<int, qsizetype> byKind;
    for (TSerpFeature& f : features) {
        if (f.count <= 0 && f.feature != TSerpFeatureKind::Unavailable)
            continue;
        if (f.feature == TSerpFeatureKind::Sitelinks) {
            merged.append(std::move(f));
            continue;
        }
        const auto found = byKind.constFind(int(f.feature));
        if (found == byKind.constEnd()) {
            byKind.insert(int(f.feature), merged.size());
            merged.append(std::move(f));
            continue;
        }
        TSerpFeature& into = merged[*found];
        // "Count is 1" features stay 1 however often the page repeats them.
        const bool single =
            f.feature == TSerpFeatureKind::FeaturedSnippet || f.feature == TSerpFeatureKind::QuickAnswer ||
            f.feature == TSerpFeatureKind::AiOverview || f.feature == TSerpFeatureKind::Images ||
            f.feature == TSerpFeatureKind::KnowledgePanel;
        into.count = single ? 1 : into.count + f.count;
        if (into.position == 0)
            into.position = f.position;
        for (const QString& url : f.urls)
            AddFeatureUrl(into, url);
        for (const QString& text : f.texts)
            if (into.texts.size() < kMaxFeatureItems)
                into.texts.append(text);
    }
    std::stable_sort(merged.begin(), merged.end(), [](const TSerpFeature& a, const TSerpFeature& b) {
        if (a.feature != b.feature)
            return a.feature < b.feature;
        return a.position < b.position;
    });
    features = std::move(merged);
}

TSerpFeature UnavailableFeature() {
    return TSerpFeature{};
}

void LabelFeatures(QList<TSerpFeature>& features, const QString& phrase, const QString& engine,
                   const QString& region) {
    for (TSerpFeature& f : features) {
        f.phrase = phrase;
        f.engine = engine;
        f.region = region;
    }
}
