#include "collect/features/ApiFeatures.h"

#include <algorithm>
#include <vector>

namespace {

using K = TSerpFeatureKind;

TSerpFeature Feature(K kind, int count, int position) {
    TSerpFeature f;
    f.feature = kind;
    f.count = count;
    f.position = position;
    return f;
}

QString Text(const QJsonValue& value, const char* key) {
    return value.toObject().value(QLatin1String(key)).toString();
}

// An array, or the one object given where an array may stand.
QJsonArray Items(const QJsonValue& value) {
    if (value.isArray())
        return value.toArray();
    if (value.isObject())
        return QJsonArray{value};
    return {};
}

// --- SerpApi ---

void ReadSerpApiAds(const QJsonObject& answer, int organic, QList<TSerpFeature>& out) {
    TSerpFeature top = Feature(K::AdsTop, 0, 1);
    TSerpFeature bottom = Feature(K::AdsBottom, 0, organic + 1);
    for (const QJsonValue& ad : answer.value(QStringLiteral("ads")).toArray()) {
        TSerpFeature& f = Text(ad, "block_position") == QLatin1String("bottom") ? bottom : top;
        ++f.count;
        AddFeatureText(f, Text(ad, "title"));
    }
    out << top << bottom;
}

void AddReferences(TSerpFeature& f, const QJsonValue& references, const char* key) {
    for (const QJsonValue& ref : references.toArray())
        AddFeatureUrl(f, Text(ref, key));
}

} // namespace

QList<TSerpFeature> ReadSerpApiFeatures(const QJsonObject& answer) {
    const QJsonArray organicResults = answer.value(QStringLiteral("organic_results")).toArray();
    const int organic = int(organicResults.size());
    QList<TSerpFeature> out;
    ReadSerpApiAds(answer, organic, out);

    const QJsonArray boxes = Items(answer.value(QStringLiteral("answer_box")));
    if (!boxes.isEmpty()) {
        const QString link = Text(boxes.first(), "link");
        TSerpFeature f = Feature(link.isEmpty() ? K::QuickAnswer : K::FeaturedSnippet, 1, 1);
        AddFeatureUrl(f, link);
        out << f;
    }
    const QJsonValue overview = answer.value(QStringLiteral("ai_overview"));
    if (overview.isObject()) {
        TSerpFeature f = Feature(K::AiOverview, 1, 1);
        AddReferences(f, overview.toObject().value(QStringLiteral("references")), "link");
        out << f;
    }
    const QJsonArray questions = answer.value(QStringLiteral("related_questions")).toArray();
    TSerpFeature paa = Feature(K::PeopleAlsoAsk, int(questions.size()), 0);
    for (const QJsonValue& q : questions)
        AddFeatureText(paa, Text(q, "question"));
    out << paa;

    const QJsonValue local = answer.value(QStringLiteral("local_results"));
    const QJsonArray places =
        local.isObject() ? local.toObject().value(QStringLiteral("places")).toArray() : local.toArray();
    TSerpFeature pack = Feature(K::LocalPack, int(places.size()), 0);
    for (const QJsonValue& place : places)
        AddFeatureText(pack, Text(place, "title"));
    out << pack;

    for (const auto& [key, kind] :
         {std::pair{"inline_videos", K::Video}, std::pair{"top_stories", K::TopStories},
          std::pair{"shopping_results", K::Shopping}}) {
        const QJsonArray cards = answer.value(QLatin1String(key)).toArray();
        TSerpFeature f = Feature(kind, int(cards.size()), 0);
        for (const QJsonValue& card : cards)
            AddFeatureUrl(f, Text(card, "link"));
        out << f;
    }
    if (!answer.value(QStringLiteral("inline_images")).toArray().isEmpty())
        out << Feature(K::Images, 1, 0);
    const QJsonValue graph = answer.value(QStringLiteral("knowledge_graph"));
    if (graph.isObject()) {
        TSerpFeature f = Feature(K::KnowledgePanel, 1, 0);
        AddFeatureText(f, Text(graph, "title"));
        out << f;
    }
    const QJsonArray related = answer.value(QStringLiteral("related_searches")).toArray();
    TSerpFeature searches = Feature(K::RelatedSearches, int(related.size()), organic + 1);
    for (const QJsonValue& r : related)
        AddFeatureText(searches, Text(r, "query"));
    out << searches;

    for (qsizetype i = 0; i < organicResults.size(); ++i) {
        const QJsonObject result = organicResults[i].toObject();
        const QJsonObject sitelinks = result.value(QStringLiteral("sitelinks")).toObject();
        const int position = result.value(QStringLiteral("position")).toInt(int(i) + 1);
        TSerpFeature f = Feature(K::Sitelinks, 0, position);
        for (const char* part : {"inline", "expanded"}) {
            for (const QJsonValue& link : sitelinks.value(QLatin1String(part)).toArray()) {
                ++f.count;
                AddFeatureUrl(f, Text(link, "link"));
                AddFeatureText(f, Text(link, "title"));
            }
        }
        out << f;
    }
    NormalizeFeatures(out);
    return out;
}

QString SerpApiOverviewPageId(const QJsonObject& answer) {
    const QJsonObject overview = answer.value(QStringLiteral("ai_overview")).toObject();
    const QString pageId = overview.value(QStringLiteral("page_token")).toString();
    if (pageId.isEmpty() || overview.contains(QStringLiteral("text_blocks")) ||
        overview.contains(QStringLiteral("references")))
        return {};
    return pageId;
}

