// The terms a run keeps of each page, counted over arbitrary texts: whatever a page's title,
// description, headings and visible text hold, the counter must read them without a fault, and
// what it packs must unpack to what it counted.

#include "FuzzCheck.h"

#include "analysis/TermCounter.h"
#include "analysis/Terms.h"
#include "analysis/TermsCodec.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// The occurrences a term's forms add up to, and its zones.
void CheckTotals(const QHash<QString, TTermCounts>& terms) {
    for (const TTermCounts& counts : terms) {
        qint64 forms = 0;
        for (const TTermForm& form : counts.forms) {
            FUZZ_CHECK(form.count > 0 && !form.form.isEmpty());
            forms += form.count;
        }
        qint64 zones = 0;
        for (const int n : counts.zones) {
            FUZZ_CHECK(n >= 0);
            zones += n;
        }
        FUZZ_CHECK(zones > 0 && forms == zones);
    }
}

// A page's texts, split at NUL: title, description, the headings (one a line), the visible text.
TPageTexts TextsOf(const QString& page) {
    const QStringList parts = page.split(QChar(0));
    TPageTexts texts;
    texts.title = parts.value(0);
    texts.description = parts.value(1);
    texts.headings = parts.value(2).split(u'\n', Qt::SkipEmptyParts);
    texts.text = parts.mid(3).join(u' ');
    return texts;
}

} // namespace

// The input is pages split at U+0001: the pages before the last are counted first, so that the
// program knows some of the last one's forms before it is counted (as on a run's later pages);
// the checks are made on the last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList pages = input.split(QChar(1));
    for (qsizetype i = 0; i + 1 < pages.size(); ++i)
        (void)PageTermsOf(TextsOf(pages[i]));
    const TPageTexts texts = TextsOf(pages.last());

    TTermCounter counter;
    counter.Count(texts.title, TTermZone::Title);
    counter.Count(texts.description, TTermZone::Description);
    for (const QString& heading : texts.headings)
        counter.Count(heading, TTermZone::Headings);
    counter.Count(texts.text, TTermZone::Text);
    counter.Finish();
    const TPageTerms terms = counter.Terms();
    CheckTotals(terms.words);
    CheckTotals(terms.bigrams);

    // Every pair joins two single terms of the page.
    for (auto it = terms.bigrams.constBegin(); it != terms.bigrams.constEnd(); ++it) {
        const qsizetype space = it.key().indexOf(u' ');
        FUZZ_CHECK(space > 0);
        FUZZ_CHECK(terms.words.contains(it.key().first(space)) &&
                   terms.words.contains(it.key().sliced(space + 1)));
    }
    // The visible text's tokens, read on their own, are the occurrences counted in its zone.
    qint64 inText = 0;
    for (const TTermCounts& counts : terms.words)
        inText += counts.In(TTermZone::Text);
    FUZZ_CHECK(inText == qint64(TermTokens(texts.text).size()));

    // What the intake keeps unpacks to what was counted, and the same terms pack alike.
    const QString packed = PackCountedTerms(counter);
    const std::optional<TPageTerms> back = UnpackPageTerms(packed);
    FUZZ_CHECK(back && *back == terms);
    FUZZ_CHECK(PageTermsOf(texts) == terms);
    return 0;
}
