#pragma once

#include "platform/tables/TextStore.h"
#include "run/ResultFields.h"

#include <QList>
#include <QPair>
#include <QString>

#include "pages/SiteInfo.h"

#include <array>
#include <optional>

class TMemTable;

// A page whose fetch failed (no status, or 400 and above), or that a results-only run did not
// fetch (kNotFetchedResponse), counts in no average: it has no page data, and its zeros would
// pull every average down.
bool IsFailedResponse(qint32 respcode);

// Averages of one engine group or of all rows. A value is empty when no row counts.
struct TAverageLine {
    QString engine; // the group (EngineGroupOf: the engine and its region); empty for the overall line
    std::array<std::optional<double>, kAveragedFieldCount> values;
    // While the view groups by "Content": the digest of this sub-group's page text, and in an
    // engine's line its sub-groups in ascending order of their text.
    TTextDigest content;
    QList<TAverageLine> subGroups;
};

struct TAverages {
    QList<TAverageLine> groups; // one per engine value, in descending order ("Яндекс" before "Google")
    TAverageLine overall;       // all rows of the tab, both engines together
};

// Averages over the rows that the result table's filter lets through (the active tab), with
// sub-groups by page text when `byContent`.
TAverages ComputeAverages(const TMemTable& mainTable, bool byContent = false);

// The same computation fed one row at a time: ComputeAverages adds every visible row, and the
// results view adds only the rows each of its flushes brings, so that a run of many thousand
// rows does not walk the whole table again for every flush.
class TAveragesAccumulator final {
public:
    TAveragesAccumulator() = default;
    // Also averages each engine group's rows by page text (the view grouped by "Content").
    explicit TAveragesAccumulator(bool byContent) : byContent(byContent) {}

    // Adds one row of `mainTable`; rows are added in the order the table shows them.
    void Add(const TMemTable& mainTable, int row);
    void Clear();
    TAverages Result() const;

private:
    struct TSums {
        std::array<double, kAveragedFieldCount> sums{};
        std::array<int, kAveragedFieldCount> counts{};
    };
    void AddTo(TSums& line, const TMemTable& mainTable, int row) const;
    static TAverageLine LineOf(const TSums& line, const QString& engine);

    struct TGroupSums {
        TSums sums;
        QList<QPair<TTextDigest, TSums>> byContent; // ascending by page text
    };
    // Groups in the order of the view: descending by engine value ("Яндекс" before "Google").
    QList<QPair<QString, TGroupSums>> groups;
    TSums overall;
    bool byContent = false;
};
