#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

class TMemTable;

// The twelve count fields of the result table that the view and the export average, in
// table order.
inline constexpr int kAveragedFieldCount = 12;
const std::array<QString, kAveragedFieldCount>& AveragedFields();

// A page whose fetch failed (no status, or 400 and above) counts in no average: it has no
// page data, and its zeros would pull every average down.
bool IsFailedResponse(qint32 respcode);

// Averages of one engine group or of all rows. A value is empty when no row counts.
struct TAverageLine {
    QString engine; // the group's "engine" value; empty for the overall line
    std::array<std::optional<double>, kAveragedFieldCount> values;
};

struct TAverages {
    QList<TAverageLine> groups; // one per engine value, in descending order ("Яндекс" before "Google")
    TAverageLine overall;       // all rows of the tab, both engines together
};

// Averages over the rows that the result table's filter lets through (the active tab).
TAverages ComputeAverages(const TMemTable& dxmdtMain);
