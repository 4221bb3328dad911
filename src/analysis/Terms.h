#pragma once

#include "analysis/Brief.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The zones of a page whose words the terms count. The visible text holds the headings too.
enum class TTermZone : quint8 { Title, Description, Headings, Text };
inline constexpr int kTermZoneCount = 4;

// One significant token of a text: a maximal run of letters and digits, joined across an inner
// hyphen or apostrophe, lower-cased with "ё" read as "е". Tokens of one character, of digits
// only and stop words are never returned, but they still break a pair.
struct TTermToken {
    QString form;
    // Only spaces stand between this token and the significant token before it: the two form
    // a pair. A line break, a tab, punctuation or a dropped token between them does not.
    bool pairsWithPrevious = false;
};
std::vector<TTermToken> TermTokens(QStringView text);

// The Snowball stem of a token: Russian when its first letter is Cyrillic, English otherwise.
// Any thread may call it.
QString TermStem(const QString& form);

// One surface form of a term and its occurrences.
struct TTermForm {
    QString form;
    int count = 0;
    bool operator==(const TTermForm&) const = default;
};

// How often one term (a stem, or two stems joined by one space) stands in each zone of a page,
// and the surface forms it took there over all zones (each once, in the order first met).
struct TTermCounts {
    std::array<int, kTermZoneCount> zones{};
    std::vector<TTermForm> forms;

    int In(TTermZone zone) const { return zones[size_t(zone)]; }
    bool Used() const;
    bool operator==(const TTermCounts&) const = default;
};

// The texts of one page, one entry per heading.
struct TPageTexts {
    QString title;
    QString description;
    QStringList headings;
    QString text; // the visible text, with the line breaks of its blocks
};

// The terms of one page, counted once from its texts: single terms by stem, pairs by
// "stem stem".
struct TPageTerms {
    QHash<QString, TTermCounts> words;
    QHash<QString, TTermCounts> bigrams;
    bool operator==(const TPageTerms&) const = default;
};
// The most distinct word forms, and the most distinct pairs, counted on one page. A real page
// has a few thousand; a page of a million made-up words would otherwise cost gigabytes once its
// terms are unpacked for the terms of the top. Forms and pairs beyond the bound are not counted:
// the title's, the description's and the headings' come first, then the visible text's in order.
inline constexpr int kMaxPageTermForms = 20000;
inline constexpr int kMaxPageTermPairs = 20000;

// The page's terms; `reachedBound`, when given, tells whether it had more distinct forms or
// pairs than the bounds above.
TPageTerms PageTermsOf(const TPageTexts& texts, bool* reachedBound = nullptr);

// The settings of section "Terms".
struct TTermsSettings {
    double minShare = 0.3; // the least share of the set's pages a listed term has
    // The most terms, and the most pairs, listed per phrase and engine; the highlighted ones
    // after them are listed all the same.
    int maxTerms = 200;
};

// Reads "MinShare" (a number from 0 to 1, "." or "," as the decimal point) and "MaxTerms" (a
// whole number of at least 1) as written in the settings file; a bad value keeps the default
// and is named in `problems`.
TTermsSettings ParseTermsSettings(const QString& minShare, const QString& maxTerms, QStringList* problems);

// One result of a phrase and engine as the terms see it: its place in the top (position, URL,
// failed, left out; the values are not read), its page's terms and its snippet's highlighted
// words and phrases as the engine marked them, lower-case.
struct TTermsPage {
    TBriefPage page;
    TPageTerms terms;
    QStringList highlights;
};

enum class TTermVerdict : quint8 { None, Add, Cut, Ok };
// "add", "cut", "ok", or nothing, as the files write them.
QString TermVerdictName(TTermVerdict verdict);
// The same as the window and the report show it, in the language in force.
QString TermVerdictCaption(TTermVerdict verdict);

struct TTermRow {
    QString term; // the form with the most occurrences
    QStringList forms;
    bool bigram = false;
    int pages = 0; // pages of the set whose any zone uses it
    double share = 0;
    int total = 0; // occurrences in the visible text of the set
    double q1 = 0, median = 0, q3 = 0;
    int inTitles = 0, inDescriptions = 0, inHeadings = 0;
    int highlighted = 0; // snippets that highlight it
    std::optional<int> my;
    TTermVerdict verdict = TTermVerdict::None;
};

// The terms of one phrase and engine: the single terms first, then the pairs, each part
// filtered, ordered and cut on its own.
struct TTerms {
    QString keyword;
    QString engine; // the engine, or its group of one region (EngineGroupName) when it has several
    int pages = 0;  // the pages of the competitor set
    QList<TTermRow> rows;
    QString region = {}; // the region its pages were asked in; empty for none
};

// The terms over the competitor set of `pages` (InCompetitorSet) with my page's counts and
// verdicts when `mine` is given. The snippets at positions 1 to the depth count as highlights
// whether their page failed or not; rows left out and excluded domains stay out.
TTerms MakeTerms(const QString& keyword, const QString& engine, const std::vector<TTermsPage>& pages,
                 const TPageTerms* mine, const TBriefSettings& brief, const TTermsSettings& settings);

// Whether some page of the set uses the row's term in `zone`: its title, description, headings or
// visible text.
bool UsedInZone(const TTermRow& row, TTermZone zone);

// "add" when my page uses the term in no zone and its share is at least 0.5, or when `my` is
// below Q1; "cut" when `my` is more than twice Q3 (and Q3 above 0); otherwise "ok".
TTermVerdict TermVerdictOf(const TTermRow& row, bool usedByMine);
