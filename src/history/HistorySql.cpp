#include "history/HistorySql.h"

#include "run/ResultFields.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

// The most parameters one PostgreSQL statement takes.
constexpr int kMaxPostgresParameters = 65535;
// The most rows one multi-row INSERT carries: enough to amortise a round trip, few enough that
// the statement text stays small.
constexpr int kMaxRowsPerInsert = 200;

} // namespace

// The result columns carry the fields' own names; they come from kResultFields, never from
// outside input, and are quoted because some differ from others only in letter case.
QString ResultColumns() {
    QStringList names;
    for (const TResultFieldDef& f : kResultFields)
        names << u'"' + QString::fromUtf16(f.name) + u'"';
    return names.join(u',');
}

QString Placeholders(int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

QString StorableText(const QString& text) {
    if (!text.contains(QChar(0)))
        return text;
    QString cleaned = text;
    return cleaned.replace(QChar(0), QChar::ReplacementCharacter);
}

QVariant VariantOf(const THistoryValue& value) {
    switch (value.kind) {
    case THistoryValue::TKind::Text:
        return StorableText(value.text);
    case THistoryValue::TKind::Number:
        return value.number;
    case THistoryValue::TKind::Null:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

// Inserts `rows` rows of `columns` values, value(row, column) each, through multi-row INSERTs
// of at most kMaxRowsPerInsert rows: one statement per round trip instead of one per row. The
// statement of a full chunk is prepared once; only the last, shorter one is prepared anew.
bool InsertRows(const QSqlDatabase& db, const QString& head, int columns, size_t rows,
                const std::function<QVariant(size_t, int)>& value, QSqlError& error) {
    const int perInsert = std::max(1, std::min(kMaxRowsPerInsert, kMaxPostgresParameters / columns));
    const QString tuple = u'(' + Placeholders(columns) + u')';
    const auto statement = [&](size_t count) -> QString {
        QStringList tuples;
        for (size_t i = 0; i < count; ++i)
            tuples << tuple;
        return head + QStringLiteral(" VALUES") + tuples.join(u',');
    };
    QSqlQuery full(db);
    size_t preparedFor = 0;
    for (size_t first = 0; first < rows; first += size_t(perInsert)) {
        const size_t count = std::min(rows - first, size_t(perInsert));
        QSqlQuery shorter(db);
        QSqlQuery& q = count == size_t(perInsert) ? full : shorter;
        if (&q == &shorter || preparedFor != count) {
            if (!q.prepare(statement(count))) {
                error = q.lastError();
                return false;
            }
            if (&q == &full)
                preparedFor = count;
        }
        for (size_t row = first; row < first + count; ++row) {
            for (int c = 0; c < columns; ++c) {
                const QVariant v = value(row, c);
                q.addBindValue(v.typeId() == QMetaType::QString && !v.isNull() ? StorableText(v.toString())
                                                                               : v);
            }
        }
        if (!q.exec()) {
            error = q.lastError();
            return false;
        }
    }
    return true;
}

bool InsertFeatureRows(const QSqlDatabase& db, qint64 runId, const std::vector<const TSerpFeature*>& features,
                       QSqlError& error) {
    const auto value = [&](size_t row, int column) -> QVariant {
        const TSerpFeature& f = *features[row];
        const bool none = f.feature == TSerpFeatureKind::Unavailable;
        switch (column) {
        case 0:
            return runId;
        case 1:
            return f.phrase;
        case 2:
            return f.engine;
        case 3:
            return f.region.isNull() ? QStringLiteral("") : f.region;
        case 4:
            return FeatureKeyword(f.feature);
        case 5:
            return none ? QVariant(QMetaType::fromType<qint64>()) : QVariant(qint64(f.count));
        case 6:
            return f.position > 0 ? QVariant(qint64(f.position)) : QVariant(QMetaType::fromType<qint64>());
        case 7:
            // Addresses hold no white space and texts no line break (SerpFeatures.h).
            return f.urls.join(u'\n');
        default:
            return f.texts.join(u'\n');
        }
    };
    return InsertRows(
        db,
        QStringLiteral("INSERT INTO features(run_id, keyword, engine, region, feature, count, position, "
                       "urls, texts)"),
        9, features.size(), value, error);
}
