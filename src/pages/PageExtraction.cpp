#include "pages/PageExtraction.h"

#include "pages/PageFacts.h"
#include "pages/PhraseOccurrences.h"
#include "pages/SiteInfo.h"
#include "pages/TextMeasures.h"
#include "platform/html/HtmlDocument.h"

namespace {

// The first `maxChars` code units of `text`, one fewer when the cut would split a surrogate
// pair. A shorter text is returned as it is; a longer one is copied, so its buffer goes.
QString KeptText(const QString& text, qsizetype maxChars) {
    if (text.size() <= maxChars)
        return text;
    qsizetype keep = maxChars;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}

// The contents of the meta elements named `metaName` (any letter case), each preceded by a
// space, with CR and LF turned into spaces; adds one tag pair per element.
QString GetMetaContent(const QString& metaName, const std::vector<const THtmlElement*>& metas,
                       QList<TMetaInfo>& pairs, qsizetype maxChars) {
    QString result;
    for (const THtmlElement* meta : metas) {
        const QString name = meta->name();
        if (name.compare(metaName, Qt::CaseInsensitive) != 0)
            continue;
        QString content = meta->content();
        content.replace(QLatin1Char('\n'), QLatin1Char(' '));
        content.replace(QLatin1Char('\r'), QLatin1Char(' '));
        pairs.append({name, KeptText(content, maxChars)});
        result += QLatin1Char(' ') + content;
    }
    return result;
}

// One tag pair per heading of level `tag` with non-empty text, in document order.
// `whole` (may be null) receives each whole text, before the cap.
void GetTagTexts(const QString& tag, const std::vector<const THtmlElement*>& headings,
                 QList<TMetaInfo>& pairs, qsizetype maxChars, QStringList* whole) {
    for (const THtmlElement* heading : headings) {
        if (heading->tagName().compare(tag, Qt::CaseInsensitive) != 0)
            continue;
        const QString text = heading->innerText();
        if (text.isEmpty())
            continue;
        if (whole)
            whole->append(text);
        pairs.append({tag, KeptText(text, maxChars)});
    }
}

} // namespace

void ExtractPageFields(TSiteInfo& record, const THtmlDocument& document, qsizetype maxTextChars) {
    const qsizetype maxChars = maxTextChars > 0 ? maxTextChars : SettingsKeys::MaxTextChars.defaultValue;
    QList<TMetaInfo> pairs;
    record.sitetitle = document.title();
    const THtmlElement* body = document.body();
    record.plaintext = body ? body->innerText() : QString();
    CalcCharsWords(record.plaintext, record.plaintext_chars, record.plaintext_words);
    // The phrase measures see the whole texts, as the counts do.
    const TPhraseMatcher phrase(record.keyword);
    const TPhraseMatcher::TCounts inText = phrase.Measure(record.plaintext);
    record.plaintext_phrase = inText.phrase;
    record.plaintext_forms = inText.forms;
    const TPhraseMatcher::TCounts inTitle = phrase.Measure(record.sitetitle);
    record.SiteTitle_phrase = inTitle.phrase;
    record.SiteTitle_allwords = inTitle.allWords ? 1 : 0;
    ExtractPageFacts(record, document, record.plaintext);
    record.plaintext = KeptText(record.plaintext, maxChars);
    CalcCharsWords(record.sitetitle, record.sitetitle_chars, record.sitetitle_words);
    record.sitetitle = KeptText(record.sitetitle, maxChars);
    pairs.append({QStringLiteral("title"), record.sitetitle});

    const auto metas = document.tags(QStringLiteral("meta"));
    record.sitemeta_keywords = GetMetaContent(QStringLiteral("keywords"), metas, pairs, maxChars);
    CalcCharsWords(record.sitemeta_keywords, record.sitemeta_keywords_chars, record.sitemeta_keywords_words);
    record.sitemeta_keywords = KeptText(record.sitemeta_keywords, maxChars);
    record.sitemeta_descr = GetMetaContent(QStringLiteral("description"), metas, pairs, maxChars);
    CalcCharsWords(record.sitemeta_descr, record.sitemeta_descr_chars, record.sitemeta_descr_words);
    record.sitemeta_descr_phrase = phrase.Count(record.sitemeta_descr);
    record.sitemeta_descr = KeptText(record.sitemeta_descr, maxChars);

    static const QString kHeadings[] = {QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                                        QStringLiteral("H4"), QStringLiteral("H5"), QStringLiteral("H6")};
    QStringList h1Texts;
    for (const QString& tag : kHeadings)
        GetTagTexts(tag, document.tags(tag), pairs, maxChars, tag == kHeadings[0] ? &h1Texts : nullptr);
    // Each heading on its own, so that no occurrence runs from one into the next.
    record.h1_phrase = 0;
    for (const QString& text : h1Texts)
        record.h1_phrase += phrase.Count(text);
    record.metainfo = std::move(pairs);
}

void ExtractPageFields(TSiteInfo& record, const QString& html, qsizetype maxTextChars) {
    THtmlDocument document;
    document.write(html, TMarkupLimits::PageAnalysis());
    ExtractPageFields(record, document, maxTextChars);
}
