#pragma once

#include "history/HistoryBatch.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// What a stored run has done so far, as its resumption needs it (THistoryStore::ReadRunProgress).
struct TRunProgress {
    QString resumeSettings; // JSON (StoredRunSettingsOf); empty for runs stored before it was kept
    std::vector<THistoryFound> found;
    std::vector<THistoryAsked> asked;
    // Each result row's engine, keyword and position: the pages measured.
    struct TMeasured {
        QString engine;
        QString keyword;
        qint32 num = 0;
        QString region = {};
    };
    std::vector<TMeasured> measured;
    // The error rows of its log: row id and message.
    QList<QPair<qint64, QString>> errorRows;
};

// What one engine does in a resumed run.
struct TEngineResume {
    QString engine;                        // its display name, as the result rows have it
    QStringList phrases;                   // asked (again), in the run's phrase order
    std::vector<THistoryFound> unmeasured; // found, page never measured: measured now
};

// A resumed run: per engine (in the order of the names given) what is left, the log rows of
// the phrases asked again (their error rows, replaced by what the new attempt logs), and the
// results the run holds already or measures from `unmeasured` ("engine\tkeyword\tnum"), which
// a phrase asked again does not register twice.
struct TResumePlan {
    std::array<TEngineResume, 2> engines;
    QList<qint64> replacedLogRows;
    QSet<QString> known;

    bool Empty() const;
};

// The key of `known`: one result of an engine in a region.
QString ResultKey(const QString& engine, const QString& keyword, qint32 num, const QString& region = {});

// Plans the resumption of a run over `phrases` with engines `engineNames` (Google's and
// Yandex's display names, in the controller's order). A phrase is asked again of an engine that
// was not done with it (no asked mark: the run ended while the engine was at it or before) or
// that ended it with an error row; every found result whose page was never measured is
// measured, and a phrase asked again registers only the positions not known yet. A run stored
// before asked marks were kept counts a phrase with result rows as asked. Each phrase once,
// however often the run listed it.
TResumePlan PlanResume(const QStringList& phrases, const QStringList& engineNames,
                       const TRunProgress& progress);
