#include "run/ResultFields.h"

#include "pages/SiteInfo.h"
#include "platform/tables/MemTable.h"

namespace {

// The stored texts lose line feeds, carriage returns and spaces at both ends; tabs and
// everything inside stay.
QString TrimField(const QString& text) {
    const auto strip = [](QChar c) { return c == u'\n' || c == u'\r' || c == u' '; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && strip(text[begin]))
        ++begin;
    while (end > begin && strip(text[end - 1]))
        --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}

// Builds a row in kResultFields order; the count check below keeps the two in step.
template <typename... Values> QVariantList Row(Values&&... values) {
    static_assert(sizeof...(Values) == kResultFieldCount, "one value per result field");
    return {QVariant(std::forward<Values>(values))...};
}

} // namespace

QString ResultFieldName(TResultField field) {
    return QString::fromUtf16(kResultFields[static_cast<size_t>(field)].name);
}

void AddResultFields(TMemTable& table) {
    for (const TResultFieldDef& def : kResultFields) {
        table.AddField(QString::fromUtf16(def.name), def.isText ? TFieldType::String : TFieldType::Integer,
                       def.size);
    }
}

QVariantList ResultRow(const TSiteInfo& r) {
    return Row(r.num, TrimField(r.sengine), r.RespCode, r.keyword, TrimField(r.url), TrimField(r.title),
               r.title_chars, r.title_words, TrimField(r.descr), r.descr_chars, r.descr_words,
               TrimField(r.sitetitle), r.sitetitle_chars, r.sitetitle_words, TrimField(r.sitemeta_keywords),
               r.sitemeta_keywords_chars, r.sitemeta_keywords_words, TrimField(r.sitemeta_descr),
               r.sitemeta_descr_chars, r.sitemeta_descr_words, r.plaintext, r.plaintext_chars,
               r.plaintext_words, r.SiteTitle_phrase, r.sitemeta_descr_phrase, r.h1_phrase,
               r.plaintext_phrase, r.plaintext_forms, r.SiteTitle_allwords);
}

int AveragedIndexOf(TResultField field) {
    for (int i = 0; i < kAveragedFieldCount; ++i) {
        if (kAveragedFields[static_cast<size_t>(i)] == field)
            return i;
    }
    return -1;
}
