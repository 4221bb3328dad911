#pragma once

#include "history/HistoryBatch.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>

// Statement pieces that the history store and the work queue share, on one connection of the
// calling thread.

// The result table's columns, quoted, in field order: "num","engine",...
QString ResultColumns();
// `count` parameter marks: "?,?,?".
QString Placeholders(int count);
// A text as the history can keep it on either database: PostgreSQL's texts cannot hold U+0000
// (a statement that binds one fails), so each becomes U+FFFD, as COPY writes it and as an HTML
// parser makes of one in a page. A null text stays null. Every text bound from outside input
// (a page, a provider's answer, a phrase, a file name) goes through this.
QString StorableText(const QString& text);
// A stored value as a bound parameter; NULL as a null text.
QVariant VariantOf(const THistoryValue& value);
// Inserts `rows` rows of `columns` values, value(row, column) each, after `head` ("INSERT INTO
// t(a, b)") through multi-row INSERTs, each text as StorableText makes it; false with `error` on
// the first failure.
bool InsertRows(const QSqlDatabase& db, const QString& head, int columns, size_t rows,
                const std::function<QVariant(size_t, int)>& value, QSqlError& error);
// Inserts `features` of run `runId` into the features table; false with `error` on a failure.
bool InsertFeatureRows(const QSqlDatabase& db, qint64 runId, const std::vector<const TSerpFeature*>& features,
                       QSqlError& error);
