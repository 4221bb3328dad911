#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The tag-table name of a snippet highlight row (value: the entry; parent: the result's row).
// No page measure uses it: theirs are "title", the meta names and "H1".."H6". Whatever lists a
// result's tags shows or counts page measures only and leaves these rows out.
inline constexpr QStringView kHighlightTagName = u"highlight";
// The tag-table name of a failed page's reason (value: what its error row says, a status line, a
// time-out, a refused connection, a body that is not text). Shown with the page's pairs.
inline constexpr QStringView kFailureTagName = u"failed";

// One name and value pair found on a result page ("title", a meta name, "H1".."H6").
struct TMetaInfo {
    QString name;
    QString value;
};

// One collected search result with the measures of the page behind it.
// Owned by exactly one party at a time: the engine parser that creates it, then the
// page-analysis task that completes it, then the result store that copies and frees it.
// The RespCode of a result whose page a results-only run did not fetch: it has its snippet and
// no page measures.
inline constexpr qint32 kNotFetchedResponse = -2;

class TSiteInfo final {
public:
    TSiteInfo();

    qint32 num;
    QString sengine;
    QString keyword;
    QString url;
    QString title;
    qint32 title_chars;
    qint32 title_words;
    QString descr;
    qint32 descr_chars;
    qint32 descr_words;
    // The words the engine marked in the result's title and snippet (lower-cased, "ё" as "е",
    // each once); kept as the tag rows named kHighlightTagName.
    QStringList highlights;
    QString sitetitle;
    qint32 sitetitle_chars;
    qint32 sitetitle_words;
    QString sitemeta_keywords;
    qint32 sitemeta_keywords_chars;
    qint32 sitemeta_keywords_words;
    QString sitemeta_descr;
    qint32 sitemeta_descr_chars;
    qint32 sitemeta_descr_words;
    QString plaintext;
    qint32 plaintext_chars;
    qint32 plaintext_words;
    QList<TMetaInfo> metainfo;
    qint32 RespCode;
    // Occurrences of the phrase (`keyword`): the whole phrase in the page title, the meta
    // description, all H1 texts and the visible text; its significant words in any form in the
    // visible text; 1 when every significant word stands in the title in some form.
    qint32 SiteTitle_phrase;
    qint32 sitemeta_descr_phrase;
    qint32 h1_phrase;
    qint32 plaintext_phrase;
    qint32 plaintext_forms;
    qint32 SiteTitle_allwords;
    // The page's term counts, packed by the run's owner on the page's worker thread once the
    // page is measured (IParserHost::PageMeasured), so that the GUI thread only stores them;
    // null when nobody counted them.
    QString termCounts;
    // The region the engine was asked in (a Yandex region code, a Google country, a DataForSEO
    // location); empty when none was set.
    QString region;
    // The page's facts: its schema.org types (JSON-LD and microdata, space-separated, sorted),
    // the prices in its visible text, 1 when a control offers to buy, the newest modification
    // or publication date ("YYYY-MM-DD", empty when none), the body's size after content
    // decoding and the milliseconds from the request to its last byte.
    QString schema_types;
    qint32 price_count = 0;
    qint32 cart = 0;
    QString date_modified;
    qint32 html_bytes = 0;
    qint32 response_ms = 0;
};
