#pragma once

#include "collect/Engines.h"
#include "collect/features/SerpFeatures.h"

#include <QList>

#include <vector>

class THtmlDocument;
class THtmlElement;

// The organic results of a page as the engine parser's walk found them: each result's link
// element, in position order.
using TOrganicLinks = std::vector<const THtmlElement*>;

// The features of a results page of Google (old and today's markup): blocks are recognised by
// what has lasted across the years (container ids, ARIA headings, data- attributes, the ad and
// place markers), each placed before the organic result that follows it. Touches nothing but
// its arguments; any thread.
QList<TSerpFeature> ReadGoogleFeatures(const THtmlDocument& document, const TOrganicLinks& organic);

// The same for Yandex (the 2019 markup and today's): each item of the results list that is no
// organic result is an advertisement or a wizard ("колдунщик"), named by its data-fast-wzrd or
// data-fast-name; the related queries stand under the list.
QList<TSerpFeature> ReadYandexFeatures(const THtmlDocument& document, const TOrganicLinks& organic);

// The reader of `engine`'s pages.
QList<TSerpFeature> ReadPageFeatures(const THtmlDocument& document, TEngine engine,
                                     const TOrganicLinks& organic);
