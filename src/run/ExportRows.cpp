#include "run/ExportRows.h"

#include "collect/Engines.h"
#include "platform/tables/MemTable.h"
#include "run/ResultsLayout.h"
#include "run/TabFilter.h"

#include <QHash>

#include <cmath>

std::vector<int> ExportedFields(const TMemTable& mainTable) {
    std::vector<int> result;
    for (int i = 0; i < mainTable.FieldCount(); ++i) {
        if (i != FieldIndexOf(TResultField::Content))
            result.push_back(i);
    }
    return result;
}

std::vector<int> TabRows(const TMemTable& mainTable, const QString& caption) {
    std::vector<int> rows;
    if (!mainTable.Active())
        return rows;
    const int count = mainTable.RecordCount();
    rows.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        if (TabShowsRow(caption, mainTable, row))
            rows.push_back(row);
    }
    return rows;
}

std::vector<std::vector<int>> TabsRows(const TMemTable& mainTable, const QStringList& captions) {
    std::vector<std::vector<int>> rows(static_cast<size_t>(captions.size()));
    if (!mainTable.Active())
        return rows;
    // Which tabs show a row with a given phrase (TabShowsRow): those captioned so, and "All".
    QHash<QString, std::vector<size_t>> tabsOf;
    std::vector<size_t> allTabs;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (captions[i] == kAllTabCaption)
            allTabs.push_back(static_cast<size_t>(i));
        else
            tabsOf[captions[i]].push_back(static_cast<size_t>(i));
    }
    const int keyword = FieldIndexOf(TResultField::Keyword);
    const int count = mainTable.RecordCount();
    for (int row = 0; row < count; ++row) {
        for (const size_t tab : allTabs)
            rows[tab].push_back(row);
        const auto found = tabsOf.constFind(mainTable.TextValue(row, keyword));
        if (found != tabsOf.constEnd()) {
            for (const size_t tab : *found)
                rows[tab].push_back(row);
        }
    }
    return rows;
}

std::vector<int> VisibleRows(const TMemTable& mainTable) {
    std::vector<int> rows;
    if (!mainTable.Active())
        return rows;
    const int count = mainTable.VisibleCount();
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(mainTable.VisibleRow(i));
    return rows;
}

namespace {

// The fields the layout orders by, read once per row: a sort reads each row many times.
class TOrderKeys final : public IResultsRowSource {
public:
    TOrderKeys(const TMemTable& table, const std::vector<int>& rows, bool byContent)
        : slotOf(size_t(table.RecordCount()), -1) {
        engines.reserve(rows.size());
        keywords.reserve(rows.size());
        nums.reserve(rows.size());
        for (const int row : rows) {
            if (row < 0 || size_t(row) >= slotOf.size() || slotOf[size_t(row)] >= 0)
                continue;
            slotOf[size_t(row)] = int(engines.size());
            engines.push_back(EngineGroupOf(table, row));
            keywords.push_back(table.TextValue(row, FieldIndexOf(TResultField::Keyword)));
            nums.push_back(table.IntValue(row, FieldIndexOf(TResultField::Num)));
            if (byContent)
                contents.push_back(table.TextDigest(row, FieldIndexOf(TResultField::Content)));
        }
    }
    QString Engine(int row) const override { return engines[Slot(row)]; }
    TTextDigest Content(int row) const override {
        return contents.empty() ? TTextDigest() : contents[Slot(row)];
    }
    QString Keyword(int row) const override { return keywords[Slot(row)]; }
    qint32 Num(int row) const override { return nums[Slot(row)]; }

private:
    size_t Slot(int row) const { return size_t(slotOf[size_t(row)]); }

    std::vector<int> slotOf; // by physical row: its place in the vectors below, or -1
    std::vector<QString> engines;
    std::vector<QString> keywords;
    std::vector<qint32> nums;
    std::vector<TTextDigest> contents;
};

} // namespace

std::vector<int> InViewOrder(const TMemTable& mainTable, const std::vector<int>& rows, bool byContent) {
    if (!mainTable.Active() || rows.empty())
        return rows;
    const TOrderKeys keys(mainTable, rows, byContent);
    TResultsLayout layout(keys);
    layout.Reset(byContent, rows);
    std::vector<int> ordered;
    ordered.reserve(rows.size());
    for (int group = 0; group < layout.GroupCount(); ++group) {
        const int children = layout.ChildCount(group);
        for (int position = 0; position < children; ++position) {
            const TResultsLayout::TChild child = layout.ChildAt(group, position);
            if (child.kind == TResultsRowKind::Data && child.value >= 0)
                ordered.push_back(child.value);
        }
    }
    return ordered;
}

TAverages AveragesOf(const TMemTable& mainTable, const std::vector<int>& rows) {
    return AveragesOf(mainTable, rows, false);
}

TAverages AveragesOf(const TMemTable& mainTable, const std::vector<int>& rows, bool byContent) {
    if (!mainTable.Active())
        return TAverages();
    TAveragesAccumulator accumulator(byContent);
    for (const int row : rows)
        accumulator.Add(mainTable, row);
    return accumulator.Result();
}

qint64 RoundHalfToEven(double value) {
    const double lower = std::floor(value);
    const double rest = value - lower;
    double rounded = lower;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0.0))
        rounded = lower + 1.0;
    return static_cast<qint64>(rounded);
}

namespace {

TExportAverageRow RowOf(const TAverageLine& line, const QString& label) {
    TExportAverageRow row;
    row.label = label;
    for (size_t i = 0; i < line.values.size(); ++i) {
        if (line.values[i])
            row.values[i] = RoundHalfToEven(*line.values[i]);
    }
    return row;
}

} // namespace

QList<TExportAverageRow> ExportAverageRows(const TAverages& averages, const QString& yandexName) {
    QList<TExportAverageRow> rows;
    for (const TAverageLine& group : averages.groups) {
        QString label = EngineOfGroup(group.engine) == yandexName ? QStringLiteral("Average Values Яндекс")
                                                                  : QStringLiteral("Average Values Google");
        if (const QStringView region = RegionOfGroup(group.engine); !region.isEmpty())
            label += kRegionSeparator + region;
        rows.append(RowOf(group, label));
        for (const TAverageLine& sub : group.subGroups)
            rows.append(RowOf(sub, SubGroupLabel(label, sub.content)));
    }
    rows.append(RowOf(averages.overall, QStringLiteral("Average Values All SE")));
    return rows;
}

QString SubGroupLabel(const QString& engineLabel, const TTextDigest& content, const QString& noText) {
    constexpr qsizetype kShown = 60;
    static_assert(TTextDigest::kHeadChars > kShown, "the label shows whether the text goes on");
    QString text = content.label;
    if (text.isEmpty())
        text = noText;
    else if (text.size() > kShown)
        text = text.left(kShown) + u'…';
    return engineLabel + QStringLiteral(": ") + text;
}

TTableWalkGuard::TTableWalkGuard(TMemTable& t) : table(t), currentRecId(t.CurrentRecId()) {
    table.DisableControls();
}

TTableWalkGuard::~TTableWalkGuard() {
    if (currentRecId != 0 && table.CurrentRecId() != currentRecId)
        table.Locate(currentRecId);
    table.EnableControls();
}
