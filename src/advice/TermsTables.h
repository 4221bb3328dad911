#pragma once

#include "analysis/Terms.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMemTable;
class TSiteInfo;
class TRunTermCounts;

// The tag name of a word or phrase an engine highlighted in a result's snippet; its parent is
// the result row.
inline constexpr QStringView kHighlightTag = u"highlight";

// The texts of a measured record: its page title, meta description, H1..H6 texts and visible
// text.
TPageTexts PageTextsOf(const TSiteInfo& record);
// Whether a tag pair's name is a heading's ("H1" to "H6", any letter case).
bool IsHeadingTag(QStringView name);

// The terms of a measured page of one's own, shared by every copy of its TMyPage.
std::shared_ptr<const TPageTerms> MyPageTermsOf(const TSiteInfo& record);

// The terms of a page's texts as its worker counts them; a page with more distinct forms or
// pairs than the bounds of PageTermsOf gets a warning row in the event log that names its URL.
TPageTerms CountPageTerms(const TPageTexts& texts, const QString& url);
// The warning row of a page whose words went past the bounds of the terms counted per page.
void LogTermsBounded(const QString& url);

// [Terms] of the current config.ini; every bad entry is named in `problems`.
TTermsSettings TermsSettingsFromConfig(QStringList* problems);

// The terms of a run, one entry per phrase and engine in the briefs' order (RunBriefs): each
// result row's terms as `counts` kept them at intake, or else counted from its texts in the
// main table and its headings ("H1".."H6") in the tag table; its snippet's highlights
// ("highlight") from the tag table by parentid. Either way the terms are the same. `myPages`
// maps a phrase to its page of one's own; one that failed or holds no terms gives no "my"
// column. With `onlyListedPhrases` the rows of any other phrase are passed over.
QList<TTerms> RunTerms(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                       const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                       const TBriefSettings& brief, const TTermsSettings& settings,
                       bool onlyListedPhrases = false, const TRunTermCounts* counts = nullptr);

// Takes the terms of one phrase and engine.
using TTermsSink = std::function<void(TTerms&&)>;

// The same terms in the same order, each handed to `sink` as soon as its phrase is counted, so
// that a run of thousands of phrases never holds all of them at once.
void ForEachRunTerms(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                     const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                     const TBriefSettings& brief, const TTermsSettings& settings, bool onlyListedPhrases,
                     const TRunTermCounts* counts, const TTermsSink& sink);

// "0.67": a share with two decimals.
QString FormatShare(double share);

// The terms' header and rows as cells, texts as they are: the CSV file, the workbook's sheet
// "Terms" and the report take them from here. Cells 4 to 12 hold numbers; "my" is empty
// without a page of one's own.
QList<QStringList> TermRows(const QList<TTerms>& terms);
// The header of those rows, and the cells of one row of `set`.
QStringList TermColumnNames();
QStringList TermRowCells(const TTerms& set, const TTermRow& row);

// A page's terms as kept with the run's pages of one's own, and back; an object that is no such
// record gives no terms.
QJsonObject PageTermsJson(const TPageTerms& terms);
std::shared_ptr<const TPageTerms> PageTermsFromJson(const QJsonObject& object);
// The same record as compact JSON text, written in time linear in the page's terms (a
// QJsonObject keeps its keys sorted, and building one key by key costs the square of their
// number: seconds for a page of 100,000 distinct words).
QByteArray PageTermsJsonText(const TPageTerms& terms);
// A page of one's own as the history keeps it: `measures` with its terms, when it has any,
// under "terms".
QByteArray MyPageMeasuresJson(const QJsonObject& measures, const TPageTerms* terms);
