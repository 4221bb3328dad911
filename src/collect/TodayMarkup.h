#pragma once

#include "collect/sources/SerpItem.h"

#include <QList>

#include <vector>

class THtmlDocument;
class THtmlElement;

// The result-page markup the engines use today, for pages a browser rendered and result
// pages a user saved. The engine parsers walk a page with these when the walk of their own
// markup finds no result on it. Results come in document order; advertisements and links
// that lead nowhere outside the engine take no position.

// Google 2022-2026: an A with an H3 inside it (on a page without such links, an ARIA level-3
// heading: the mobile markup), within the
// results area (#rso, else #search, else #main, else the whole page), outside the ad blocks
// (#tads, #tadsb, #bottomads). The title is the heading's text; "/url?q=" and "/url?url="
// redirects are unwrapped; the snippet is the result block's "VwiC3b" element (the
// no-JavaScript page's "s3v9rd" one), the block being the largest part of the page around the
// link that holds no other result.
// `links`, when given, gets each result's link element, in the same order.
QList<TSerpItem> WalkGoogleToday(const THtmlDocument& document,
                                 std::vector<const THtmlElement*>* links = nullptr);

// Yandex 2022-2025: LI elements of class "serp-item" holding an "Organic" block, the link an
// A of class "OrganicTitle-Link" (the title is its H2's text), the snippet the
// "OrganicTextContentSpan" span. Items marked as advertisements ("Реклама" label,
// data-fast-name="direct", links through the advertising click server) are skipped.
QList<TSerpItem> WalkYandexToday(const THtmlDocument& document,
                                 std::vector<const THtmlElement*>* links = nullptr);

// Whether `element` stands in one of Google's ad blocks (#tads, #tadsb, #bottomads).
bool InGoogleAdBlock(const THtmlElement& element);

// A Google redirect link ("/url?q=TARGET&..." or "/url?url=TARGET&...", relative or on a
// Google host) gives its target; any other link is returned unchanged.
QString UnwrapGoogleRedirect(const QString& href);
