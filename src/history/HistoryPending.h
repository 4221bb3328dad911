#pragma once

#include "collect/sources/PendingAnswers.h"

#include <QMutex>
#include <QString>

// The posted-but-unread requests of one stored run, kept in its history database: the keeper
// a run controller hands its engines (SetPendingAnswers). Each call opens the database on the
// calling thread for its own work, under one lock, so the engines' tasks may call it at once;
// a database that cannot be opened or written keeps nothing (the run goes on).
class THistoryPendingAnswers final : public IPendingAnswers {
public:
    THistoryPendingAnswers(const QString& location, const QString& password, qint64 runId);

    QList<TPendingAnswer> Kept(const QString& source, TEngine engine) override;
    void Keep(const QList<TPendingAnswer>& answers) override;
    void Forget(const QString& source, const QStringList& providerIds) override;

    qint64 RunId() const { return runId; }

private:
    QString location;
    QString password;
    qint64 runId;
    QMutex lock;
};
