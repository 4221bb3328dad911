#include "advice/BriefTables.h"

#include "advice/PhraseOrder.h"
#include "collect/Engines.h"
#include "pages/SiteInfo.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(BriefTables)
};

// The result fields of the brief's count and phrase measures, in brief order; the heading
// counts come from the tag table.
constexpr std::array<TResultField, 12> kCountFields = {
    TResultField::TitleChars,       TResultField::TitleWords,       TResultField::DescriptionChars,
    TResultField::DescriptionWords, TResultField::SiteTitleChars,   TResultField::SiteTitleWords,
    TResultField::MetaKeywordChars, TResultField::MetaKeywordWords, TResultField::MetaDescrChars,
    TResultField::MetaDescrWords,   TResultField::ContentChars,     TResultField::ContentWords,
};
constexpr std::array<TResultField, 6> kPhraseFields = {
    TResultField::SiteTitlePhrase, TResultField::MetaDescrPhrase, TResultField::H1Phrase,
    TResultField::ContentPhrase,   TResultField::ContentForms,    TResultField::SiteTitleAllWords,
};
// The page facts that are numbers, in brief order from kBriefFactsFirst.
constexpr std::array<TResultField, 4> kFactFields = {
    TResultField::PriceCount,
    TResultField::Cart,
    TResultField::HtmlBytes,
    TResultField::ResponseMs,
};
static_assert(kBriefFactsFirst + int(kFactFields.size()) == kBriefMeasureCount);

// 1..6 for a tag name "H1".."H6" (any letter case), else 0.
int HeadingLevel(QStringView name) {
    if (name.size() != 2 || (name[0] != u'H' && name[0] != u'h'))
        return 0;
    const int level = name[1].digitValue();
    return level >= 1 && level <= 6 ? level : 0;
}

QString Figure(const TBriefFigures& f, double TBriefFigures::*member) {
    return f.enough ? FormatFigure(f.*member) : QString();
}

} // namespace

TBriefValues BriefValuesOf(const TSiteInfo& r) {
    TBriefValues v;
    if (IsFailedResponse(r.RespCode))
        return v;
    const qint32 counts[] = {r.title_chars,
                             r.title_words,
                             r.descr_chars,
                             r.descr_words,
                             r.sitetitle_chars,
                             r.sitetitle_words,
                             r.sitemeta_keywords_chars,
                             r.sitemeta_keywords_words,
                             r.sitemeta_descr_chars,
                             r.sitemeta_descr_words,
                             r.plaintext_chars,
                             r.plaintext_words};
    for (size_t i = 0; i < kCountFields.size(); ++i)
        v[i] = counts[i];
    std::array<int, 6> headings{};
    for (const TMetaInfo& tag : r.metainfo) {
        if (const int level = HeadingLevel(tag.name))
            ++headings[size_t(level - 1)];
    }
    for (size_t i = 0; i < headings.size(); ++i)
        v[kBriefHeadingsFirst + i] = headings[i];
    const qint32 phrase[] = {r.SiteTitle_phrase, r.sitemeta_descr_phrase, r.h1_phrase,
                             r.plaintext_phrase, r.plaintext_forms,       r.SiteTitle_allwords};
    for (size_t i = 0; i < kPhraseFields.size(); ++i)
        v[kBriefPhraseFirst + i] = phrase[i];
    const qint32 facts[] = {r.price_count, r.cart, r.html_bytes, r.response_ms};
    for (size_t i = 0; i < kFactFields.size(); ++i)
        v[kBriefFactsFirst + i] = facts[i];
    return v;
}

TBriefSettings BriefSettingsFromConfig(QStringList* problems) {
    return ParseBriefSettings(ReadSetting(SettingsKeys::BriefDepth),
                              ReadSetting(SettingsKeys::BriefExcludeDomains), problems);
}

