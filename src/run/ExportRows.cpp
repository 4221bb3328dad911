#include "run/ExportRows.h"

#include "platform/tables/MemTable.h"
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
        const QString label = group.engine == yandexName ? QStringLiteral("Average Values Яндекс")
                                                         : QStringLiteral("Average Values Google");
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
