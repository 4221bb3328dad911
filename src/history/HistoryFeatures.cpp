// The features of a run's results pages: stored with each batch as they are read, read back for a
// stored run in the order they came.

#include "history/HistorySql.h"
#include "history/HistoryStore.h"
#include "history/SqlTransaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

bool THistoryStore::AppendFeatures(const THistoryBatch& batch) {
    if (batch.features.empty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    TSqlTransaction tx(db);
    if (!tx.Begun())
        return Fail(TAccess::Write, Reason(db.lastError()));
    std::vector<const TSerpFeature*> rows;
    rows.reserve(batch.features.size());
    for (const TSerpFeature& f : batch.features)
        rows.push_back(&f);
    QSqlError error;
    if (!InsertFeatureRows(db, batch.runId, rows, error))
        return Fail(TAccess::Write, Reason(error));
    if (!tx.Commit())
        return Fail(TAccess::Write, Reason(db.lastError()));
    return true;
}

std::optional<QList<TSerpFeature>> THistoryStore::Features(qint64 runId) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT keyword, engine, region, feature, count, position, urls, texts FROM features "
                       "WHERE run_id = ? ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec()) {
        Fail(TAccess::Read, Reason(q.lastError()));
        return std::nullopt;
    }
    QList<TSerpFeature> out;
    while (q.next()) {
        const std::optional<TSerpFeatureKind> kind = FeatureFromKeyword(q.value(3).toString());
        if (!kind)
            continue; // a feature of a newer program's
        TSerpFeature f;
        f.phrase = q.value(0).toString();
        f.engine = q.value(1).toString();
        f.region = q.value(2).toString();
        f.feature = *kind;
        f.count = q.value(4).toInt();
        f.position = q.value(5).toInt();
        const QString urls = q.value(6).toString();
        const QString texts = q.value(7).toString();
        if (!urls.isEmpty())
            f.urls = urls.split(u'\n');
        if (!texts.isEmpty())
            f.texts = texts.split(u'\n');
        out.append(std::move(f));
    }
    return out;
}
