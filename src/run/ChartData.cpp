#include "run/ChartData.h"

#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ExportRows.h"

#include <map>

QStringList ChartMeasureNames() {
    QStringList names;
    for (const TResultField field : kAveragedFields)
        names.append(ResultFieldName(field));
    return names;
}

bool IsChartMeasureName(const QString& name) {
    return ChartMeasureNames().contains(name);
}

TResultField ChartMeasureField(const QString& name) {
    for (const TResultField field : kAveragedFields) {
        if (ResultFieldName(field) == name)
            return field;
    }
    return kDefaultChartMeasure;
}

TChartData ComputeChartData(const TMemTable& mainTable, const std::vector<int>& rows, TResultField measure) {
    TChartData data;
    data.measure = measure;
    const int averaged = AveragedIndexOf(measure);
    if (averaged < 0 || !mainTable.Active())
        return data;
    const int numField = FieldIndexOf(TResultField::Num);
    const int valueField = FieldIndexOf(measure);

    struct TSum {
        double sum = 0;
        QList<qint32> recIds;
        int lastRow = -1;
    };
    // Per engine (in the averages' group order) and position.
    const TAverages averages = AveragesOf(mainTable, rows);
    std::vector<std::map<int, TSum>> sums(static_cast<size_t>(averages.groups.size()));
    for (const int row : rows) {
        const int position = mainTable.IntValue(row, numField);
        if (position > data.maxPosition)
            data.maxPosition = position;
        if (position < 1 || mainTable.IsNull(row, valueField) ||
            IsFailedResponse(mainTable.IntValue(row, FieldIndexOf(TResultField::RespCode))))
            continue;
        const QString engine = EngineGroupOf(mainTable, row);
        for (qsizetype g = 0; g < averages.groups.size(); ++g) {
            if (averages.groups[g].engine != engine)
                continue;
            TSum& s = sums[static_cast<size_t>(g)][position];
            s.sum += mainTable.IntValue(row, valueField);
            s.recIds.append(TMemTable::RecIdOf(row));
            s.lastRow = row;
        }
    }
    for (qsizetype g = 0; g < averages.groups.size(); ++g) {
        TChartSeries series;
        series.engine = averages.groups[g].engine;
        series.average = averages.groups[g].values[static_cast<size_t>(averaged)];
        const std::map<int, TSum>& byPosition = sums[static_cast<size_t>(g)];
        for (int position = 1; position <= data.maxPosition; ++position) {
            TChartBar bar;
            bar.position = position;
            const auto it = byPosition.find(position);
            if (it != byPosition.end()) {
                bar.value = it->second.sum / it->second.recIds.size();
                bar.recIds = it->second.recIds;
                if (bar.recIds.size() == 1)
                    bar.url = mainTable.TextValue(it->second.lastRow, FieldIndexOf(TResultField::Url));
            }
            series.bars.push_back(std::move(bar));
        }
        data.series.append(std::move(series));
    }
    return data;
}
