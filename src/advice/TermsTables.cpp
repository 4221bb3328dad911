#include "advice/TermsTables.h"

#include "advice/PhraseOrder.h"
#include "advice/RunTermCounts.h"
#include "collect/Engines.h"
#include "pages/SiteInfo.h"
#include "platform/log/LogData.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

bool IsHeadingTag(QStringView name) {
    return name.size() == 2 && (name[0] == u'H' || name[0] == u'h') && name[1] >= u'1' && name[1] <= u'6';
}

namespace {

// The tags of one result row that the terms read.
struct TRowTags {
    QStringList headings;
    QStringList highlights;
};

} // namespace

TPageTexts PageTextsOf(const TSiteInfo& record) {
    TPageTexts texts;
    texts.title = record.sitetitle;
    texts.description = record.sitemeta_descr;
    texts.text = record.plaintext;
    for (const TMetaInfo& tag : record.metainfo) {
        if (IsHeadingTag(tag.name))
            texts.headings.append(tag.value);
    }
    return texts;
}

std::shared_ptr<const TPageTerms> MyPageTermsOf(const TSiteInfo& record) {
    return std::make_shared<const TPageTerms>(CountPageTerms(PageTextsOf(record), record.url));
}

TPageTerms CountPageTerms(const TPageTexts& texts, const QString& url) {
    bool reachedBound = false;
    TPageTerms terms = PageTermsOf(texts, &reachedBound);
    if (reachedBound)
        LogTermsBounded(url);
    return terms;
}

void LogTermsBounded(const QString& url) {
    SendToLog(lmtWarning,
              QCoreApplication::translate("Terms", "Terms of the top: the page %1 has more distinct words "
                                                   "than are counted; its first %2 word forms and %3 "
                                                   "pairs of words are counted")
                  .arg(url)
                  .arg(kMaxPageTermForms)
                  .arg(kMaxPageTermPairs));
}

TTermsSettings TermsSettingsFromConfig(QStringList* problems) {
    return ParseTermsSettings(ReadSetting(SettingsKeys::TermsMinShare),
                              ReadSetting(SettingsKeys::TermsMaxTerms), problems);
}

namespace {

// The heading and highlight rows of the tag table that belong to the result rows the terms
// read, as (result row, tag row) pairs in that order: a row's tags are found by a binary search
// and no tag's text is read before its row is.
using TTagIndex = std::vector<std::pair<int, int>>;

TTagIndex TermTagIndex(const TMemTable& tagTable, const std::vector<char>& wanted) {
    TTagIndex index;
    if (!tagTable.Active())
        return index;
    const int nameField = tagTable.FieldByName(QStringLiteral("name"));
    const int parentField = tagTable.FieldByName(QStringLiteral("parentid"));
    const int rowCount = int(wanted.size());
    for (int row = 0; row < tagTable.RecordCount(); ++row) {
        const int parent = tagTable.IntValue(row, parentField) - 1;
        if (parent < 0 || parent >= rowCount || wanted[size_t(parent)] != 2)
            continue;
        const QString name = tagTable.TextValue(row, nameField);
        if (IsHeadingTag(name) || name == kHighlightTag)
            index.emplace_back(parent, row);
    }
    // A run's tags follow their result row already; a stored run's may not.
    if (!std::is_sorted(index.begin(), index.end()))
        std::sort(index.begin(), index.end());
    return index;
}

// Whether the tag table's rows follow the order of their parent rows, as a run adds them (and
// a stored run loads them): then a row's tags are found by a binary search, with no index.
bool TagsInParentOrder(const TMemTable& tagTable) {
    if (!tagTable.Active())
        return true;
    const int parentField = tagTable.FieldByName(QStringLiteral("parentid"));
    for (int tag = 1; tag < tagTable.RecordCount(); ++tag) {
        if (tagTable.IntValue(tag, parentField) < tagTable.IntValue(tag - 1, parentField))
            return false;
    }
    return true;
}

// The tag rows of result row `row` when the tag table is in the order of its parent rows (a
// live run's): found by a binary search on parentid, heading and highlight rows only.
TTagIndex OrderedTagRowsOf(const TMemTable& tagTable, int row) {
    TTagIndex rows;
    if (!tagTable.Active())
        return rows;
    const int parentField = tagTable.FieldByName(QStringLiteral("parentid"));
    const int nameField = tagTable.FieldByName(QStringLiteral("name"));
    const qint32 recId = TMemTable::RecIdOf(row);
    int low = 0;
    int high = tagTable.RecordCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (tagTable.IntValue(middle, parentField) < recId)
            low = middle + 1;
        else
            high = middle;
    }
    for (int tag = low; tag < tagTable.RecordCount() && tagTable.IntValue(tag, parentField) == recId; ++tag) {
        const QString name = tagTable.TextValue(tag, nameField);
        if (IsHeadingTag(name) || name == kHighlightTag)
            rows.emplace_back(row, tag);
    }
    return rows;
}

