#include "results/Averages.h"

#include "platform/MemTable.h"

#include <functional>
#include <map>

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

namespace {

// Running sums of one line; a field counts only the rows that hold a value in it, as a grid
// summary skips empty cells.
struct TAccumulator {
    std::array<double, kAveragedFieldCount> sums{};
    std::array<int, kAveragedFieldCount> counts{};

    void Add(const TMemTable& table, int row, const std::array<int, kAveragedFieldCount>& columns) {
        for (int i = 0; i < kAveragedFieldCount; ++i) {
            const int field = columns[static_cast<size_t>(i)];
            if (table.IsNull(row, field))
                continue;
            sums[static_cast<size_t>(i)] += table.IntValue(row, field);
            ++counts[static_cast<size_t>(i)];
        }
    }

    TAverageLine Line(const QString& engine) const {
        TAverageLine line;
        line.engine = engine;
        for (size_t i = 0; i < static_cast<size_t>(kAveragedFieldCount); ++i) {
            if (counts[i] > 0)
                line.values[i] = sums[i] / counts[i];
        }
        return line;
    }
};

} // namespace

TAverages ComputeAverages(const TMemTable& dxmdtMain) {
    TAverages result;
    if (!dxmdtMain.Active())
        return result;

    const int engineField = dxmdtMain.FieldByName(QStringLiteral("engine"));
    const int respField = dxmdtMain.FieldByName(QStringLiteral("respcode"));
    std::array<int, kAveragedFieldCount> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = dxmdtMain.FieldByName(AveragedFields()[i]);

    // Groups in descending order of the engine value, so "Яндекс" comes before "Google"; a
    // group exists as soon as one of its rows is shown, even if none of them counts.
    std::map<QString, TAccumulator, std::greater<QString>> groups;
    TAccumulator overall;
    const int count = dxmdtMain.VisibleCount();
    for (int i = 0; i < count; ++i) {
        const int row = dxmdtMain.VisibleRow(i);
        TAccumulator& group = groups[dxmdtMain.TextValue(row, engineField)];
        if (IsFailedResponse(dxmdtMain.IntValue(row, respField)))
            continue;
        group.Add(dxmdtMain, row, columns);
        overall.Add(dxmdtMain, row, columns);
    }

    for (const auto& [engine, acc] : groups)
        result.groups.append(acc.Line(engine));
    result.overall = overall.Line(QString());
    return result;
}
