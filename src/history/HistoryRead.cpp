// Reading runs back: the run list, one run, its rows into the run's tables, and the pages of
// one's own kept with it.

#include "history/HistoryStore.h"

#include "advice/TermsTables.h"
#include "history/HistorySql.h"
#include "platform/log/LogData.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A run's lists back from the JSON texts BeginRun wrote (HistoryWrite.cpp).
QStringList ListOf(const QString& json) {
    QStringList out;
    // Text that does not parse as a JSON array reads as an empty array, so an empty or damaged
    // field gives an empty list; an element that is not a string becomes an empty string rather
    // than being dropped.
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array())
        out << v.toString();
    return out;
}

// A NULL column gives an empty list. Otherwise each element keeps its place: a number becomes its
// value and anything else becomes nullopt, so "[12, null, 3]" reads as 12, nullopt, 3.
QList<std::optional<qint64>> FrequenciesOf(const QVariant& json) {
    QList<std::optional<qint64>> out;
    if (json.isNull())
        return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toString().toUtf8()).array())
        out.append(v.isDouble() ? std::optional<qint64>(v.toInteger()) : std::nullopt);
    return out;
}

QList<QPair<QString, QString>> PairsOf(const QString& json) {
    QList<QPair<QString, QString>> out;
    // Each element is taken as a two-element array. An element that is not one still adds a pair,
    // of two empty strings, so [["a","b"],5] gives ("a","b") and ("","").
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array())
        out.append({v.toArray().at(0).toString(), v.toArray().at(1).toString()});
    return out;
}

QDateTime TimeOf(const QVariant& msecs) {
    // A NULL column gives an invalid QDateTime; otherwise the stored number counts milliseconds
    // since the epoch.
    return msecs.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(msecs.toLongLong());
}

} // namespace

std::optional<QList<THistoryRunInfo>> THistoryStore::ListRuns() {
    // With no runs stored, the result is an empty list, not a failure.
    return ReadRuns(std::nullopt);
}

std::optional<THistoryRunInfo> THistoryStore::Run(qint64 runId) {
    // nullopt here means a read failure, which ReadRuns has already reported. An empty list means
    // no run has that id, which is reported below.
    const auto runs = ReadRuns(runId);
    if (!runs)
        return std::nullopt;
    if (runs->isEmpty()) {
        FailNoSuchRun(runId);
        return std::nullopt;
    }
    return runs->front();
}

