#pragma once

#include "collect/Engines.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A request that a deferred source posted and whose answer was not read yet: it is paid for,
// so a later run of the same run id reads it instead of posting the page again.
struct TPendingAnswer {
    QString source; // the source's name ("yandex-cloud", "dataforseo")
    TEngine engine = TEngine::Unknown;
    QString phrase;
    int page = 0;       // page index, 0 for the first
    QString providerId; // the operation's or the task's id
    QDateTime submitted;
    // The region it was asked in; empty for none, and for a request kept before regions were.
    QString region = {};
    bool operator==(const TPendingAnswer&) const = default;
};

// The posted-but-unread requests of the run being collected, kept beside its history. Called
// from the engines' collection tasks; every call is finished when it returns. A call that
// fails changes nothing and says nothing: the run goes on, and a lost row costs one posting
// more at most.
class IPendingAnswers {
public:
    virtual ~IPendingAnswers() = default;
    // The requests kept for this run from `source` for `engine`.
    virtual QList<TPendingAnswer> Kept(const QString& source, TEngine engine) = 0;
    virtual void Keep(const QList<TPendingAnswer>& answers) = 0;
    // The requests of `source` with these ids were read (or failed for good).
    virtual void Forget(const QString& source, const QStringList& providerIds) = 0;
};