// The highlights of result row `row`, and its headings when `withHeadings`, in tag table order;
// its tag rows from `index`, or found in the ordered tag table when `index` is null.
TRowTags RowTagsOf(const TMemTable& tagTable, const TTagIndex* index, int row, bool withHeadings) {
    TRowTags tags;
    const TTagIndex own = index ? TTagIndex() : OrderedTagRowsOf(tagTable, row);
    const TTagIndex& from = index ? *index : own;
    const auto [first, last] =
        std::equal_range(from.begin(), from.end(), std::pair{row, 0},
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    if (first == last)
        return tags;
    const int nameField = tagTable.FieldByName(QStringLiteral("name"));
    const int valueField = tagTable.FieldByName(QStringLiteral("value"));
    for (auto it = first; it != last; ++it) {
        const QString name = tagTable.TextValue(it->second, nameField);
        if (name == kHighlightTag)
            tags.highlights.append(tagTable.TextValue(it->second, valueField));
        else if (withHeadings)
            tags.headings.append(tagTable.TextValue(it->second, valueField));
    }
    return tags;
}

} // namespace

QList<TTerms> RunTerms(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                       const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                       const TBriefSettings& brief, const TTermsSettings& settings, bool onlyListedPhrases,
                       const TRunTermCounts* counts) {
    QList<TTerms> result;
    ForEachRunTerms(mainTable, tagTable, phrases, myPages, leftOut, brief, settings, onlyListedPhrases,
                    counts, [&result](TTerms&& terms) { result.append(std::move(terms)); });
    return result;
}

