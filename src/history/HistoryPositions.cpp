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
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Texts by the UTF-8 bytes they were made from, found by a view of the bytes without copying them.
struct TBytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using TTextsByBytes = std::unordered_map<std::string, QString, TBytesHash, std::equal_to<>>;

// The domains of the addresses read, each made once per host however many rows name it (a few
// hundred domains come back in run after run); the addresses themselves rarely repeat as often.
class TDomainBook {
public:
    // The domain of `url` (UTF-8; null for a NULL cell): never null, empty for an address without a
    // host.
    QString Find(QByteArrayView url) {
        // Whether an http(s) address has a plain host, and which, depends only on the bytes between
        // its scheme and its path (PlainResultHost), so a host met before is known by them without
        // checking each of its characters again.
        if (const std::optional<std::string_view> span = HostBytes(url)) {
            auto it = known.find(*span);
            if (it == known.end()) {
                const std::optional<QByteArrayView> host = PlainResultHost(url);
                it = known.emplace(std::string(*span), host ? PlainHostDomain(*host) : QString()).first;
            }
            // Null: not a plain host; ResultDomain reads the address.
            if (!it->second.isNull())
                return it->second;
        }
        QString domain = ResultDomain(url.isNull() ? QString() : QString::fromUtf8(url));
        return domain.isNull() ? QStringLiteral("") : domain;
    }

private:
    // The bytes between "http(s)://" and the first "/", "?" or "#" of `url` where PlainResultHost may
    // find a plain host there: the address starts and ends with a printable ASCII character.
    static std::optional<std::string_view> HostBytes(QByteArrayView url) {
        const auto plain = [](char c) { return uchar(c) > ' ' && uchar(c) < 0x80; };
        if (url.isEmpty() || !plain(url.front()) || !plain(url.back()))
            return std::nullopt;
        const auto startsWith = [&url](std::string_view prefix) {
            if (url.size() < qsizetype(prefix.size()))
                return false;
            for (size_t i = 0; i < prefix.size(); ++i) {
                const char c = url[qsizetype(i)];
                if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != prefix[i])
                    return false;
            }
            return true;
        };
        qsizetype start = 0;
        if (startsWith("https://"))
            start = 8;
        else if (startsWith("http://"))
            start = 7;
        else
            return std::nullopt;
        qsizetype end = start;
        while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#')
            ++end;
        return std::string_view(url.data() + start, size_t(end - start));
    }

    TTextsByBytes known;
};

// The addresses of the results read, copied into blocks of UTF-8 that the results share, so that no
// result makes a string or an allocation of its own. A block is written only past what its results
// hold, and a full one is left to them.
class TUrlBlocks {
public:
    TResultUrl Add(QByteArrayView url) {
        if (url.isNull())
            return TResultUrl();
        if (block.isNull() || url.size() > capacity - used) {
            capacity = std::max(kBlockSize, url.size());
            block = QByteArray(capacity, Qt::Uninitialized);
            base = block.data();
            used = 0;
        }
        if (!url.isEmpty())
            std::memcpy(base + used, url.data(), size_t(url.size()));
        TResultUrl out(block, used, url.size());
        used += url.size();
        return out;
    }

private:
    static constexpr qsizetype kBlockSize = 64 * 1024;
    QByteArray block;
    char* base = nullptr; // block's bytes, taken while it was not shared
    qsizetype used = 0;
    qsizetype capacity = 0;
};

// A run's results by engine and region, then phrase: each with its results in position order.
struct TRunRows {
    QHash<TEngineRegion, QHash<QString, QList<TRankedResult>>> byEngine;
    QStringList engines;                     // in order of first appearance
    QHash<QString, QStringList> regionsSeen; // per engine, in order of first appearance
};

// The results a phrase usually has (one page of an engine), room made for at once.
constexpr qsizetype kUsualResults = 10;

