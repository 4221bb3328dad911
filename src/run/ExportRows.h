#pragma once

#include "run/Averages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class TMemTable;

// What every export of a tab writes, whatever the file format: the columns (each field of the
// result table but the page text), the rows in table order and the averages lines in the
// view's order. The CSV file and the workbook both take their content from here, so they can
// never disagree.

// The exported columns as field indexes, in table order.
std::vector<int> ExportedFields(const TMemTable& mainTable);

// The physical rows that the tab with `caption` shows, in table order (arrival order), without
// touching the table's filter; none when the table is not open.
std::vector<int> TabRows(const TMemTable& mainTable, const QString& caption);

// TabRows of every caption in `captions`, in their order, from one walk over the table: a
// workbook of ten thousand phrase tabs would otherwise read every row once per tab.
std::vector<std::vector<int>> TabsRows(const TMemTable& mainTable, const QStringList& captions);

// The physical rows that the table's filter lets through now (the active tab).
std::vector<int> VisibleRows(const TMemTable& mainTable);

// `rows` in the order the results view shows them (TResultsLayout): engine groups in descending
// order ("Яндекс" before "Google"), in a group by phrase and, within one phrase, by position;
// with `byContent` in the sub-groups of the page text first. Every export of a tab writes its rows
// so, whatever order they arrived in, for a live and a stored run alike.
std::vector<int> InViewOrder(const TMemTable& mainTable, const std::vector<int>& rows, bool byContent);

// The averages over `rows`, as the view computes them for the tab that shows exactly those.
TAverages AveragesOf(const TMemTable& mainTable, const std::vector<int>& rows);

// Nearest whole number, a half going to the even neighbour (10.5 -> 10, 11.5 -> 12).
qint64 RoundHalfToEven(double value);

// One averages line as exported: its label and, per averaged field, the rounded value (none
// when no row counts).
struct TExportAverageRow {
    QString label;
    std::array<std::optional<qint64>, kAveragedFieldCount> values;
};

// The lines in the order the view shows its footers: per engine group its line followed by the
// lines of its page-text sub-groups (when the view groups by "Content"), then the overall line.
// A sub-group's label is its engine's label, ": " and the start of its page text
// (SubGroupLabel).
// `yandexName` is the Yandex parser's name; its group gets the Yandex label, any other the
// Google one.
QList<TExportAverageRow> ExportAverageRows(const TAverages& averages, const QString& yandexName);

// "Average Values Google: " and the first 60 characters of the page text, its blanks and line
// breaks collapsed to single spaces; "(no text)" for an empty one.
// `noText` stands for a page without text: the files' "(no text)", or the window's words for it.
QString SubGroupLabel(const QString& engineLabel, const TTextDigest& content,
                      const QString& noText = QStringLiteral("(no text)"));

// The averages over `rows` with sub-groups by page text when `byContent`.
TAverages AveragesOf(const TMemTable& mainTable, const std::vector<int>& rows, bool byContent);

// Keeps the table's current row for a walk over it and suspends the views bound to it.
class TTableWalkGuard final {
public:
    explicit TTableWalkGuard(TMemTable& table);
    ~TTableWalkGuard();
    Q_DISABLE_COPY_MOVE(TTableWalkGuard)

private:
    TMemTable& table;
    qint32 currentRecId;
};
