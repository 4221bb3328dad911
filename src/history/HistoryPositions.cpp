// Reading stored runs for the positions across runs: per run, the results of each phrase an engine
// reached, through the index results_positions, with the phrase's frequency and my page.

#include "history/HistoryStore.h"

#include "settings/SettingsKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The region a result row was collected for, as an SQL expression over the results table. Every
// position is keyed by it; rows keep no region of their own yet, so all share the empty one.
QString RegionColumn() {
    return QStringLiteral("''");
}

// What the positions need of a run's own line.
struct TRunLine {
    qint64 id = 0;
    QDateTime started;
    bool completed = false;
    QStringList phrases;
    QList<std::optional<qint64>> frequencies;
    QStringList engines; // the run's engines by name, in the order of its sources
    QString yandexName;
    QJsonObject settings; // the settings the run was made with (its resume settings)
};

// The device an engine's results were asked for, as the run's settings say ("desktop" when they
// say nothing).
QString DeviceOf(const TRunLine& run, const QString& engine) {
    const QString section = engine == run.yandexName ? QStringLiteral("Yandex") : QStringLiteral("Google");
    const QString key = section + u'/' + SettingsKeys::Device.key.toString();
    for (auto it = run.settings.constBegin(); it != run.settings.constEnd(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value().toString().trimmed().toLower() == u"mobile" ? QStringLiteral("mobile")
                                                                          : QStringLiteral("desktop");
    }
    return QStringLiteral("desktop");
}

struct TPhraseRows {
    QList<TRankedResult> results;
    bool asked = false;
};

// An engine and a region of a run, in order of appearance.
using TEngineRegion = QPair<QString, QString>;

} // namespace

std::optional<QList<TRunResults>> THistoryStore::PositionRuns(const QList<qint64>& runIds,
                                                              std::optional<qint64> upTo) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, started, state, phrases, frequencies, sources, yandex_name, "
                               "resume_settings FROM runs ORDER BY id"))) {
        Fail(TAccess::Read, Reason(q.lastError()));
        return std::nullopt;
    }
    const QSet<qint64> wanted(runIds.begin(), runIds.end());
    QList<TRunLine> lines;
    QSet<qint64> seen;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        seen.insert(id);
        if ((!wanted.isEmpty() && !wanted.contains(id)) || (upTo && id > *upTo))
            continue;
        TRunLine run;
        run.id = id;
        run.started = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong());
        run.completed = q.value(2).toInt() == int(THistoryRunState::Completed);
        for (const QJsonValue& v : QJsonDocument::fromJson(q.value(3).toString().toUtf8()).array())
            run.phrases << v.toString();
        if (!q.value(4).isNull()) {
            for (const QJsonValue& v : QJsonDocument::fromJson(q.value(4).toString().toUtf8()).array())
                run.frequencies << (v.isDouble() ? std::optional<qint64>(v.toInteger()) : std::nullopt);
        }
        for (const QJsonValue& v : QJsonDocument::fromJson(q.value(5).toString().toUtf8()).array())
            run.engines << v.toArray().at(0).toString();
        run.yandexName = q.value(6).toString();
        run.settings = QJsonDocument::fromJson(q.value(7).toString().toUtf8()).object();
        lines << run;
    }
    q.finish();
    for (qint64 id : runIds) {
        if (!seen.contains(id)) {
            FailNoSuchRun(id);
            return std::nullopt;
        }
    }

    QList<TRunResults> runs;
    for (const TRunLine& line : lines) {
        // By engine and region, then phrase: each with its results in position order.
        QHash<TEngineRegion, QHash<QString, TPhraseRows>> byEngine;
        QList<TEngineRegion> engines;
        for (const QString& engine : line.engines)
            engines.append({engine, QString()});
        const auto rowsOf = [&](const QString& engine,
                                const QString& region) -> QHash<QString, TPhraseRows>& {
            const TEngineRegion key{engine, region};
            if (!engines.contains(key))
                engines << key;
            return byEngine[key];
        };
        q.prepare(QStringLiteral("SELECT engine, keyword, num, url, %1 FROM results WHERE run_id = ? "
                                 "ORDER BY run_id, engine, keyword, num")
                      .arg(RegionColumn()));
        q.addBindValue(line.id);
        if (!q.exec()) {
            Fail(TAccess::Read, Reason(q.lastError()));
            return std::nullopt;
        }
        while (q.next()) {
            rowsOf(q.value(0).toString(), q.value(4).toString())[q.value(1).toString()].results.append(
                {q.value(2).toInt(), q.value(3).toString()});
        }
        q.finish();
        q.prepare(QStringLiteral("SELECT engine, keyword FROM asked WHERE run_id = ?"));
        q.addBindValue(line.id);
        if (!q.exec()) {
            Fail(TAccess::Read, Reason(q.lastError()));
            return std::nullopt;
        }
        while (q.next())
            rowsOf(q.value(0).toString(), QString())[q.value(1).toString()].asked = true;
        q.finish();
        QHash<QString, QString> myPages;
        q.prepare(QStringLiteral("SELECT keyword, url FROM my_pages WHERE run_id = ?"));
        q.addBindValue(line.id);
        if (!q.exec()) {
            Fail(TAccess::Read, Reason(q.lastError()));
            return std::nullopt;
        }
        while (q.next())
            myPages.insert(q.value(0).toString(), q.value(1).toString());
        q.finish();

        TRunResults run;
        run.id = line.id;
        run.started = line.started;
        // The phrases in list order (and any other after them), each with the engines in the order of
        // the run's sources.
        QStringList phrases = line.phrases;
        phrases.removeDuplicates();
        QSet<QString> listed(phrases.begin(), phrases.end());
        for (const auto& engine : std::as_const(byEngine)) {
            QStringList others;
            for (auto it = engine.cbegin(); it != engine.cend(); ++it) {
                if (!listed.contains(it.key()))
                    others << it.key();
            }
            std::sort(others.begin(), others.end());
            for (const QString& other : std::as_const(others)) {
                listed.insert(other);
                phrases << other;
            }
        }
        for (qsizetype p = 0; p < phrases.size(); ++p) {
            const QString& keyword = phrases[p];
            const std::optional<qint64> frequency =
                p < line.frequencies.size() ? line.frequencies[p] : std::optional<qint64>();
            for (const TEngineRegion& engine : std::as_const(engines)) {
                const TPhraseRows rows = byEngine.value(engine).value(keyword);
                // A completed run reached every phrase of every engine; a stopped one as far as its marks go.
                const bool reached = !rows.results.isEmpty() || rows.asked || line.completed;
                if (!reached)
                    continue;
                TPhraseResults phrase;
                phrase.key = {keyword, engine.first, engine.second, DeviceOf(line, engine.first)};
                phrase.frequency = frequency;
                phrase.results = rows.results;
                phrase.failed = rows.results.isEmpty();
                phrase.myPage = myPages.value(keyword);
                run.phrases << phrase;
            }
        }
        runs << run;
    }
    return runs;
}
