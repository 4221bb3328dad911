#include "results/Averages.h"

#include "platform/MemTable.h"

const std::array<QString, kAveragedFieldCount>& AveragedFields() {
    static const std::array<QString, kAveragedFieldCount> fields = {
        QStringLiteral("title_chars"),
        QStringLiteral("title_words"),
        QStringLiteral("description_chars"),
        QStringLiteral("description_words"),
        QStringLiteral("SiteTitle_chars"),
        QStringLiteral("SiteTitle_words"),
        QStringLiteral("sitemeta_keyword_chars"),
        QStringLiteral("sitemeta_keyword_words"),
        QStringLiteral("sitemeta_descr_chars"),
        QStringLiteral("sitemeta_descr_words"),
        QStringLiteral("plaintext_chars"),
        QStringLiteral("plaintext_words"),
    };
    return fields;
}

bool IsFailedResponse(qint32 respcode) {
    return respcode == -1 || respcode >= 400;
}

TAveragesAccumulator::TAveragesAccumulator(const TMemTable& dxmdtMain) {
    engineField = dxmdtMain.FieldByName(QStringLiteral("engine"));
    respField = dxmdtMain.FieldByName(QStringLiteral("respcode"));
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = dxmdtMain.FieldByName(AveragedFields()[i]);
}

void TAveragesAccumulator::Clear() {
    groups.clear();
    overall = TSums();
}

// A field counts only the rows that hold a value in it, as a grid summary skips empty cells.
void TAveragesAccumulator::AddTo(TSums& line, const TMemTable& dxmdtMain, int row) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (dxmdtMain.IsNull(row, columns[i]))
            continue;
        line.sums[i] += dxmdtMain.IntValue(row, columns[i]);
        ++line.counts[i];
    }
}

void TAveragesAccumulator::Add(const TMemTable& dxmdtMain, int row) {
    // A group exists as soon as one of its rows is shown, even if none of them counts.
    const QString engine = dxmdtMain.TextValue(row, engineField);
    qsizetype slot = 0;
    while (slot < groups.size() && groups[slot].first > engine)
        ++slot;
    if (slot == groups.size() || groups[slot].first != engine)
        groups.insert(slot, {engine, TSums()});
    if (IsFailedResponse(dxmdtMain.IntValue(row, respField)))
        return;
    AddTo(groups[slot].second, dxmdtMain, row);
    AddTo(overall, dxmdtMain, row);
}

TAverageLine TAveragesAccumulator::LineOf(const TSums& line, const QString& engine) {
    TAverageLine result;
    result.engine = engine;
    for (size_t i = 0; i < static_cast<size_t>(kAveragedFieldCount); ++i) {
        if (line.counts[i] > 0)
            result.values[i] = line.sums[i] / line.counts[i];
    }
    return result;
}

TAverages TAveragesAccumulator::Result() const {
    TAverages result;
    for (const auto& [engine, line] : groups)
        result.groups.append(LineOf(line, engine));
    result.overall = LineOf(overall, QString());
    return result;
}

TAverages ComputeAverages(const TMemTable& dxmdtMain) {
    if (!dxmdtMain.Active())
        return TAverages();
    TAveragesAccumulator accumulator(dxmdtMain);
    const int count = dxmdtMain.VisibleCount();
    for (int i = 0; i < count; ++i)
        accumulator.Add(dxmdtMain, dxmdtMain.VisibleRow(i));
    return accumulator.Result();
}