namespace {

// The rows of a run that the briefs read, per phrase and engine (engines in the view's order),
// and the order of the phrases: the given list first, then any other as its first row comes.
// A row's pages are made only when its phrase's brief is, so that a run of thousands of phrases
// holds the figures of one phrase at a time.
struct TRunRows {
    QStringList order;
    QHash<QString, std::map<QString, std::vector<int>, std::greater<>>> rows;
    // 0: passed over, 1: a page without a part in the brief, 2: a page that can take part.
    std::vector<char> counted;
    std::vector<std::array<quint16, 6>> headings; // H1..H6 counts of the rows that can take part
};

TRunRows IndexRunRows(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                      const QSet<qint32>& leftOut, const TBriefSettings& settings, bool onlyListedPhrases) {
    TRunRows run;
    if (!mainTable.Active())
        return run;
    const int rowCount = mainTable.RecordCount();
    const int numField = FieldIndexOf(TResultField::Num);
    const int respField = FieldIndexOf(TResultField::RespCode);
    const int keywordField = FieldIndexOf(TResultField::Keyword);
    const QSet<QString> listed(phrases.begin(), phrases.end());
    std::vector<char>& counted = run.counted;
    counted.assign(size_t(rowCount), 0);
    for (int row = 0; row < rowCount; ++row) {
        if (onlyListedPhrases && !listed.contains(mainTable.TextValue(row, keywordField)))
            continue;
        const int position = mainTable.IntValue(row, numField);
        const bool takesPart = position >= 1 && position <= settings.depth &&
                               !IsFailedResponse(mainTable.IntValue(row, respField)) &&
                               !leftOut.contains(TMemTable::RecIdOf(row));
        counted[size_t(row)] = takesPart ? 2 : 1;
    }
    // Heading counts per result row, from one pass over the tag table. Only the rows that can
    // take part are counted: a run has many tag pairs, and reading their names is most of the
    // work.
    run.headings.assign(size_t(rowCount), std::array<quint16, 6>{});
    if (tagTable.Active()) {
        const int nameField = tagTable.FieldByName(QStringLiteral("name"));
        const int parentField = tagTable.FieldByName(QStringLiteral("parentid"));
        for (int row = 0; row < tagTable.RecordCount(); ++row) {
            const int parent = tagTable.IntValue(row, parentField) - 1;
            if (parent < 0 || parent >= rowCount || counted[size_t(parent)] != 2)
                continue;
            if (const int level = HeadingLevel(tagTable.TextValue(row, nameField))) {
                quint16& n = run.headings[size_t(parent)][size_t(level - 1)];
                n = quint16(std::min(int(n) + 1, 0xffff));
            }
        }
    }
    TPhraseOrder order(phrases);
    // A run's rows come phrase by phrase and engine by engine, so the list of the previous row
    // is usually the one.
    std::vector<int>* list = nullptr;
    QString lastKeyword;
    QString lastEngine;
    for (int row = 0; row < rowCount; ++row) {
        if (counted[size_t(row)] == 0)
            continue;
        const QString keyword = mainTable.TextValue(row, keywordField);
        const QString engine = EngineGroupOf(mainTable, row);
        if (!list || keyword != lastKeyword || engine != lastEngine) {
            order.Add(keyword);
            list = &run.rows[keyword][engine];
            lastKeyword = keyword;
            lastEngine = engine;
        }
        list->push_back(row);
    }
    run.order = order.Take();
    return run;
}

// The brief pages of `rows`. Only a page that can take part (position, fetch, left out) keeps
// its values; URLs are kept when `keepUrls` or when domains are excluded.
std::vector<TBriefPage> BriefPagesOf(const TMemTable& mainTable, const TRunRows& run,
                                     const std::vector<int>& rows, const QSet<qint32>& leftOut,
                                     const TBriefSettings& settings, bool keepUrls) {
    const int numField = FieldIndexOf(TResultField::Num);
    const int respField = FieldIndexOf(TResultField::RespCode);
    std::vector<TBriefPage> pages;
    pages.reserve(rows.size());
    for (const int row : rows) {
        TBriefPage& page = pages.emplace_back();
        page.position = mainTable.IntValue(row, numField);
        // Only the excluded domains and the union of several tops look at the URL.
        if (keepUrls || !settings.excludeDomains.isEmpty())
            page.url = mainTable.TextValue(row, FieldIndexOf(TResultField::Url));
        page.failed = IsFailedResponse(mainTable.IntValue(row, respField));
        page.leftOut = !leftOut.isEmpty() && leftOut.contains(TMemTable::RecIdOf(row));
        // A page that cannot take part keeps no values: its figures are never read.
        if (run.counted[size_t(row)] != 2)
            continue;
        for (size_t i = 0; i < kCountFields.size(); ++i) {
            const int field = FieldIndexOf(kCountFields[i]);
            if (!mainTable.IsNull(row, field))
                page.values[i] = mainTable.IntValue(row, field);
        }
        for (size_t i = 0; i < 6; ++i)
            page.values[kBriefHeadingsFirst + i] = run.headings[size_t(row)][i];
        for (size_t i = 0; i < kPhraseFields.size(); ++i) {
            const int field = FieldIndexOf(kPhraseFields[i]);
            if (!mainTable.IsNull(row, field))
                page.values[kBriefPhraseFirst + i] = mainTable.IntValue(row, field);
        }
        // A run stored before the page facts were kept has none: no value, not zero.
        for (size_t i = 0; i < kFactFields.size(); ++i) {
            const int field = FieldIndexOf(kFactFields[i]);
            if (!mainTable.IsNull(row, field))
                page.values[kBriefFactsFirst + i] = mainTable.IntValue(row, field);
        }
    }
    return pages;
}

// The region of a brief's rows (all of one engine group): the first row's.
QString RegionOfRows(const TMemTable& mainTable, const std::vector<int>& rows) {
    return rows.empty() ? QString() : mainTable.TextValue(rows.front(), FieldIndexOf(TResultField::Region));
}

} // namespace

