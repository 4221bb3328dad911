// The HTML document service and the page extraction over arbitrary page text: whatever a
// result site sends must parse, measure and yield its tag pairs without a fault.

#include "FuzzCheck.h"

#include "pages/PageExtraction.h"
#include "pages/PhraseOccurrences.h"
#include "pages/SiteInfo.h"
#include "pages/TextMeasures.h"
#include "platform/html/HtmlDocument.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace {

// The word count written the plain way (replace, then walk), to hold the fast one against.
qint32 ReferenceWords(QString text) {
    text.replace(QStringLiteral(" - "), QStringLiteral("-"));
    qint32 words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (QStringView(u" !,.:;?").contains(c)) {
            inWord = false;
        } else if (!inWord) {
            ++words;
            inWord = true;
        }
    }
    return words;
}

void CheckCounts(const QString& text, qint32 chars, qint32 words) {
    FUZZ_CHECK(chars == text.size());
    FUZZ_CHECK(words == ReferenceWords(text));
}

// The phrase measures written the plain way, on the words PhraseWords gives (no word forms are
// registered here, so a word is its own stem and none is a stop word): non-overlapping
// occurrences from the left, the words equal to one of the phrase's, and all of them present.
void CheckPhrase(const QStringList& phrase, const QString& text) {
    const QStringList words = PhraseWords(text);
    int whole = 0;
    for (qsizetype i = 0; !phrase.isEmpty() && i + phrase.size() <= words.size();) {
        if (std::equal(phrase.begin(), phrase.end(), words.begin() + i)) {
            ++whole;
            i += phrase.size();
        } else {
            ++i;
        }
    }
    int forms = 0;
    for (const QString& word : words)
        forms += phrase.contains(word) ? 1 : 0;
    bool all = !phrase.isEmpty();
    for (const QString& word : phrase)
        all = all && words.contains(word);
    const TPhraseMatcher matcher(phrase.join(u' '));
    const TPhraseMatcher::TCounts counts = matcher.Measure(text);
    FUZZ_CHECK(counts.phrase == whole && matcher.Count(text) == whole);
    FUZZ_CHECK(counts.forms == forms && matcher.FormsCount(text) == forms);
    FUZZ_CHECK(counts.allWords == all && matcher.AllWords(text) == all);
}

// Every element's parent comes before it in document order, so the chain ends at the root;
// no element stands deeper than the markup limits allow, give or take what the parser adds
// by itself (html, body, table sections, reopened formatting elements).
void CheckTree(const THtmlDocument& document) {
    const TMarkupLimits limits;
    std::unordered_map<const THtmlElement*, int> depth;
    for (const THtmlElement* element : document.all()) {
        FUZZ_CHECK(!element->tagName().isEmpty());
        const THtmlElement* parent = element->parentElement();
        FUZZ_CHECK(!parent || depth.count(parent) == 1);
        const int level = parent ? depth[parent] + 1 : 1;
        FUZZ_CHECK(level <= limits.maxTreeDepth());
        depth[element] = level;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    THtmlDocument document;
    document.write(html);
    CheckTree(document);

    // The texts of a bounded number of elements: every element's innerText would be quadratic.
    const auto& all = document.all();
    for (size_t i = 0; i < all.size() && i < 200; ++i) {
        (void)all[i]->innerText();
        (void)all[i]->className();
        (void)all[i]->getAttribute(QStringLiteral("href"));
    }

    TSiteInfo record;
    ExtractPageFields(record, document);
    CheckCounts(record.plaintext, record.plaintext_chars, record.plaintext_words);
    CheckCounts(record.sitetitle, record.sitetitle_chars, record.sitetitle_words);
    CheckCounts(record.sitemeta_keywords, record.sitemeta_keywords_chars, record.sitemeta_keywords_words);
    CheckCounts(record.sitemeta_descr, record.sitemeta_descr_chars, record.sitemeta_descr_words);
    FUZZ_CHECK(!record.metainfo.isEmpty() && record.metainfo.first().name == u"title");
    FUZZ_CHECK(record.metainfo.first().value == record.sitetitle);
    // document.title strips and collapses ASCII white space (only ASCII: an ideographic space
    // at either end stays, as in browsers).
    const QString& title = record.sitetitle;
    FUZZ_CHECK(!title.startsWith(u' ') && !title.endsWith(u' ') && !title.contains(QStringLiteral("  ")));
    FUZZ_CHECK(!title.contains(u'\t') && !title.contains(u'\n') && !title.contains(u'\r') &&
               !title.contains(u'\f'));
    // Meta contents never keep a line break: CR and LF became spaces.
    FUZZ_CHECK(!record.sitemeta_keywords.contains(u'\n') && !record.sitemeta_descr.contains(u'\r'));
    // A phrase of the text's own first words, so that it occurs: the measures read the text in
    // chunks, with a table and a ring of words, and must agree with the plain way.
    const QStringList first =
        PhraseWords(QStringView(record.plaintext).first(qMin(record.plaintext.size(), 200)));
    CheckPhrase(first.mid(0, 2), record.plaintext);
    CheckPhrase(first.mid(0, 1), record.sitetitle);
    return 0;
}