// The texts of the phrase keys (phrases, engines, regions, devices) as one string each for all the
// runs read, shared by the readers: the keys of a phrase in run after run then share their strings,
// so they are copied without touching new memory and compared without reading their characters.
class TKeyTexts {
public:
    QString Text(const QString& text) {
        const std::lock_guard lock(mutex);
        return Shared(text);
    }
    // The text of UTF-8 `cell`; null for a NULL cell.
    QString Text(QByteArrayView cell) {
        if (cell.isNull())
            return QString();
        const std::string_view key(cell.data(), size_t(cell.size()));
        const std::lock_guard lock(mutex);
        auto it = byBytes.find(key);
        if (it == byBytes.end())
            it = byBytes.emplace(std::string(key), Shared(QString::fromUtf8(cell))).first;
        return it->second;
    }

private:
    QString Shared(const QString& text) {
        if (text.isNull())
            return text;
        const auto it = texts.constFind(text);
        if (it != texts.cend())
            return *it;
        texts.insert(text);
        return text;
    }

    std::mutex mutex;
    QSet<QString> texts;
    TTextsByBytes byBytes;
};

// Puts a run's rows, as they come grouped by engine, phrase and region, into a TRunRows: a cell is
// decoded and the tables looked up only when the engine, phrase or region differs from the row
// before's.
class TRowGrouper {
public:
    // `phrases`: about how many phrases each engine and region has.
    TRowGrouper(TRunRows& out, TDomainBook& domains, TUrlBlocks& urls, TKeyTexts& texts, qsizetype phrases)
        : out(out), domains(domains), urls(urls), texts(texts), phrases(phrases) {}

    void Add(QByteArrayView rowEngine, QByteArrayView rowKeyword, QByteArrayView rowRegion, int num,
             QByteArrayView url) {
        if (!rows || !engine.Same(rowEngine) || !keyword.Same(rowKeyword) || !region.Same(rowRegion)) {
            bool setChanged = !rows;
            if (!rows || !engine.Same(rowEngine)) {
                engine.Take(rowEngine, texts);
                setChanged = true;
            }
            if (!rows || !keyword.Same(rowKeyword))
                keyword.Take(rowKeyword, texts);
            if (!rows || !region.Same(rowRegion)) {
                region.Take(rowRegion, texts);
                setChanged = true;
            }
            if (setChanged) {
                if (!out.engines.contains(engine.text))
                    out.engines << engine.text;
                QStringList& regions = out.regionsSeen[engine.text];
                if (!regions.contains(region.text))
                    regions << region.text;
                engineRows = &out.byEngine[{engine.text, region.text}];
                if (engineRows->isEmpty())
                    engineRows->reserve(phrases);
            }
            rows = &(*engineRows)[keyword.text];
            if (rows->isEmpty())
                rows->reserve(kUsualResults);
        }
        rows->append(TRankedResult(num, urls.Add(url), domains.Find(url)));
    }

private:
    // A cell as the last row gave it, and its text.
    struct TCell {
        std::string bytes;
        bool null = true;
        QString text;

        bool Same(QByteArrayView cell) const {
            return cell.isNull() == null && std::string_view(cell.data(), size_t(cell.size())) == bytes;
        }
        void Take(QByteArrayView cell, TKeyTexts& texts) {
            bytes.assign(cell.data(), size_t(cell.size()));
            null = cell.isNull();
            text = texts.Text(cell);
        }
    };

    TRunRows& out;
    TDomainBook& domains;
    TUrlBlocks& urls;
    TKeyTexts& texts;
    qsizetype phrases = 0;
    TCell engine;
    TCell keyword;
    TCell region;
    QHash<QString, QList<TRankedResult>>* engineRows = nullptr;
    QList<TRankedResult>* rows = nullptr;
};

