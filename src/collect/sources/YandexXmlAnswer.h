#pragma once

#include "collect/sources/SerpItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The Yandex XML answer ("yandexsearch"), spoken by the Yandex Cloud search API (inside
// rawData) and by the resellers of the xml source, for Google results too.
struct TYandexXmlAnswer {
    // Not well-formed XML, or no "yandexsearch" root: what the reader reported.
    QString malformed;
    // The response's error element: its code (0 when there is none) and message.
    int errorCode = 0;
    QString errorText;
    // The documents in answer order: url, title and passages (or the headline when there is
    // no passage), with <hlword> and any other markup flattened to text; the <hlword> texts
    // of the title and of that snippet text are the item's highlights.
    QList<TSerpItem> items;
};

TYandexXmlAnswer ParseYandexXml(const QByteArray& xml);

// Error 15: the engine found nothing, which is a phrase without results, not a failure.
constexpr int YandexXmlNothingFound = 15;
