#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The measures of a brief, in the order the window and the files list them: the twelve text
// counts, the numbers of H1..H6 headings, the six phrase measures, then the page facts that are
// numbers (prices, cart, HTML bytes, response time).
inline constexpr int kBriefMeasureCount = 28;
inline constexpr int kBriefHeadingsFirst = 12;  // h1_count
inline constexpr int kBriefPhraseFirst = 18;    // SiteTitle_phrase
inline constexpr int kBriefFactsFirst = 24;     // price_count
inline constexpr int kBriefSnippetMeasures = 4; // title_chars .. description_words come first
inline constexpr int kBriefPriceCount = kBriefFactsFirst;
inline constexpr int kBriefCart = kBriefFactsFirst + 1;
inline constexpr int kBriefHtmlBytes = kBriefFactsFirst + 2;
inline constexpr int kBriefResponseMs = kBriefFactsFirst + 3;

// "title_chars", ..., "h1_count", ..., "SiteTitle_allwords": the record's field names, as the
// files write them.
QString BriefMeasureName(int measure);
// The measure as the user reads it in the window and the report, in the language in force.
QString BriefMeasureCaption(int measure);
// The measure of a name, -1 for none.
int BriefMeasureOf(const QString& name);
// The snippet's own measures (its title and description), which a page of one's own lacks.
bool IsSnippetMeasure(int measure);

using TBriefValues = std::array<std::optional<double>, kBriefMeasureCount>;

// One result page of a phrase and engine as the brief sees it.
struct TBriefPage {
    int position = 0; // 1 for the first result
    QString url;
    bool failed = false;  // no status, or 400 and above: no page data
    bool leftOut = false; // left out of the brief by the user
    TBriefValues values;
};

// The settings of section "Brief".
struct TBriefSettings {
    int depth = 10;             // positions 1..depth take part
    QStringList excludeDomains; // lower-case host names
};

// Reads "Depth" and "ExcludeDomains" as written in the settings file. An entry of
// ExcludeDomains that is no host name is left out and named in `problems` ("entry: reason"), as
// is a depth that is no whole number of at least 1 (the default holds then).
TBriefSettings ParseBriefSettings(const QString& depth, const QString& excludeDomains, QStringList* problems);

// Whether `host` is one of `domains` or ends in "." followed by one; letter case is ignored.
bool HostExcluded(const QString& host, const QStringList& domains);

// Whether a page takes part in the brief: not failed, not left out, within the depth and on a
// host that is not excluded.
bool InCompetitorSet(const TBriefPage& page, const TBriefSettings& settings);

// The value at rank p * (n - 1) of the ascending `sorted` values, interpolated linearly between
// the closest ranks (numpy's default percentile, the spreadsheets' QUARTILE.INC); `sorted`
// must not be empty and p lies in [0, 1].
double Percentile(const std::vector<double>& sorted, double p);

// What the competitor set gives for one measure; the figures hold only with at least
// kBriefMinPages values.
inline constexpr int kBriefMinPages = 3;
struct TBriefFigures {
    int n = 0;
    bool enough = false;
    double min = 0, q1 = 0, median = 0, q3 = 0, max = 0, mean = 0;
};
TBriefFigures FiguresOf(std::vector<double> values);

enum class TVerdict : quint8 { NoData, Add, Cut, Ok };

// How a measure's verdict is given:
// - Range: below Q1 add, above Q3 cut, otherwise ok (the texts, headings, phrases, prices);
// - LowerIsBetter: above Q3 cut, otherwise ok, as a smaller page or a faster answer is never
//   a fault (html_bytes, response_ms);
// - Share: a yes/no measure (cart, 0 or 1) whose mean is the share of the top that has it; my
//   page follows the majority: add when more than half has it and mine has not, cut when fewer
//   than half has it and mine has, otherwise ok.
enum class TVerdictRule : quint8 { Range, LowerIsBetter, Share };
TVerdictRule VerdictRuleOf(int measure);
// "add", "cut", "ok", "no data", as the files write them.
QString VerdictName(TVerdict verdict);
// The verdict as the user reads it in the window and the report, in the language in force.
QString VerdictCaption(TVerdict verdict);
// The verdict by `rule` (Range unless given); "no data" without figures or a value of my own.
TVerdict VerdictOf(const TBriefFigures& figures, std::optional<double> mine,
                   TVerdictRule rule = TVerdictRule::Range);

struct TPageTerms;

// My own page for a phrase: measured like a result page, or failed with a reason.
struct TMyPage {
    QString url;
    bool failed = false;
    QString error;
    TBriefValues values;
    // Its terms (Terms.h), counted once when it was measured; none before that.
    std::shared_ptr<const TPageTerms> terms;
};

struct TBriefLine {
    int measure = 0;
    std::optional<double> mine;
    TBriefFigures figures;
    TVerdict verdict = TVerdict::NoData;
};

// The brief of one phrase and engine.
struct TBrief {
    QString keyword;
    QString engine; // the engine, or its group of one region (EngineGroupName) when it has several
    int pages = 0;  // the pages of the competitor set
    std::array<TBriefLine, kBriefMeasureCount> lines;
    // round(100 x ok / verdicts other than "no data"), none without such a verdict.
    std::optional<int> score;
    QString region = {}; // the region its pages were asked in; empty for none
};

// The tops of several phrases of one engine as one list: each URL once (compared as the
// clusters compare URLs: host without "www.", no scheme, fragment or trailing "/"), at its best
// position, as that occurrence has it (values, failed, left out); a tie goes to the first top
// given. The competitor set's rules then apply to the merged list as to a single top, so a URL
// whose best occurrence failed or was left out stays out. Pages in the order first met.
std::vector<TBriefPage> UnionOfTops(const std::vector<std::vector<TBriefPage>>& tops);

// The brief over `pages` (the phrase's results of one engine, in any order) with my page's
// verdicts when `mine` is given and did not fail.
TBrief MakeBrief(const QString& keyword, const QString& engine, const std::vector<TBriefPage>& pages,
                 const TMyPage* mine, const TBriefSettings& settings);

// A figure with at most two decimals and "." as the decimal point, no trailing zeros ("2",
// "2.5", "2.33").
QString FormatFigure(double value);
// The same figure as the window and the report show it: the decimal sign of the language in
// force ("2,5" in Russian).
QString ShownFigure(double value);
