/*
 * Builds per-phrase briefs that compare one's own page with the top search results, measure by
 * measure. ParseBriefSettings yields the depth and excluded hosts, and InCompetitorSet uses them
 * to pick the pages that count. MakeBrief then gathers each measure's values over that set,
 * FiguresOf sorts them and takes quartiles through Percentile, and VerdictOf judges one's own
 * value by the rule VerdictRuleOf picks. UnionOfTops can merge several tops before a brief is
 * made, and FormatFigure and ShownFigure print the resulting numbers.
 */
#include "analysis/Brief.h"

#include "analysis/PhraseClusters.h"
#include "platform/system/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

// Gives tr() the "Brief" context, the same one QCoreApplication::translate uses for the captions
// below.
struct TText {
    Q_DECLARE_TR_FUNCTIONS(Brief)
};

// The record's field names, which are also the source texts of the measures' captions.
constexpr std::array<const char*, kBriefMeasureCount> kMeasureNames = {
    QT_TRANSLATE_NOOP("Brief", "title_chars"),
    QT_TRANSLATE_NOOP("Brief", "title_words"),
    QT_TRANSLATE_NOOP("Brief", "description_chars"),
    QT_TRANSLATE_NOOP("Brief", "description_words"),
    QT_TRANSLATE_NOOP("Brief", "SiteTitle_chars"),
    QT_TRANSLATE_NOOP("Brief", "SiteTitle_words"),
    QT_TRANSLATE_NOOP("Brief", "sitemeta_keyword_chars"),
    QT_TRANSLATE_NOOP("Brief", "sitemeta_keyword_words"),
    QT_TRANSLATE_NOOP("Brief", "sitemeta_descr_chars"),
    QT_TRANSLATE_NOOP("Brief", "sitemeta_descr_words"),
    QT_TRANSLATE_NOOP("Brief", "plaintext_chars"),
    QT_TRANSLATE_NOOP("Brief", "plaintext_words"),
    QT_TRANSLATE_NOOP("Brief", "h1_count"),
    QT_TRANSLATE_NOOP("Brief", "h2_count"),
    QT_TRANSLATE_NOOP("Brief", "h3_count"),
    QT_TRANSLATE_NOOP("Brief", "h4_count"),
    QT_TRANSLATE_NOOP("Brief", "h5_count"),
    QT_TRANSLATE_NOOP("Brief", "h6_count"),
    QT_TRANSLATE_NOOP("Brief", "SiteTitle_phrase"),
    QT_TRANSLATE_NOOP("Brief", "sitemeta_descr_phrase"),
    QT_TRANSLATE_NOOP("Brief", "h1_phrase"),
    QT_TRANSLATE_NOOP("Brief", "plaintext_phrase"),
    QT_TRANSLATE_NOOP("Brief", "plaintext_forms"),
    QT_TRANSLATE_NOOP("Brief", "SiteTitle_allwords"),
    QT_TRANSLATE_NOOP("Brief", "price_count"),
    QT_TRANSLATE_NOOP("Brief", "cart"),
    QT_TRANSLATE_NOOP("Brief", "html_bytes"),
    QT_TRANSLATE_NOOP("Brief", "response_ms"),
};

} // namespace

// std::array::at throws std::out_of_range for a measure outside 0..kBriefMeasureCount-1.
QString BriefMeasureName(int measure) {
    return QString::fromLatin1(kMeasureNames.at(size_t(measure)));
}

QString BriefMeasureCaption(int measure) {
    return QCoreApplication::translate("Brief", kMeasureNames.at(size_t(measure)));
}

// Exact, case-sensitive match: "h1_count" gives 12, while "H1_count" gives -1.
int BriefMeasureOf(const QString& name) {
    for (int i = 0; i < kBriefMeasureCount; ++i) {
        if (name == QLatin1StringView(kMeasureNames[size_t(i)]))
            return i;
    }
    return -1;
}

bool IsSnippetMeasure(int measure) {
    return measure >= 0 && measure < kBriefSnippetMeasures;
}