QList<TBrief> RunBriefs(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                        const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                        const TBriefSettings& settings, bool onlyListedPhrases) {
    QList<TBrief> briefs;
    ForEachRunBrief(mainTable, tagTable, phrases, myPages, leftOut, settings, onlyListedPhrases,
                    [&briefs](TBrief&& brief) { briefs.append(std::move(brief)); });
    return briefs;
}

void ForEachRunBrief(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                     const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                     const TBriefSettings& settings, bool onlyListedPhrases, const TBriefSink& sink) {
    const TRunRows run = IndexRunRows(mainTable, tagTable, phrases, leftOut, settings, onlyListedPhrases);
    for (const QString& keyword : run.order) {
        const auto byEngine = run.rows.constFind(keyword);
        if (byEngine == run.rows.constEnd())
            continue;
        const auto mine = myPages.constFind(keyword);
        for (const auto& [engine, rows] : *byEngine) {
            TBrief brief =
                MakeBrief(keyword, engine, BriefPagesOf(mainTable, run, rows, leftOut, settings, false),
                          mine == myPages.constEnd() ? nullptr : &*mine, settings);
            brief.region = RegionOfRows(mainTable, rows);
            sink(std::move(brief));
        }
    }
}

QList<TBrief> ClusterBriefs(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                            const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                            const TBriefSettings& settings) {
    QList<TBrief> briefs;
    if (phrases.isEmpty())
        return briefs;
    const TRunRows run = IndexRunRows(mainTable, tagTable, phrases, leftOut, settings, true);
    // Per engine, the tops in the cluster's order, so that a tie of positions goes to the
    // phrase nearer the head.
    std::map<QString, std::vector<std::vector<TBriefPage>>, std::greater<>> tops;
    for (const QString& keyword : run.order) {
        const auto byEngine = run.rows.constFind(keyword);
        if (byEngine == run.rows.constEnd())
            continue;
        for (const auto& [engine, rows] : *byEngine)
            tops[engine].push_back(BriefPagesOf(mainTable, run, rows, leftOut, settings, true));
    }
    const QString& head = phrases.first();
    const auto mine = myPages.constFind(head);
    for (const auto& [engine, lists] : tops) {
        briefs.append(MakeBrief(head, engine, UnionOfTops(lists),
                                mine == myPages.constEnd() ? nullptr : &*mine, settings));
        briefs.last().region = RegionOfGroup(engine).toString();
    }
    return briefs;
}

QStringList ThinBriefs(const QList<TBrief>& briefs) {
    QStringList thin;
    for (const TBrief& brief : briefs) {
        if (brief.pages < kBriefMinPages)
            thin.append(TText::tr("%1 (%2): %3 pages")
                            .arg(brief.keyword, brief.engine, QString::number(brief.pages)));
    }
    return thin;
}

QStringList BriefColumnNames() {
    return {QStringLiteral("keyword"), QStringLiteral("engine"), QStringLiteral("measure"),
            QStringLiteral("my"),      QStringLiteral("n"),      QStringLiteral("min"),
            QStringLiteral("q1"),      QStringLiteral("median"), QStringLiteral("q3"),
            QStringLiteral("max"),     QStringLiteral("mean"),   QStringLiteral("verdict"),
            QStringLiteral("region")};
}

QList<QStringList> BriefRowsOf(const TBrief& brief) {
    QList<QStringList> rows;
    // A brief is per engine and region; the files keep the engine's column as it was and
    // give the region a column of its own at the end.
    const QString engine = EngineOfGroup(brief.engine).toString();
    const QString& region = brief.region;
    for (const TBriefLine& line : brief.lines) {
        const TBriefFigures& f = line.figures;
        rows.append({brief.keyword, engine, BriefMeasureName(line.measure),
                     line.mine ? FormatFigure(*line.mine) : QString(), QString::number(f.n),
                     Figure(f, &TBriefFigures::min), Figure(f, &TBriefFigures::q1),
                     Figure(f, &TBriefFigures::median), Figure(f, &TBriefFigures::q3),
                     Figure(f, &TBriefFigures::max), Figure(f, &TBriefFigures::mean),
                     VerdictName(line.verdict), region});
    }
    rows.append({brief.keyword, engine, QStringLiteral("score"),
                 brief.score ? QString::number(*brief.score) : QString(), QString::number(brief.pages),
                 QString(), QString(), QString(), QString(), QString(), QString(), QString(), region});
    return rows;
}

QList<QStringList> BriefRows(const QList<TBrief>& briefs) {
    QList<QStringList> rows{BriefColumnNames()};
    for (const TBrief& brief : briefs)
        rows += BriefRowsOf(brief);
    return rows;
}
