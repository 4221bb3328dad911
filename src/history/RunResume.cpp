#include "history/RunResume.h"

#include "collect/LogMessages.h"

#include <QHash>

bool TResumePlan::Empty() const {
    for (const TEngineResume& e : engines) {
        if (!e.phrases.isEmpty() || !e.unmeasured.empty())
            return false;
    }
    return true;
}

QString ResultKey(const QString& engine, const QString& keyword, qint32 num, const QString& region) {
    return engine + u'\t' + keyword + u'\t' + QString::number(num) + u'\t' + region;
}

namespace {

QString PairKey(const QString& engine, const QString& keyword) {
    return engine + u'\t' + keyword;
}

} // namespace

TResumePlan PlanResume(const QStringList& phrases, const QStringList& engineNames,
                       const TRunProgress& progress) {
    TResumePlan plan;
    // Pairs with any trace of having been asked, and the positions measured.
    QSet<QString> touched;
    for (const THistoryAsked& a : progress.asked)
        touched.insert(PairKey(a.engine, a.keyword));
    for (const THistoryFound& f : progress.found)
        touched.insert(PairKey(f.engine, f.keyword));
    QSet<QString> measured;
    for (const TRunProgress::TMeasured& m : progress.measured) {
        touched.insert(PairKey(m.engine, m.keyword));
        measured.insert(ResultKey(m.engine, m.keyword, m.num, m.region));
    }
    QHash<QString, QList<qint64>> errorRowsByMessage;
    for (const auto& [id, message] : progress.errorRows)
        errorRowsByMessage[message].append(id);

    // A run stored before asked marks were kept has none: a pair with results counts as asked.
    const bool marksKept = !progress.asked.empty() || !progress.found.empty();
    QSet<QString> asked;
    for (const THistoryAsked& a : progress.asked)
        asked.insert(PairKey(a.engine, a.keyword));
    for (size_t e = 0; e < plan.engines.size() && e < size_t(engineNames.size()); ++e) {
        TEngineResume& engine = plan.engines[e];
        engine.engine = engineNames[qsizetype(e)];
        QSet<QString> seen;
        for (const QString& phrase : phrases) {
            if (seen.contains(phrase))
                continue;
            seen.insert(phrase);
            // The run may have been written in another language than the one in force.
            QList<qint64> errors;
            for (const QString& form : LogMessages::EngineFailedForms(engine.engine, phrase))
                errors << errorRowsByMessage.value(form);
            const QString pair = PairKey(engine.engine, phrase);
            if ((marksKept ? asked : touched).contains(pair) && errors.isEmpty())
                continue;
            engine.phrases << phrase;
            plan.replacedLogRows << errors;
        }
    }
    plan.known = measured;
    for (const THistoryFound& f : progress.found) {
        const QString key = ResultKey(f.engine, f.keyword, f.num, f.region);
        if (plan.known.contains(key))
            continue;
        for (TEngineResume& engine : plan.engines) {
            if (engine.engine == f.engine) {
                engine.unmeasured.push_back(f);
                plan.known.insert(key);
            }
        }
    }
    return plan;
}
