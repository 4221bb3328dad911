#pragma once

#include "collect/features/SerpFeatures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

// The features in a SerpApi answer (the root object of search.json): ads by their
// block_position, answer_box (with a link a featured snippet, without one a quick answer),
// ai_overview with its references, related_questions, local_results' places, inline_videos,
// top_stories, inline_images, knowledge_graph, related_searches, shopping_results and the
// organic results' sitelinks (inline and expanded). SerpApi does not say where most blocks
// stand: ads stand above or below the results as their block says, answers and AI overviews
// above them, related searches below, the knowledge graph in the side column; the others have
// no position.
QList<TSerpFeature> ReadSerpApiFeatures(const QJsonObject& answer);

// Whether the answer's AI overview is only announced: it holds a page_token and no text or
// references yet, to be asked for with engine=google_ai_overview. That page id, or "".
QString SerpApiOverviewPageId(const QJsonObject& answer);
// The AI overview of an answer of the google_ai_overview engine, or none when it holds none.
std::optional<TSerpFeature> ReadSerpApiOverview(const QJsonObject& answer);

// The features among the items of a DataForSEO "advanced" result (result[0].items): each item's
// type, placed before the organic item that follows it by rank_absolute, an item in the right
// column without a position. Only the first page's items count (an item's "page" above 1 is
// left out). Paid items above the last organic one are ads_top, below it ads_bottom; each
// local_pack item is one place; an organic item's "links" are its sitelinks.
QList<TSerpFeature> ReadDataForSeoFeatures(const QJsonArray& items);
