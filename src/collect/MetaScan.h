#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// The attributes of one <meta> tag that the fetch needs, as written in the page (character
// references not decoded).
struct TMetaTag {
    QStringView httpEquiv;
    QStringView content;
    QStringView charset;
};

// A light scan for <meta> tags without building a tree: it runs before the page is decoded
// (charset) and on every fetched page (refresh), so it must be cheap. Comments and the raw
// text of script, style, textarea and title elements are skipped, as a parser would.
// `visit` is called for every meta tag in order until it returns false.
void ScanMetaTags(QStringView html, const std::function<bool(const TMetaTag&)>& visit);
