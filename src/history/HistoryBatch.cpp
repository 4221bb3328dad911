#include "history/HistoryBatch.h"

#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"

#include <QDateTime>

namespace {

void CopyValue(const TMemTable& table, int row, int field, std::vector<THistoryValue>& out) {
    THistoryValue& v = out.emplace_back();
    if (table.IsNull(row, field))
        return;
    switch (table.Field(field).type) {
    case TFieldType::String:
        v.kind = THistoryValue::TKind::Text;
        v.text = table.TextValue(row, field);
        return;
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        v.kind = THistoryValue::TKind::Number;
        v.number = table.IntValue(row, field);
        return;
    case TFieldType::DateTime:
        v.kind = THistoryValue::TKind::Number;
        v.number = table.DateTimeValue(row, field).toMSecsSinceEpoch();
        return;
    }
}

} // namespace

void CopyNewRows(THistoryBatch& batch, const TMemTable& main, int fromRow, const TMemTable& tag, int fromTag,
                 const TMemTable& log, int fromLog, int toLog) {
    for (int row = fromRow; row < main.RecordCount(); ++row) {
        batch.resultRecIds.push_back(TMemTable::RecIdOf(row));
        for (int f = 0; f < kResultFieldCount; ++f) {
            if (kResultFields[size_t(f)].isText) {
                // The table keeps an empty text for an empty field.
                QString text = main.TextValue(row, f);
                batch.resultTexts.push_back(text.isEmpty() ? QString() : std::move(text));
            } else {
                batch.resultNumbers.push_back(main.IsNull(row, f) ? THistoryBatch::kNullNumber
                                                                  : main.IntValue(row, f));
            }
        }
    }
    for (int row = fromTag; row < tag.RecordCount(); ++row) {
        // The tag table's fields are name, Value and parentid, in the batch's column order.
        for (size_t f = 0; f < THistoryBatch::kTagColumns; ++f)
            CopyValue(tag, row, static_cast<int>(f), batch.tags);
    }
    if (fromLog < toLog) {
        // In the batch's column order (kLogTime to kLogException).
        const int fields[THistoryBatch::kLogColumns] = {
            log.FieldByName(QStringLiteral("dt")), log.FieldByName(QStringLiteral("type")),
            log.FieldByName(QStringLiteral("Message")), log.FieldByName(QStringLiteral("Exception"))};
        for (int row = fromLog; row < toLog; ++row) {
            for (const int f : fields)
                CopyValue(log, row, f, batch.log);
        }
    }
}

THistoryBatch CopyNewRows(qint64 runId, const TMemTable& main, int fromRow, const TMemTable& tag, int fromTag,
                          const TMemTable& log, int fromLog, int toLog) {
    THistoryBatch batch;
    batch.runId = runId;
    CopyNewRows(batch, main, fromRow, tag, fromTag, log, fromLog, toLog);
    return batch;
}