void ForEachRunTerms(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                     const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                     const TBriefSettings& brief, const TTermsSettings& settings, bool onlyListedPhrases,
                     const TRunTermCounts* counts, const TTermsSink& sink) {
    if (!mainTable.Active())
        return;
    const int rowCount = mainTable.RecordCount();
    const int numField = FieldIndexOf(TResultField::Num);
    const int respField = FieldIndexOf(TResultField::RespCode);
    const int keywordField = FieldIndexOf(TResultField::Keyword);
    const QSet<QString> listed(phrases.begin(), phrases.end());
    TPhraseOrder order(phrases);
    // Only rows within the depth and not left out are read further; their pages' terms only
    // when the fetch succeeded, their snippets' highlights either way.
    std::vector<char> wanted(size_t(rowCount), 0);
    const auto want = [&](int row) {
        const int position = mainTable.IntValue(row, numField);
        wanted[size_t(row)] =
            position >= 1 && position <= brief.depth && !leftOut.contains(TMemTable::RecIdOf(row)) ? 2 : 1;
    };
    QHash<QString, std::vector<int>> rowsOf;
    // A live run's rows of the listed phrases come from the counts' notes, and their tags by
    // a binary search: a refresh of one phrase reads neither every row nor every tag.
    bool noted = onlyListedPhrases && counts;
    for (const QString& phrase : order.List()) {
        const std::vector<int>* rows = noted ? counts->RowsOfPhrase(phrase, rowCount) : nullptr;
        noted = rows != nullptr;
        if (!noted)
            break;
        rowsOf.insert(phrase, *rows);
        for (const int row : *rows)
            want(row);
    }
    if (!noted) {
        rowsOf.clear();
        std::fill(wanted.begin(), wanted.end(), 0);
        for (int row = 0; row < rowCount; ++row) {
            const QString keyword = mainTable.TextValue(row, keywordField);
            if (onlyListedPhrases && !listed.contains(keyword))
                continue;
            want(row);
            order.Add(keyword);
            rowsOf[keyword].push_back(row);
        }
    }
    // An index of the tags costs 8 bytes a tag (some 30 MB for a run of 200,000 pages), so
    // it is built only for a table out of order.
    const bool searchTags = noted || TagsInParentOrder(tagTable);
    const TTagIndex tagIndex = searchTags ? TTagIndex() : TermTagIndex(tagTable, wanted);
    // One phrase at a time, so that only its pages' terms are in memory at once.
    for (const QString& keyword : order.List()) {
        const auto rows = rowsOf.constFind(keyword);
        if (rows == rowsOf.constEnd())
            continue;
        // Engines in the view's order ("Яндекс" before "Google"), as the briefs have them.
        std::map<QString, std::vector<TTermsPage>, std::greater<>> pages;
        QHash<QString, QString> regionOf; // of each engine group
        // The pages whose texts are counted here, on the pool's threads once all are read.
        struct TToCount {
            std::vector<TTermsPage>* list;
            size_t index;
            TPageTexts texts;
            TPageTerms terms;
        };
        std::vector<TToCount> toCount;
        for (const int row : *rows) {
            const QString group = EngineGroupOf(mainTable, row);
            std::vector<TTermsPage>& list = pages[group];
            if (!regionOf.contains(group))
                regionOf.insert(group, mainTable.TextValue(row, FieldIndexOf(TResultField::Region)));
            TTermsPage& page = list.emplace_back();
            page.page.position = mainTable.IntValue(row, numField);
            page.page.failed = IsFailedResponse(mainTable.IntValue(row, respField));
            page.page.leftOut = wanted[size_t(row)] != 2 && leftOut.contains(TMemTable::RecIdOf(row));
            if (wanted[size_t(row)] != 2)
                continue; // out of the set and without a snippet that counts
            if (!brief.excludeDomains.isEmpty())
                page.page.url = mainTable.TextValue(row, FieldIndexOf(TResultField::Url));
            // The terms kept at intake, if any: then only the highlights are read of the tags.
            std::optional<TPageTerms> kept =
                counts && !page.page.failed ? counts->Of(row) : std::optional<TPageTerms>();
            TRowTags rowTags =
                RowTagsOf(tagTable, searchTags ? nullptr : &tagIndex, row, !page.page.failed && !kept);
            page.highlights = std::move(rowTags.highlights);
            if (page.page.failed)
                continue;
            if (kept) {
                page.terms = std::move(*kept);
                continue;
            }
            TPageTexts texts;
            texts.title = mainTable.TextValue(row, FieldIndexOf(TResultField::SiteTitle));
            texts.description = mainTable.TextValue(row, FieldIndexOf(TResultField::MetaDescr));
            texts.headings = std::move(rowTags.headings);
            texts.text = mainTable.TextValue(row, FieldIndexOf(TResultField::Content));
            toCount.push_back({&list, list.size() - 1, std::move(texts), {}});
        }
        // A stored run keeps no counts: counting its texts is most of an export's time.
        QtConcurrent::blockingMap(toCount, [](TToCount& page) { page.terms = PageTermsOf(page.texts); });
        for (TToCount& page : toCount)
            (*page.list)[page.index].terms = std::move(page.terms);
        const auto mine = myPages.constFind(keyword);
        const TPageTerms* mineTerms =
            mine != myPages.constEnd() && !mine->failed && mine->terms ? mine->terms.get() : nullptr;
        for (const auto& [engine, list] : pages) {
            TTerms terms = MakeTerms(keyword, engine, list, mineTerms, brief, settings);
            terms.region = regionOf.value(engine);
            sink(std::move(terms));
        }
    }
}

QString FormatShare(double share) {
    return QString::number(share, 'f', 2);
}

QStringList TermColumnNames() {
    return {QStringLiteral("keyword"),     QStringLiteral("engine"),    QStringLiteral("term"),
            QStringLiteral("forms"),       QStringLiteral("pages"),     QStringLiteral("share"),
            QStringLiteral("total"),       QStringLiteral("q1"),        QStringLiteral("median"),
            QStringLiteral("q3"),          QStringLiteral("in_titles"), QStringLiteral("in_headings"),
            QStringLiteral("highlighted"), QStringLiteral("my"),        QStringLiteral("verdict"),
            QStringLiteral("region")};
}

