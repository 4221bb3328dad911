// Reading stored runs for the positions across runs: per run, the results of each phrase an engine
// reached, through the index results_positions, with the phrase's frequency and my page.

#include "history/HistoryStore.h"

#include "history/HistoryPostgres.h"
#include "history/HistorySqlite.h"

#include "settings/QuerySettings.h"
#include "settings/SettingsKeys.h"
#include "settings/SourceSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The region a result row was collected for, as an SQL expression over the results table: every
// position is keyed by it. Rows stored before regions were kept have none (the empty one).
QString RegionColumn() {
    return QStringLiteral("COALESCE(region, '')");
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

struct TPhraseRows {
    QList<TRankedResult> results;
};

// An engine and a region of a run, in order of appearance.
using TEngineRegion = QPair<QString, QString>;

// The device and regions engine `engine` of `run` asked its phrases in. The regions are those its
// results name (`seen`), or where it found nothing at all those the run's settings give, as the run
// read them; a region whose every phrase failed is known only from the settings.
struct TEngineSetup {
    QString device;
    QStringList regions;
};

TEngineSetup EngineSetupOf(const TRunLine& run, const QString& engine, const QStringList& seen) {
    using namespace SettingsKeys;
    const TTextSetting& region = engine == run.yandexName ? YandexRegion : GoogleRegion;
    const QString section = region.section.toString();
    // The section's keys in lower case; the stored ones are as written in the file.
    const QString prefix = section + u'/';
    QHash<QString, QString> keys;
    for (auto it = run.settings.constBegin(); it != run.settings.constEnd(); ++it) {
        if (it.key().startsWith(prefix, Qt::CaseInsensitive))
            keys.insert(it.key().sliced(prefix.size()).toLower(), it.value().toString());
    }
    const auto value = [&keys](QStringView key) { return keys.value(key.toString().toLower()); };
    TSourceParams source;
    source.Source = SourceFromName(value(Source.key));
    source.ApiLocation = value(ApiLocation.key);
    source.Device = DeviceFromName(value(Device.key));
    return {source.Device, seen.isEmpty() ? RegionsOf(section, source, value(region.key)) : seen};
}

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

    // A run's results in the order of the index, through SQLite's or libpq's own interface where
    // the connection has one (Qt SQL's per-cell values cost most of the read), else through Qt.
    const QString resultsSql =
        QStringLiteral("SELECT engine, keyword, num, url, %1 FROM results WHERE run_id = "
                       "%2 ORDER BY run_id, engine, keyword, num")
            .arg(RegionColumn());
    const TRawConnection sqlite(db);
    std::optional<TRawStatement> sqliteRows;
    if (sqlite.Usable())
        sqliteRows.emplace(sqlite, resultsSql.arg(QStringLiteral("?")).toUtf8());
    TPostgresRows postgresRows(db);
    const QByteArray postgresSql = resultsSql.arg(QStringLiteral("$1")).toUtf8();

    QList<TRunResults> runs;
    for (const TRunLine& line : lines) {
        // By engine and region, then phrase: each with its results in position order.
        QHash<TEngineRegion, QHash<QString, TPhraseRows>> byEngine;
        QStringList engines = line.engines;
        QHash<QString, QStringList> regionsSeen; // per engine, in order of first appearance
        // The previous row's engine, phrase and region, and where its results go: rows come
        // grouped, so the tables are looked up only when one of them changes.
        QString engine;
        QString keyword;
        QString region;
        TPhraseRows* rows = nullptr;
        const auto addRow = [&](QStringView rowEngine, QStringView rowKeyword, QStringView rowRegion, int num,
                                QString url) {
            if (!rows || rowEngine != engine || rowKeyword != keyword || rowRegion != region) {
                if (!rows || rowEngine != engine)
                    engine = rowEngine.toString();
                if (!rows || rowKeyword != keyword)
                    keyword = rowKeyword.toString();
                if (!rows || rowRegion != region)
                    region = rowRegion.toString();
                if (!engines.contains(engine))
                    engines << engine;
                QStringList& regions = regionsSeen[engine];
                if (!regions.contains(region))
                    regions << region;
                rows = &byEngine[{engine, region}][keyword];
            }
            rows->results.append({num, std::move(url)});
        };
        if (sqliteRows) {
            sqliteRows->Bind(1, line.id);
            while (sqliteRows->NextRow())
                addRow(sqliteRows->Text(0), sqliteRows->Text(1), sqliteRows->Text(4), int(sqliteRows->Int(2)),
                       sqliteRows->Text(3));
            if (sqliteRows->Failed()) {
                Fail(TAccess::Read, sqlite.Error());
                return std::nullopt;
            }
        } else if (postgresRows.Usable()) {
            if (!postgresRows.Exec(postgresSql.constData(), {QByteArray::number(line.id)})) {
                Fail(TAccess::Read, postgresRows.Error());
                return std::nullopt;
            }
            const auto text = [&](int row, int column) {
                return postgresRows.IsNull(row, column) ? QString()
                                                        : QString::fromUtf8(postgresRows.Cell(row, column),
                                                                            postgresRows.Length(row, column));
            };
            for (int r = 0, count = postgresRows.Rows(); r < count; ++r) {
                const int num = postgresRows.IsNull(r, 2) ? 0 : QByteArray(postgresRows.Cell(r, 2)).toInt();
                addRow(text(r, 0), text(r, 1), text(r, 4), num, text(r, 3));
            }
        } else {
            q.prepare(resultsSql.arg(QStringLiteral("?")));
            q.addBindValue(line.id);
            if (!q.exec()) {
                Fail(TAccess::Read, Reason(q.lastError()));
                return std::nullopt;
            }
            while (q.next())
                addRow(q.value(0).toString(), q.value(1).toString(), q.value(4).toString(),
                       q.value(2).toInt(), q.value(3).toString());
            q.finish();
        }
        // An engine is marked done with a phrase once it asked it in every region.
        QSet<QPair<QString, QString>> asked;
        q.prepare(QStringLiteral("SELECT engine, keyword FROM asked WHERE run_id = ?"));
        q.addBindValue(line.id);
        if (!q.exec()) {
            Fail(TAccess::Read, Reason(q.lastError()));
            return std::nullopt;
        }
        while (q.next()) {
            const QString engine = q.value(0).toString();
            if (!engines.contains(engine))
                engines << engine;
            asked.insert({engine, q.value(1).toString()});
        }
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
        // A phrase listed twice keeps its first place and the frequency given there.
        QStringList phrases;
        QList<std::optional<qint64>> frequencies;
        QSet<QString> listed;
        for (qsizetype p = 0; p < line.phrases.size(); ++p) {
            if (!listed.contains(line.phrases[p])) {
                listed.insert(line.phrases[p]);
                phrases << line.phrases[p];
                frequencies << line.frequencies.value(p);
            }
        }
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
        // Each engine's device and regions, the same for every phrase.
        QHash<QString, TEngineSetup> engineSetup;
        for (const QString& name : std::as_const(engines))
            engineSetup.insert(name, EngineSetupOf(line, name, regionsSeen.value(name)));
        for (qsizetype p = 0; p < phrases.size(); ++p) {
            const QString& keyword = phrases[p];
            const std::optional<qint64> frequency = frequencies.value(p);
            for (const QString& engine : std::as_const(engines)) {
                const bool engineAsked = asked.contains({engine, keyword});
                const auto& [device, engineRegions] = *engineSetup.constFind(engine);
                for (const QString& region : engineRegions) {
                    const TPhraseRows rows = byEngine.value({engine, region}).value(keyword);
                    // A completed run reached every phrase of every engine and region; a stopped one as
                    // far as its marks go.
                    if (rows.results.isEmpty() && !engineAsked && !line.completed)
                        continue;
                    TPhraseResults phrase;
                    phrase.key = {keyword, engine, region, device};
                    phrase.frequency = frequency;
                    phrase.results = rows.results;
                    phrase.failed = rows.results.isEmpty();
                    phrase.myPage = myPages.value(keyword);
                    run.phrases << phrase;
                }
            }
        }
        runs << run;
    }
    return runs;
}
