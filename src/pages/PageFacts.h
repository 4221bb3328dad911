#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

class TSiteInfo;
class THtmlDocument;

// The facts of a page that tell what kind of page it is: its schema.org types, its prices, a
// control that offers to buy, and how new it is. Read in one walk over the parsed document,
// next to the page measures.

// The schema.org types of JSON-LD texts and microdata, and the newest date JSON-LD gives.
struct TSchemaFacts {
    QString types; // unique, sorted, space-separated, without the schema.org prefix
    QDate newest;  // the newest dateModified or datePublished; null when none
};

// Reads `document`'s JSON-LD (the kept text of its ld+json scripts), microdata (itemtype),
// article:modified_time and article:published_time metas, and its buttons, links and form
// controls, into `record`'s schema_types, cart and date_modified; price_count from
// `visibleText` (the page's whole visible text).
void ExtractPageFacts(TSiteInfo& record, const THtmlDocument& document, QStringView visibleText);

// The types and dates of one JSON-LD text (an object, an array of them, "@graph" included).
// Nesting beyond a few dozen levels is not read; a text that is no JSON gives nothing.
void ReadJsonLd(QStringView json, QStringList& types, QDate& newest);
// The same for UTF-8 `json`.
void ReadJsonLd(QByteArrayView json, QStringList& types, QDate& newest);

// The prices in `text`: numbers (digits, one space, no-break space, "." or "," allowed between
// two digits) directly before or after a currency (₽, руб, руб., р., RUB, $, USD, €, EUR, £,
// ₴, грн, ₸, тг) with at most one space between.
int CountPrices(QStringView text);

// Whether `text` (a control's words, value or aria-label) is one of the shop phrases ("в
// корзину", "купить", "add to cart", ...), in any letter case and spacing.
bool IsShopPhrase(QStringView text);

// The date a text starts with ("2024-05-01", "2024-05-01T10:00:00+03:00"); null for any other.
QDate LeadingDate(QStringView text);

// The date of an HTTP Last-Modified header ("Wed, 21 Oct 2015 07:28:00 GMT"); null for any other.
QDate HttpDate(QStringView text);

// `date` as the files write it (YYYY-MM-DD); empty for a null one.
QString FactDate(const QDate& date);