QStringList TermRowCells(const TTerms& set, const TTermRow& row) {
    // The files keep the engine's column as it was and give the region a column at the end.
    return {set.keyword,
            EngineOfGroup(set.engine).toString(),
            row.term,
            row.forms.join(QStringLiteral(", ")),
            QString::number(row.pages),
            FormatShare(row.share),
            QString::number(row.total),
            FormatFigure(row.q1),
            FormatFigure(row.median),
            FormatFigure(row.q3),
            QString::number(row.inTitles),
            QString::number(row.inHeadings),
            QString::number(row.highlighted),
            row.my ? QString::number(*row.my) : QString(),
            TermVerdictName(row.verdict),
            set.region};
}

QList<QStringList> TermRows(const QList<TTerms>& terms) {
    QList<QStringList> rows{TermColumnNames()};
    for (const TTerms& set : terms) {
        for (const TTermRow& row : set.rows)
            rows.append(TermRowCells(set, row));
    }
    return rows;
}

namespace {

// `text` as a JSON string, quotes included.
void AppendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uchar(c) < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[uchar(c) >> 4];
            out += "0123456789abcdef"[uchar(c) & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// One kind of a page's terms as {"key": [title, description, headings, text, {form: count}]}.
void AppendCountsJson(QByteArray& out, const QHash<QString, TTermCounts>& counts) {
    out += '{';
    bool first = true;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (!first)
            out += ',';
        first = false;
        AppendJsonString(out, it.key());
        out += ":[";
        for (const int n : it->zones) {
            out += QByteArray::number(n);
            out += ',';
        }
        out += '{';
        for (size_t f = 0; f < it->forms.size(); ++f) {
            if (f > 0)
                out += ',';
            AppendJsonString(out, it->forms[f].form);
            out += ':';
            out += QByteArray::number(it->forms[f].count);
        }
        out += "}]";
    }
    out += '}';
}

QHash<QString, TTermCounts> CountsFromJson(const QJsonObject& object) {
    QHash<QString, TTermCounts> counts;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonArray entry = it.value().toArray();
        if (entry.size() != kTermZoneCount + 1)
            continue;
        TTermCounts& c = counts[it.key()];
        for (int z = 0; z < kTermZoneCount; ++z)
            c.zones[size_t(z)] = qMax(0, entry[z].toInt());
        const QJsonObject forms = entry[kTermZoneCount].toObject();
        for (auto f = forms.constBegin(); f != forms.constEnd(); ++f)
            c.forms.push_back({f.key(), qMax(0, f.value().toInt())});
    }
    return counts;
}

} // namespace

QByteArray PageTermsJsonText(const TPageTerms& terms) {
    QByteArray out = "{\"words\":";
    AppendCountsJson(out, terms.words);
    out += ",\"bigrams\":";
    AppendCountsJson(out, terms.bigrams);
    out += '}';
    return out;
}

QJsonObject PageTermsJson(const TPageTerms& terms) {
    return QJsonDocument::fromJson(PageTermsJsonText(terms)).object();
}

QByteArray MyPageMeasuresJson(const QJsonObject& measures, const TPageTerms* terms) {
    QByteArray out = QJsonDocument(measures).toJson(QJsonDocument::Compact);
    if (!terms)
        return out;
    // The terms go in before the object's closing brace, after a comma unless it is empty.
    out.chop(1);
    if (!measures.isEmpty())
        out += ',';
    out += "\"terms\":";
    out += PageTermsJsonText(*terms);
    out += '}';
    return out;
}

std::shared_ptr<const TPageTerms> PageTermsFromJson(const QJsonObject& object) {
    if (!object.value(QStringLiteral("words")).isObject())
        return nullptr;
    auto terms = std::make_shared<TPageTerms>();
    terms->words = CountsFromJson(object.value(QStringLiteral("words")).toObject());
    terms->bigrams = CountsFromJson(object.value(QStringLiteral("bigrams")).toObject());
    return terms;
}