// The number in a cell of PostgreSQL's text form; 0 for NULL or anything else.
int CellNumber(QByteArrayView cell) {
    bool ok = false;
    const int n = cell.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// Reads runs on one connection: a run's results through SQLite's or libpq's own interface where
// the connection has one (Qt SQL's per-cell values cost most of the read), else through Qt, and
// the phrases its engines were done with and my pages through Qt.
class THistoryStore::TPositionReader {
public:
    TPositionReader(const QSqlDatabase& db, TKeyTexts& texts)
        : db(db), sqlite(db), postgresRows(db), q(db), texts(texts) {
        q.setForwardOnly(true);
        // A run's results in the order of the index.
        const QString sql = QStringLiteral("SELECT engine, keyword, num, url, %1 FROM results WHERE run_id = "
                                           "%2 ORDER BY run_id, engine, keyword, num")
                                .arg(RegionColumn());
        if (sqlite.Usable())
            sqliteRows.emplace(sqlite, sql.arg(QStringLiteral("?")).toUtf8());
        postgresSql = sql.arg(QStringLiteral("$1")).toUtf8();
        qtSql = sql.arg(QStringLiteral("?"));
        // PostgreSQL's planner reckons a run's rows cheaper found through the index of runs and
        // sorted than read in order through results_positions, which measures several times
        // faster: the sort is ruled out while this reader reads.
        if (db.driverName() == u"QPSQL")
            planned = QSqlQuery(db).exec(QStringLiteral("SET enable_sort TO off"));
    }
    ~TPositionReader() {
        if (planned)
            QSqlQuery(db).exec(QStringLiteral("RESET enable_sort"));
    }
    TPositionReader(const TPositionReader&) = delete;
    TPositionReader& operator=(const TPositionReader&) = delete;

    // Run `line`'s phrases; none with the database's reason in `error` when it refused.
    std::optional<TRunResults> Read(const TRunLine& line, QString& error);

private:
    bool ReadRows(const TRunLine& line, TRunRows& out, QString& error);

    QSqlDatabase db;
    TRawConnection sqlite;
    std::optional<TRawStatement> sqliteRows;
    TPostgresRows postgresRows;
    QByteArray postgresSql;
    QString qtSql;
    QSqlQuery q;
    TDomainBook domains;
    TUrlBlocks urls;
    TKeyTexts& texts;
    bool planned = false; // the sort was ruled out on the connection
};

bool THistoryStore::TPositionReader::ReadRows(const TRunLine& line, TRunRows& out, QString& error) {
    const qint64 runId = line.id;
    TRowGrouper rows(out, domains, urls, texts, line.phrases.size());
    if (sqliteRows) {
        sqliteRows->Bind(1, runId);
        while (sqliteRows->NextRow())
            rows.Add(sqliteRows->Utf8(0), sqliteRows->Utf8(1), sqliteRows->Utf8(4), int(sqliteRows->Int(2)),
                     sqliteRows->Utf8(3));
        if (sqliteRows->Failed()) {
            error = sqlite.Error();
            return false;
        }
        return true;
    }
    if (postgresRows.Usable()) {
        if (!postgresRows.Exec(postgresSql.constData(), {QByteArray::number(runId)})) {
            error = postgresRows.Error();
            return false;
        }
        const auto cell = [&](int row, int column) {
            return postgresRows.IsNull(row, column)
                       ? QByteArrayView()
                       : QByteArrayView(postgresRows.Cell(row, column), postgresRows.Length(row, column));
        };
        for (int r = 0, count = postgresRows.Rows(); r < count; ++r)
            rows.Add(cell(r, 0), cell(r, 1), cell(r, 4), CellNumber(cell(r, 2)), cell(r, 3));
        return true;
    }
    q.prepare(qtSql);
    q.addBindValue(runId);
    if (!q.exec()) {
        error = Reason(q.lastError());
        return false;
    }
    const auto cell = [&](int column) {
        const QVariant v = q.value(column);
        return v.isNull() ? QByteArray() : v.toString().toUtf8();
    };
    while (q.next())
        rows.Add(cell(0), cell(1), cell(4), q.value(2).toInt(), cell(3));
    q.finish();
    return true;
}

std::optional<TRunResults> THistoryStore::TPositionReader::Read(const TRunLine& line, QString& error) {
    TRunRows rows;
    if (!ReadRows(line, rows, error))
        return std::nullopt;
    QStringList engines = line.engines;
    for (const QString& engine : std::as_const(rows.engines)) {
        if (!engines.contains(engine))
            engines << engine;
    }
    // An engine is marked done with a phrase once it asked it in every region.
    QSet<QPair<QString, QString>> asked;
    q.prepare(QStringLiteral("SELECT engine, keyword FROM asked WHERE run_id = ?"));
    q.addBindValue(line.id);
    if (!q.exec()) {
        error = Reason(q.lastError());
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
        error = Reason(q.lastError());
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
            phrases << texts.Text(line.phrases[p]);
            frequencies << line.frequencies.value(p);
        }
    }
    for (const auto& engine : std::as_const(rows.byEngine)) {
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
    // Each engine's device and regions, the same for every phrase, and its phrases' results by
    // region.
    struct TEngineRows {
        QString name;
        TEngineSetup setup;
        QList<const QHash<QString, QList<TRankedResult>>*> byRegion; // parallel to setup.regions
    };
    QList<TEngineRows> engineRows;
    for (const QString& name : std::as_const(engines)) {
        TEngineRows e{texts.Text(name), EngineSetupOf(line, name, rows.regionsSeen.value(name)), {}};
        e.setup.device = texts.Text(e.setup.device);
        for (QString& region : e.setup.regions) {
            region = texts.Text(region);
            const auto found = rows.byEngine.constFind({name, region});
            e.byRegion << (found == rows.byEngine.cend() ? nullptr : &*found);
        }
        engineRows << e;
    }
    run.phrases.reserve(phrases.size() * engines.size());
    for (qsizetype p = 0; p < phrases.size(); ++p) {
        const QString& keyword = phrases[p];
        const std::optional<qint64> frequency = frequencies.value(p);
        const QString myPage = myPages.value(keyword);
        for (const TEngineRows& engine : std::as_const(engineRows)) {
            const bool engineAsked = asked.contains({engine.name, keyword});
            for (qsizetype r = 0; r < engine.setup.regions.size(); ++r) {
                const QList<TRankedResult> results =
                    engine.byRegion[r] ? engine.byRegion[r]->value(keyword) : QList<TRankedResult>();
                // A completed run reached every phrase of every engine and region; a stopped one as
                // far as its marks go.
                if (results.isEmpty() && !engineAsked && !line.completed)
                    continue;
                TPhraseResults phrase;
                phrase.key = {keyword, engine.name, engine.setup.regions[r], engine.setup.device};
                phrase.frequency = frequency;
                phrase.results = results;
                phrase.failed = results.isEmpty();
                phrase.myPage = myPage;
                run.phrases << std::move(phrase);
            }
        }
    }
    return run;
}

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

    // Two readers, each on a connection of its own, share the runs: this thread takes the even
    // ones, a second thread the odd ones (the work is mostly the decoding of the rows, and the
    // server's on PostgreSQL). Where the second connection cannot open, this thread reads them all.
    TKeyTexts texts;
    std::vector<std::optional<TRunResults>> read(size_t(lines.size()));
    QString error;
    const auto readShare = [&lines, &read](TPositionReader& reader, qsizetype first, qsizetype step,
                                           QString& error) {
        for (qsizetype i = first; i < lines.size(); i += step) {
            read[size_t(i)] = reader.Read(lines[i], error);
            if (!read[size_t(i)])
                return false;
        }
        return true;
    };
    bool helped = false;
    bool helperFailed = false;
    QString helperError;
    std::unique_ptr<QThread> helper;
    if (lines.size() >= 2) {
        helper.reset(QThread::create([&] {
            const QString name = connectionName + QStringLiteral("-reader");
            if (OpenReader(name)) {
                {
                    TPositionReader reader(QSqlDatabase::database(name, false), texts);
                    helped = true;
                    helperFailed = !readShare(reader, 1, 2, helperError);
                }
                QSqlDatabase::database(name, false).close();
            }
            QSqlDatabase::removeDatabase(name);
        }));
        helper->start();
    }
    TPositionReader reader(db, texts);
    bool failed = !readShare(reader, 0, helper ? 2 : 1, error);
    if (helper) {
        helper->wait();
        if (!failed && helperFailed) {
            failed = true;
            error = helperError;
        } else if (!failed && !helped) {
            failed = !readShare(reader, 1, 2, error);
        }
    }
    if (failed) {
        Fail(TAccess::Read, error);
        return std::nullopt;
    }
    QList<TRunResults> runs;
    runs.reserve(lines.size());
    for (std::optional<TRunResults>& run : read)
        runs << std::move(*run);
    return runs;
}
