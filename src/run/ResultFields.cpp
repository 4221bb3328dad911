#include "run/ResultFields.h"

#include "collect/Engines.h"
#include "pages/SiteInfo.h"
#include "platform/tables/MemTable.h"

#include <QHash>

namespace {

// The stored texts lose line feeds, carriage returns and spaces at both ends; tabs and
// everything inside stay.
QStringView TrimmedField(QStringView text) {
    const auto strip = [](QChar c) { return c == u'\n' || c == u'\r' || c == u' '; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && strip(text[begin]))
        ++begin;
    while (end > begin && strip(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString TrimField(const QString& text) {
    const QStringView trimmed = TrimmedField(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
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

namespace {

// The table's dynamic property that holds the region-grouped engines.
constexpr char kRegionGroupedEngines[] = "pkRegionGroupedEngines";

} // namespace

QString EngineGroupOf(const TMemTable& table, int row) {
    const QString engine = table.TextValue(row, FieldIndexOf(TResultField::Engine));
    const QVariant grouped = table.property(kRegionGroupedEngines);
    if (!grouped.isValid() || !grouped.toStringList().contains(engine))
        return engine;
    return EngineGroupName(engine, table.TextValue(row, FieldIndexOf(TResultField::Region)));
}

void SetRegionGroupedEngines(TMemTable& table, const QStringList& engines) {
    table.setProperty(kRegionGroupedEngines, engines.isEmpty() ? QVariant() : QVariant(engines));
}

void MarkRegionGroupedEngines(TMemTable& table) {
    QHash<QString, QString> firstRegion;
    QStringList grouped;
    const int engineField = FieldIndexOf(TResultField::Engine);
    const int regionField = FieldIndexOf(TResultField::Region);
    for (int row = 0; table.Active() && row < table.RecordCount(); ++row) {
        const QString engine = table.TextValue(row, engineField);
        const QString region = table.TextValue(row, regionField);
        const auto first = firstRegion.constFind(engine);
        if (first == firstRegion.constEnd())
            firstRegion.insert(engine, region);
        else if (*first != region && !grouped.contains(engine))
            grouped.append(engine);
    }
    SetRegionGroupedEngines(table, grouped);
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
               r.plaintext_phrase, r.plaintext_forms, r.SiteTitle_allwords, TrimField(r.region),
               r.schema_types, r.price_count, r.cart, r.date_modified, r.html_bytes, r.response_ms);
}

int AveragedIndexOf(TResultField field) {
    for (int i = 0; i < kAveragedFieldCount; ++i) {
        if (kAveragedFields[static_cast<size_t>(i)] == field)
            return i;
    }
    return -1;
}

QStringView StoredFieldText(const TSiteInfo& record, TResultField field) {
    QStringView text;
    switch (field) {
    case TResultField::SiteTitle:
        text = TrimmedField(record.sitetitle);
        break;
    case TResultField::MetaDescr:
        text = TrimmedField(record.sitemeta_descr);
        break;
    case TResultField::Content:
        text = record.plaintext; // stored whole
        break;
    default:
        Q_ASSERT_X(false, "StoredFieldText", "a field the terms do not read");
        return {};
    }
    const int size = kResultFields[static_cast<size_t>(field)].size;
    return size > 0 && text.size() > size ? text.first(size) : text;
}