// Two queries: the runs with per-run subquery columns, then result counts per run and engine,
// merged in by id. A failure in either is reported through Fail and gives nullopt. Without runId
// every run is read.
std::optional<QList<THistoryRunInfo>> THistoryStore::ReadRuns(std::optional<qint64> runId) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // The columns of the run query, in its order.
    constexpr int kId = 0, kStarted = 1, kFinished = 2, kState = 3, kPhrases = 4, kSources = 5,
                  kYandexName = 6, kSettings = 7, kLogCount = 8;
    QSqlQuery q(db);
    // Columns 9 to 11 come from the subqueries and the frequencies column.
    constexpr int kFirstError = 9, kFrequencies = 10, kErrorCount = 11;
    // The first error is the message of the error-type log row with the lowest id, with ": " and
    // the exception added only when that is non-empty. Message "timeout" with exception "" gives
    // "timeout"; with "reset" it gives "timeout: reset". %1 stands for both uses of lmtError's
    // number; %2 adds the id filter.
    q.prepare(QStringLiteral("SELECT id, started, finished, state, phrases, sources, yandex_name, settings, "
                             "(SELECT COUNT(*) FROM log WHERE log.run_id = runs.id), "
                             "(SELECT message || CASE WHEN COALESCE(exception, '') = '' THEN '' "
                             "ELSE ': ' || exception END FROM log WHERE log.run_id = runs.id AND type = %1 "
                             "ORDER BY id LIMIT 1), frequencies, "
                             "(SELECT COUNT(*) FROM log WHERE log.run_id = runs.id AND type = %1) "
                             "FROM runs%2 ORDER BY id")
                  .arg(int(lmtError))
                  .arg(runId ? QStringLiteral(" WHERE id = ?") : QString()));
    if (runId)
        q.addBindValue(*runId);
    if (!q.exec()) {
        Fail(TAccess::Read, Reason(q.lastError()));
        return std::nullopt;
    }
    QList<THistoryRunInfo> runs;
    while (q.next()) {
        THistoryRunInfo info;
        info.id = q.value(kId).toLongLong();
        info.started = TimeOf(q.value(kStarted));
        info.finished = TimeOf(q.value(kFinished));
        // The stored integer is cast to the enum without a range check.
        info.state = static_cast<THistoryRunState>(q.value(kState).toInt());
        info.phrases = ListOf(q.value(kPhrases).toString());
        info.sources = PairsOf(q.value(kSources).toString());
        info.yandexName = q.value(kYandexName).toString();
        info.settingsJson = q.value(kSettings).toString();
        info.logCount = q.value(kLogCount).toInt();
        info.firstError = q.value(kFirstError).toString();
        info.frequencies = FrequenciesOf(q.value(kFrequencies));
        info.errorCount = q.value(kErrorCount).toInt();
        runs << info;
    }
    // Releases the first query's rows before the second query runs on the same connection.
    q.finish();
    // With no runs, the count query is skipped.
    if (runs.isEmpty())
        return runs;
    constexpr int kCountRunId = 0, kCountEngine = 1, kCountRows = 2, kCountFailed = 3;
    QSqlQuery counts(db);
    // Engines in the order of their code points, as SQLite compares texts, whatever the
    // server's collation. A failed page has no status (-1) or one of 400 and above.
    counts.prepare(QStringLiteral("SELECT run_id, engine, COUNT(*), "
                                  "SUM(CASE WHEN respcode = -1 OR respcode >= 400 THEN 1 ELSE 0 END) "
                                  "FROM results%1 GROUP BY run_id, engine ORDER BY run_id, engine%2 DESC")
                       .arg(runId ? QStringLiteral(" WHERE run_id = ?") : QString(),
                            postgres ? QStringLiteral(" COLLATE \"C\"") : QString()));
    if (runId)
        counts.addBindValue(*runId);
    if (!counts.exec()) {
        Fail(TAccess::Read, Reason(counts.lastError()));
        return std::nullopt;
    }
    // Maps each run's id to its place in `runs`, so that each count row finds its run without a
    // scan.
    QHash<qint64, qsizetype> index;
    for (qsizetype i = 0; i < runs.size(); ++i)
        index.insert(runs[i].id, i);
    while (counts.next()) {
        const auto it = index.constFind(counts.value(kCountRunId).toLongLong());
        // Count rows whose run_id is not among the runs read are ignored.
        if (it == index.cend())
            continue;
        THistoryRunInfo& info = runs[*it];
        info.resultsPerEngine.append(
            {counts.value(kCountEngine).toString(), counts.value(kCountRows).toInt()});
        // Each engine's row and failure counts are added into the run's totals. Engines A with 30
        // rows (2 failed) and B with 20 rows (5 failed) add 50 results and 7 failures.
        info.resultCount += counts.value(kCountRows).toInt();
        info.failedCount += counts.value(kCountFailed).toInt();
    }
    return runs;
}