// A blank depth keeps the default silently; "0" or "abc" also keeps it, but is named in
// `problems`. Each domain entry is lower-cased and turned into ASCII (ACE) form before the
// host-name check, so "example.com" is kept while "localhost" fails for having a single label.
TBriefSettings ParseBriefSettings(const QString& depth, const QString& excludeDomains,
                                  QStringList* problems) {
    TBriefSettings settings;
    if (!depth.trimmed().isEmpty()) {
        bool ok = false;
        const int value = depth.trimmed().toInt(&ok);
        if (ok && value >= 1)
            settings.depth = value;
        else if (problems)
            problems->append(
                TText::tr("Depth \"%1\": not a whole number of at least 1").arg(depth.trimmed()));
    }
    // Letters, digits and hyphens in dot-separated labels, at least two labels.
    static const QRegularExpression hostName(QStringLiteral(
        "^(?=.{1,253}$)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$"));
    // SkipEmptyParts drops ",,", but an entry of spaces only becomes empty after trimming, hence
    // the check below.
    for (const QString& part : excludeDomains.split(u',', Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed();
        if (entry.isEmpty())
            continue;
        // An international name is compared in its ASCII form, as URLs' hosts are.
        const QString ascii = QString::fromLatin1(QUrl::toAce(entry.toLower()));
        // An entry QUrl::toAce cannot convert comes back empty and is rejected like any other bad
        // name.
        if (!ascii.isEmpty() && hostName.match(ascii).hasMatch())
            settings.excludeDomains.append(ascii);
        else if (problems)
            problems->append(TText::tr("ExcludeDomains \"%1\": not a host name").arg(entry));
    }
    return settings;
}

// Only `host` is lower-cased; `domains` must already be lower-case, as ParseBriefSettings stores
// them. The dot test makes "shop.example.com" match "example.com" while "badexample.com" does not.
bool HostExcluded(const QString& host, const QStringList& domains) {
    const QString h = host.toLower();
    for (const QString& d : domains) {
        if (h == d || (h.size() > d.size() && h.endsWith(d) && h.at(h.size() - d.size() - 1) == u'.'))
            return true;
    }
    return false;
}

// Position 0, the default, counts as no position and stays out. The host is taken in encoded (ACE)
// form so that it compares with the ACE entries of excludeDomains; with no exclusions the URL is
// not parsed at all.
bool InCompetitorSet(const TBriefPage& page, const TBriefSettings& settings) {
    if (page.failed || page.leftOut || page.position < 1 || page.position > settings.depth)
        return false;
    return settings.excludeDomains.isEmpty() ||
           !HostExcluded(QString::fromLatin1(QUrl(page.url).host(QUrl::FullyEncoded).toLatin1()),
                         settings.excludeDomains);
}

// Example: for {1, 2, 4, 8} and p = 0.25 the rank is 0.75, so the result is 1 + 0.75 x (2 - 1) =
// 1.75; at p = 1 `above` is clamped to the last index and the result is 8.
double Percentile(const std::vector<double>& sorted, double p) {
    const double rank = p * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(rank));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (rank - double(below)) * (sorted[above] - sorted[below]);
}

// Takes the values by value so it can sort its own copy. With no values, n is 0, enough is false
// and every figure stays 0. Example: {5, 1, 3} gives min 1, q1 2, median 3, q3 4, max 5, mean 3.
TBriefFigures FiguresOf(std::vector<double> values) {
    TBriefFigures f;
    f.n = int(values.size());
    f.enough = f.n >= kBriefMinPages;
    if (values.empty())
        return f;
    std::sort(values.begin(), values.end());
    f.min = values.front();
    f.max = values.back();
    f.q1 = Percentile(values, 0.25);
    f.median = Percentile(values, 0.5);
    f.q3 = Percentile(values, 0.75);
    f.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    return f;
}

namespace {

// The verdicts' keywords, in the order of TVerdict: the files' words and the source texts of the
// captions.
constexpr std::array<const char*, 4> kVerdictNames = {
    QT_TRANSLATE_NOOP("Brief", "no data"),
    QT_TRANSLATE_NOOP("Brief", "add"),
    QT_TRANSLATE_NOOP("Brief", "cut"),
    QT_TRANSLATE_NOOP("Brief", "ok"),
};

} // namespace

// The enum's value is used as an index, so kVerdictNames must keep TVerdict's order: NoData, Add,
// Cut, Ok.
QString VerdictName(TVerdict verdict) {
    return QString::fromLatin1(kVerdictNames.at(size_t(verdict)));
}

QString VerdictCaption(TVerdict verdict) {
    return QCoreApplication::translate("Brief", kVerdictNames.at(size_t(verdict)));
}

// Every other measure, price_count included, is judged by Range.
TVerdictRule VerdictRuleOf(int measure) {
    switch (measure) {
    case kBriefCart:
        return TVerdictRule::Share;
    case kBriefHtmlBytes:
    case kBriefResponseMs:
        return TVerdictRule::LowerIsBetter;
    default:
        return TVerdictRule::Range;
    }
}

