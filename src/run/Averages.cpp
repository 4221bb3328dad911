#include "run/Averages.h"

#include "platform/tables/MemTable.h"

bool IsFailedResponse(qint32 respcode) {
    return respcode == -1 || respcode == kNotFetchedResponse || respcode >= 400;
}

void TAveragesAccumulator::Clear() {
    groups.clear();
    overall = TSums();
}

// A field counts only the rows that hold a value in it, as a grid summary skips empty cells.
void TAveragesAccumulator::AddTo(TSums& line, const TMemTable& mainTable, int row) const {
    for (size_t i = 0; i < kAveragedFields.size(); ++i) {
        const int column = FieldIndexOf(kAveragedFields[i]);
        if (mainTable.IsNull(row, column))
            continue;
        line.sums[i] += mainTable.IntValue(row, column);
        ++line.counts[i];
    }
}

void TAveragesAccumulator::Add(const TMemTable& mainTable, int row) {
    // A group exists as soon as one of its rows is shown, even if none of them counts.
    const QString engine = EngineGroupOf(mainTable, row);
    qsizetype slot = 0;
    while (slot < groups.size() && groups[slot].first > engine)
        ++slot;
    if (slot == groups.size() || groups[slot].first != engine)
        groups.insert(slot, {engine, TGroupSums()});
    TSums* sub = nullptr;
    if (byContent) {
        // The digest kept at intake: no page text is read back to answer a flush.
        const TTextDigest content = mainTable.TextDigest(row, FieldIndexOf(TResultField::Content));
        auto& subs = groups[slot].second.byContent;
        qsizetype at = 0;
        while (at < subs.size() && subs[at].first < content)
            ++at;
        if (at == subs.size() || subs[at].first != content)
            subs.insert(at, {content, TSums()});
        sub = &subs[at].second;
    }
    if (IsFailedResponse(mainTable.IntValue(row, FieldIndexOf(TResultField::RespCode))))
        return;
    AddTo(groups[slot].second.sums, mainTable, row);
    if (sub)
        AddTo(*sub, mainTable, row);
    AddTo(overall, mainTable, row);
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
    for (const auto& [engine, group] : groups) {
        TAverageLine line = LineOf(group.sums, engine);
        for (const auto& [content, sums] : group.byContent) {
            TAverageLine sub = LineOf(sums, engine);
            sub.content = content;
            line.subGroups.append(sub);
        }
        result.groups.append(line);
    }
    result.overall = LineOf(overall, QString());
    return result;
}

TAverages ComputeAverages(const TMemTable& mainTable, bool byContent) {
    if (!mainTable.Active())
        return TAverages();
    TAveragesAccumulator accumulator(byContent);
    const int count = mainTable.VisibleCount();
    for (int i = 0; i < count; ++i)
        accumulator.Add(mainTable, mainTable.VisibleRow(i));
    return accumulator.Result();
}