// phrasesDone counts distinct keywords per engine, so a keyword asked twice counts once. found
// counts every found row of the run. A run id with no rows gives an empty map and 0, not a
// failure.
std::optional<THistoryStore::TRunReach> THistoryStore::RunReach(qint64 runId) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    TRunReach reach;
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT engine, COUNT(DISTINCT keyword) FROM asked WHERE run_id = ? GROUP BY engine"));
    q.addBindValue(runId);
    if (!q.exec()) {
        Fail(TAccess::Read, Reason(q.lastError()));
        return std::nullopt;
    }
    while (q.next())
        reach.phrasesDone.insert(q.value(0).toString(), q.value(1).toInt());
    // Ends the first statement before the same query object is prepared again.
    q.finish();
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM found WHERE run_id = ?"));
    q.addBindValue(runId);
    // COUNT(*) without GROUP BY returns one row even for no matches, so a failed next() means the
    // read itself failed.
    if (!q.exec() || !q.next()) {
        Fail(TAccess::Read, Reason(q.lastError()));
        return std::nullopt;
    }
    reach.found = q.value(0).toInt();
    return reach;
}

bool THistoryStore::LoadRun(qint64 runId, TMemTable& main, TMemTable& tag, TMemTable& log, bool mainOnly) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // All three tables are emptied before any read, so after a failure they hold only what was
    // read up to it.
    main.Close();
    main.Open();
    tag.Close();
    tag.Open();
    log.Close();
    log.Open();
    QSqlQuery q(db);
    // Rows are read once in order, so no scrolling cache is kept.
    q.setForwardOnly(true);
    // ResultColumns() must list kResultFieldCount columns in the order main's fields take them,
    // because each value goes in by position.
    q.prepare(QStringLiteral("SELECT %1 FROM results WHERE run_id = ? ORDER BY rec_id").arg(ResultColumns()));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Read, Reason(q.lastError()));
    QVariantList values;
    while (q.next()) {
        values.clear();
        for (int f = 0; f < kResultFieldCount; ++f)
            values << q.value(f);
        main.AppendRecord(values);
    }
    // A run asked in several regions groups its rows by them, as it did live.
    MarkRegionGroupedEngines(main);
    // With mainOnly the tag and log tables stay empty but open.
    if (mainOnly)
        return true;
    q.prepare(QStringLiteral("SELECT name, value, parent FROM tags WHERE run_id = ? ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Read, Reason(q.lastError()));
    while (q.next())
        tag.AppendRecord({q.value(0), q.value(1), q.value(2)});
    q.prepare(QStringLiteral("SELECT dt, type, message, exception FROM log WHERE run_id = ? ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec())
        return Fail(TAccess::Read, Reason(q.lastError()));
    while (q.next())
        log.AppendRecord({TimeOf(q.value(0)), q.value(1), q.value(2), q.value(3)});
    return true;
}

// Pages are keyed by keyword. Rows come in id order and QHash::insert replaces, so for a repeated
// keyword the newest row wins.
std::optional<QHash<QString, TMyPage>> THistoryStore::MyPages(qint64 runId) {
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.prepare(QStringLiteral("SELECT keyword, url, respcode, error, measures FROM my_pages WHERE run_id = ? "
                             "ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec()) {
        Fail(TAccess::Read, Reason(q.lastError()));
        return std::nullopt;
    }
    QHash<QString, TMyPage> pages;
    while (q.next()) {
        TMyPage page;
        page.url = q.value(1).toString();
        // Any status but 200 counts as failed, -1 included.
        page.failed = q.value(2).toInt() != 200;
        page.error = q.value(3).toString();
        // Malformed JSON reads as an empty object, which leaves the page with no measures and
        // empty terms.
        const QJsonObject measures = QJsonDocument::fromJson(q.value(4).toString().toUtf8()).object();
        for (auto m = measures.constBegin(); m != measures.constEnd(); ++m) {
            // Keys for which BriefMeasureOf gives a negative index, and values that are not
            // numbers, are skipped. "terms" is read separately from the same object.
            const int measure = BriefMeasureOf(m.key());
            if (measure >= 0 && m.value().isDouble())
                page.values[size_t(measure)] = m.value().toDouble();
        }
        page.terms = PageTermsFromJson(measures.value(QStringLiteral("terms")).toObject());
        pages.insert(q.value(0).toString(), page);
    }
    return pages;
}
