#pragma once

#include <QString>
#include <QVariantList>

#include <array>

class TMemTable;
class TSiteInfo;

// The fields of the result table, in table order. The table is built from kResultFields, so a
// field's index in the table is its value here (the automatic "RecId" is not a field).
enum class TResultField : int {
    Num,
    Engine,
    RespCode,
    Keyword,
    Url,
    Title,
    TitleChars,
    TitleWords,
    Description,
    DescriptionChars,
    DescriptionWords,
    SiteTitle,
    SiteTitleChars,
    SiteTitleWords,
    MetaKeyword,
    MetaKeywordChars,
    MetaKeywordWords,
    MetaDescr,
    MetaDescrChars,
    MetaDescrWords,
    Content,
    ContentChars,
    ContentWords,
    SiteTitlePhrase,
    MetaDescrPhrase,
    H1Phrase,
    ContentPhrase,
    ContentForms,
    SiteTitleAllWords,
    Region,
    SchemaTypes,
    PriceCount,
    Cart,
    DateModified,
    HtmlBytes,
    ResponseMs,
    Count
};

inline constexpr int kResultFieldCount = static_cast<int>(TResultField::Count);

// The table's column index of a field.
constexpr int FieldIndexOf(TResultField field) {
    return static_cast<int>(field);
}

// Name, type and maximum text length (0: unlimited) of one field. The names are the ones users
// see in the export's header and the view's captions fall back to.
struct TResultFieldDef {
    const char16_t* name;
    bool isText;
    int size;
};

inline constexpr std::array<TResultFieldDef, kResultFieldCount> kResultFields = {{
    {u"num", false, 0},
    {u"engine", true, 20},
    {u"respcode", false, 0},
    {u"keyword", true, 255},
    {u"url", true, 2048},
    {u"title", true, 512},
    {u"title_chars", false, 0},
    {u"title_words", false, 0},
    {u"description", true, 1024},
    {u"description_chars", false, 0},
    {u"description_words", false, 0},
    {u"SiteTitle", true, 512},
    {u"SiteTitle_chars", false, 0},
    {u"SiteTitle_words", false, 0},
    {u"sitemeta_keyword", true, 512},
    {u"sitemeta_keyword_chars", false, 0},
    {u"sitemeta_keyword_words", false, 0},
    {u"sitemeta_descr", true, 512},
    {u"sitemeta_descr_chars", false, 0},
    {u"sitemeta_descr_words", false, 0},
    {u"plaintext", true, 0},
    {u"plaintext_chars", false, 0},
    {u"plaintext_words", false, 0},
    {u"SiteTitle_phrase", false, 0},
    {u"sitemeta_descr_phrase", false, 0},
    {u"h1_phrase", false, 0},
    {u"plaintext_phrase", false, 0},
    {u"plaintext_forms", false, 0},
    {u"SiteTitle_allwords", false, 0},
    {u"region", true, 255},
    {u"schema_types", true, 1024},
    {u"price_count", false, 0},
    {u"cart", false, 0},
    {u"date_modified", true, 10},
    {u"html_bytes", false, 0},
    {u"response_ms", false, 0},
}};

// The fields of the first schema of the run history; the later ones came with the phrase
// measures and are added to a stored database by a migration.
inline constexpr int kFirstSchemaFieldCount = static_cast<int>(TResultField::SiteTitlePhrase);
// The fields up to the phrase measures (schema 3); the region and the page's facts came later.
inline constexpr int kPhraseMeasuresFieldCount = static_cast<int>(TResultField::Region);

QString ResultFieldName(TResultField field);

// The group of result row `row`: its engine, with its region (EngineGroupName) when the table's
// rows of that engine are grouped by region. The view's groups, the averages and the briefs are
// per group, so a run that asks an engine in one region reads as one without regions.
QString EngineGroupOf(const TMemTable& table, int row);
// The engines whose rows `table` groups by region (a run asks them in several regions): kept on
// the table until set again. A table without the mark groups by engine alone.
void SetRegionGroupedEngines(TMemTable& table, const QStringList& engines);
// The same from the table's own rows: every engine with rows of two regions or more (a stored run).
void MarkRegionGroupedEngines(TMemTable& table);

// Adds every field to an empty table, in table order.
void AddResultFields(TMemTable& table);

// One table row from a record, in field order. Texts lose line feeds, carriage returns and
// spaces at both ends (tabs and everything inside stay); the page text is stored whole.
QVariantList ResultRow(const TSiteInfo& record);

// A text field of `record` as ResultRow gives it and the table keeps it (cut to the field's
// size), as a view of the record's own text.
QStringView StoredFieldText(const TSiteInfo& record, TResultField field);

// The counts that the view and the export average, in table order: the twelve text counts and
// the six phrase measures.
inline constexpr int kAveragedFieldCount = 18;
inline constexpr std::array<TResultField, kAveragedFieldCount> kAveragedFields = {
    TResultField::TitleChars,       TResultField::TitleWords,       TResultField::DescriptionChars,
    TResultField::DescriptionWords, TResultField::SiteTitleChars,   TResultField::SiteTitleWords,
    TResultField::MetaKeywordChars, TResultField::MetaKeywordWords, TResultField::MetaDescrChars,
    TResultField::MetaDescrWords,   TResultField::ContentChars,     TResultField::ContentWords,
    TResultField::SiteTitlePhrase,  TResultField::MetaDescrPhrase,  TResultField::H1Phrase,
    TResultField::ContentPhrase,    TResultField::ContentForms,     TResultField::SiteTitleAllWords,
};

// Position of `field` in kAveragedFields, -1 for a field without an average.
int AveragedIndexOf(TResultField field);