std::optional<TSerpFeature> ReadSerpApiOverview(const QJsonObject& answer) {
    const QJsonValue overview = answer.value(QStringLiteral("ai_overview"));
    if (!overview.isObject())
        return std::nullopt;
    TSerpFeature f = Feature(K::AiOverview, 1, 1);
    AddReferences(f, overview.toObject().value(QStringLiteral("references")), "link");
    return f;
}

// --- DataForSEO ---

namespace {

struct TDfsItem {
    QJsonObject item;
    QString type;
    int rank = 0;
    bool right = false;
};

void ReadDataForSeoItem(const TDfsItem& it, int position, int lastOrganicRank, QList<TSerpFeature>& out) {
    const QJsonObject& item = it.item;
    const QJsonArray inner = item.value(QStringLiteral("items")).toArray();
    const QString& type = it.type;
    if (type == QLatin1String("paid")) {
        const bool below = lastOrganicRank > 0 && it.rank > lastOrganicRank;
        TSerpFeature f = Feature(below ? K::AdsBottom : K::AdsTop, 1, position);
        AddFeatureText(f, item.value(QStringLiteral("title")).toString());
        out << f;
    } else if (type == QLatin1String("featured_snippet")) {
        TSerpFeature f = Feature(K::FeaturedSnippet, 1, position);
        AddFeatureUrl(f, item.value(QStringLiteral("url")).toString());
        out << f;
    } else if (type == QLatin1String("answer_box")) {
        out << Feature(K::QuickAnswer, 1, position);
    } else if (type == QLatin1String("ai_overview")) {
        TSerpFeature f = Feature(K::AiOverview, 1, position);
        AddReferences(f, item.value(QStringLiteral("references")), "url");
        for (const QJsonValue& element : inner)
            AddReferences(f, element.toObject().value(QStringLiteral("references")), "url");
        out << f;
    } else if (type == QLatin1String("people_also_ask")) {
        TSerpFeature f = Feature(K::PeopleAlsoAsk, int(inner.size()), position);
        for (const QJsonValue& q : inner)
            AddFeatureText(f, Text(q, "title"));
        out << f;
    } else if (type == QLatin1String("local_pack")) {
        TSerpFeature f = Feature(K::LocalPack, 1, position);
        AddFeatureText(f, item.value(QStringLiteral("title")).toString());
        out << f;
    } else if (type == QLatin1String("video") || type == QLatin1String("top_stories")) {
        TSerpFeature f =
            Feature(type == QLatin1String("video") ? K::Video : K::TopStories, int(inner.size()), position);
        for (const QJsonValue& card : inner)
            AddFeatureUrl(f, Text(card, "url"));
        out << f;
    } else if (type == QLatin1String("images")) {
        out << Feature(K::Images, 1, position);
    } else if (type == QLatin1String("knowledge_graph")) {
        TSerpFeature f = Feature(K::KnowledgePanel, 1, position);
        AddFeatureText(f, item.value(QStringLiteral("title")).toString());
        out << f;
    } else if (type == QLatin1String("related_searches")) {
        TSerpFeature f = Feature(K::RelatedSearches, int(inner.size()), position);
        for (const QJsonValue& search : inner)
            AddFeatureText(f, search.isString() ? search.toString() : Text(search, "title"));
        out << f;
    } else if (type == QLatin1String("popular_products") || type == QLatin1String("shopping")) {
        TSerpFeature f = Feature(K::Shopping, qMax(1, int(inner.size())), position);
        for (const QJsonValue& card : inner)
            AddFeatureUrl(f, Text(card, "url"));
        out << f;
    }
}

} // namespace

QList<TSerpFeature> ReadDataForSeoFeatures(const QJsonArray& items) {
    std::vector<TDfsItem> list;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("page")).toInt(1) > 1)
            continue;
        list.push_back({item, item.value(QStringLiteral("type")).toString(),
                        item.value(QStringLiteral("rank_absolute")).toInt(),
                        item.value(QStringLiteral("position")).toString() == QLatin1String("right")});
    }
    std::vector<int> organicRanks;
    for (const TDfsItem& it : list)
        if (it.type == QLatin1String("organic"))
            organicRanks.push_back(it.rank);
    std::sort(organicRanks.begin(), organicRanks.end());
    const int lastOrganic = organicRanks.empty() ? 0 : organicRanks.back();
    QList<TSerpFeature> out;
    int organicSeen = 0;
    for (const TDfsItem& it : list) {
        const int before =
            int(std::lower_bound(organicRanks.begin(), organicRanks.end(), it.rank) - organicRanks.begin());
        if (it.type == QLatin1String("organic")) {
            ++organicSeen;
            TSerpFeature f =
                Feature(K::Sitelinks, 0, it.item.value(QStringLiteral("rank_group")).toInt(organicSeen));
            for (const QJsonValue& link : it.item.value(QStringLiteral("links")).toArray()) {
                ++f.count;
                AddFeatureUrl(f, Text(link, "url"));
                AddFeatureText(f, Text(link, "title"));
            }
            out << f;
            continue;
        }
        ReadDataForSeoItem(it, it.right ? 0 : before + 1, lastOrganic, out);
    }
    NormalizeFeatures(out);
    return out;
}