// For Share, the mean of 0/1 values is the share of pages that have the thing; a mean of exactly
// 0.5 gives ok either way. Example: 2 of 3 pages have a cart, so the mean is 0.67, and a page
// without one gets "add". LowerIsBetter skips the Q1 test and only cuts above Q3: with Q3 20, a
// value of 25 gives "cut".
TVerdict VerdictOf(const TBriefFigures& figures, std::optional<double> mine, TVerdictRule rule) {
    if (!figures.enough || !mine)
        return TVerdict::NoData;
    if (rule == TVerdictRule::Share) {
        const bool has = *mine > 0;
        if (figures.mean > 0.5 && !has)
            return TVerdict::Add;
        if (figures.mean < 0.5 && has)
            return TVerdict::Cut;
        return TVerdict::Ok;
    }
    if (rule == TVerdictRule::Range && *mine < figures.q1)
        return TVerdict::Add;
    if (*mine > figures.q3)
        return TVerdict::Cut;
    return TVerdict::Ok;
}

// The strict "<" keeps the first occurrence on a tie. A replaced page keeps its slot, so the order
// stays that of first meeting.
std::vector<TBriefPage> UnionOfTops(const std::vector<std::vector<TBriefPage>>& tops) {
    std::vector<TBriefPage> merged;
    QHash<QString, size_t> indexOf;
    for (const std::vector<TBriefPage>& top : tops) {
        for (const TBriefPage& page : top) {
            // A URL without a host has no key of its own: its text stands for it.
            QString key = ClusterUrlKey(page.url);
            if (key.isEmpty())
                key = page.url;
            const auto it = indexOf.constFind(key);
            if (it == indexOf.constEnd()) {
                indexOf.insert(key, merged.size());
                merged.push_back(page);
            } else if (page.position < merged[*it].position) {
                merged[*it] = page;
            }
        }
    }
    return merged;
}

// `set` points into `pages` and lives only for this call. A page missing a measure's value is
// skipped for that measure alone, so n can differ from line to line. Snippet measures never get a
// value of one's own, so their verdict is always "no data" and they never enter the score.
// Example: 15 ok out of 20 judged gives a score of 75.
TBrief MakeBrief(const QString& keyword, const QString& engine, const std::vector<TBriefPage>& pages,
                 const TMyPage* mine, const TBriefSettings& settings) {
    TBrief brief;
    brief.keyword = keyword;
    brief.engine = engine;
    std::vector<const TBriefPage*> set;
    for (const TBriefPage& page : pages) {
        if (InCompetitorSet(page, settings))
            set.push_back(&page);
    }
    brief.pages = int(set.size());
    const bool mineUsable = mine && !mine->failed;
    int judged = 0;
    int ok = 0;
    for (int m = 0; m < kBriefMeasureCount; ++m) {
        std::vector<double> values;
        values.reserve(set.size());
        for (const TBriefPage* page : set) {
            if (const auto& v = page->values[size_t(m)])
                values.push_back(*v);
        }
        TBriefLine& line = brief.lines[size_t(m)];
        line.measure = m;
        line.figures = FiguresOf(std::move(values));
        if (mineUsable && !IsSnippetMeasure(m))
            line.mine = mine->values[size_t(m)];
        line.verdict = VerdictOf(line.figures, line.mine, VerdictRuleOf(m));
        if (line.verdict != TVerdict::NoData) {
            ++judged;
            ok += line.verdict == TVerdict::Ok ? 1 : 0;
        }
    }
    if (judged > 0)
        brief.score = int(std::lround(100.0 * ok / judged));
    return brief;
}

// Example: -0.3 scales to -30, which gives whole 0 and cents 30, printed as "-0.3"; 2.5 gives 250,
// printed as "2.5". The 9e15 bound keeps the scaled value a whole number that is exact in a double
// and fits in qint64. Past it, and for NaN or infinity, QString::number prints two fixed decimals
// instead.
QString FormatFigure(double value) {
    // In hundredths, rounded half away from zero; the text is built from the whole number, as
    // a brief prints thousands of figures.
    const double scaled = std::round(value * 100.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9e15)
        return QString::number(value, 'f', 2);
    const qint64 hundredths = qint64(scaled);
    const qint64 whole = hundredths / 100;
    const int cents = int(std::llabs(hundredths % 100));
    // Integer division of -30 by 100 gives 0 and loses the sign, so "-0" restores it.
    QString text = (hundredths < 0 && whole == 0) ? QStringLiteral("-0") : QString::number(whole);
    if (cents == 0)
        return text;
    text += u'.';
    // The tens digit of the cents; a units digit of 0 is dropped below, so 50 cents print as ".5".
    text += QChar(u'0' + cents / 10);
    if (cents % 10 != 0)
        text += QChar(u'0' + cents % 10);
    return text;
}

// Only the point changes; the digits are those of FormatFigure, with the decimal point taken from
// ShownLocale().
QString ShownFigure(double value) {
    const QString text = FormatFigure(value);
    const QString point = ShownLocale().decimalPoint();
    return point == u"." ? text : QString(text).replace(u'.', point);
}
