// Positions across stored runs on SQLite and PostgreSQL histories: the phrases a run reached (failed
// where no results came, none where a stopped run never got there), my page, the device, a run
// removed between two others, the runs chosen by id or up to one, and an unknown id.

#include "analysis/Positions.h"
#include "history/HistoryStore.h"
#include "history/StoredRun.h"
#include "support/PostgresServer.h"
#include "support/ProgramRun.h"
#include "support/ResultRows.h"
#include "support/TestEngines.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kGoogle = u"Google"_s;
const QString kYandex = u"Яндекс"_s;

QVariantList Row(const QString& phrase, const QString& engine, int num, const QString& url) {
    return TResultRow()
        .Set(TResultField::Num, num)
        .Set(TResultField::Engine, engine)
        .Set(TResultField::RespCode, 200)
        .Set(TResultField::Keyword, phrase)
        .Set(TResultField::Url, url);
}

// "PHRASE ENGINE POSITION URL [REGION]" per line of `rows`; `asked`: "ENGINE PHRASE" marks.
std::optional<qint64> StoreRun(THistoryStore& store, THistoryRunState state, const QStringList& rows,
                               const QList<QPair<QString, QString>>& asked, const QString& settings = u"{}"_s,
                               const QHash<QString, TMyPage>& myPages = {}) {
    THistoryRunStart start{QDateTime::currentDateTime(),
                           {u"alpha"_s, u"beta"_s},
                           {{kGoogle, u"html"_s}, {kYandex, u"html"_s}},
                           kYandex,
                           u"{}"_s};
    start.frequencies = {100, std::nullopt};
    const auto id = store.BeginRun(start);
    if (!id)
        return id;
    TStoredRun run;
    run.mainTable.Open();
    for (const QString& row : rows) {
        const QStringList f = row.split(u' ');
        QVariantList record = Row(f[0], f[1], f[2].toInt(), f[3]);
        if (f.size() > 4)
            record[FieldIndexOf(TResultField::Region)] = f[4];
        run.mainTable.AppendRecord(record);
    }
    THistoryBatch batch = CopyNewRows(*id, run.mainTable, 0, run.tagTable, 0, run.logTable, 0, 0);
    for (const auto& [engine, phrase] : asked)
        batch.asked.push_back({engine, phrase});
    if (!store.StoreResumeSettings(*id, settings) || !store.AppendBatch(batch) ||
        !store.AppendResumeRows(batch) || (!myPages.isEmpty() && !store.StoreMyPages(*id, myPages)) ||
        !store.EndRun(*id, state, QDateTime::currentDateTime()))
        return std::nullopt;
    return id;
}

QString Shown(const TSitePosition& p) {
    switch (p.status) {
    case TPositionStatus::Position:
        return QString::number(p.position);
    case TPositionStatus::NotInTop:
        return u"not in top"_s;
    case TPositionStatus::Failed:
        return u"failed"_s;
    }
    return {};
}

QString Shown(const std::optional<int>& value) {
    return value ? QString::number(*value) : u"-"_s;
}

// Every line the positions, the top's domains and the changes make of `runs` (oldest first).
QStringList Lines(const QList<TRunResults>& runs, const TSiteList& sites) {
    QStringList lines;
    for (const TPositionRow& r : PositionRows(runs, sites))
        lines << u"row %1 %2 %3 %4 run %5: %6 %7 change %8 best %9 worst %10 %11%12%13"_s.arg(
            r.key.keyword, r.key.engine, r.key.region, r.site.domain, QString::number(r.runId), Shown(r.site),
            r.site.url, Shown(r.change), Shown(r.best), Shown(r.worst),
            r.urlChanged ? u"url changed "_s : QString(), r.site.twoPages ? u"two pages "_s : QString(),
            r.site.wrongPage ? u"wrong page"_s : QString());
    const QList<double> weights = CurveWeights(TVisibilityCurve::Weights);
    for (const TRunResults& run : runs) {
        for (const TDomainVisibility& v : TopDomains(run, sites, weights))
            lines << u"top %1 %2 %3 %4: %5 %6 %7 %8 %9"_s.arg(
                QString::number(run.id), v.engine, v.region, v.domain, QString::number(v.visibility, 'f', 6),
                QString::number(v.top3), QString::number(v.top10), QString::number(v.meanPosition, 'f', 6),
                v.mine ? u"mine"_s : QString());
    }
    for (qsizetype i = 0; i < runs.size(); ++i) {
        for (const TSiteChange& c : PositionChanges(runs, i, sites, 5))
            lines << u"change %1 %2 %3 %4: %5 -> %6 %7"_s.arg(QString::number(runs[i].id), c.key.keyword,
                                                              c.after.domain, ChangeKindName(c.kind),
                                                              Shown(c.before), Shown(c.after), c.after.url);
    }
    return lines;
}

} // namespace

class TestPositionsHistory final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void acrossStoredRuns_data();
    void acrossStoredRuns();
    void readKeepsTheLines_data();
    void readKeepsTheLines();
    void longAddressesReadBack_data();
    void longAddressesReadBack();
    void readDomainsOfOddHosts_data();
    void readDomainsOfOddHosts();
    void regionsKeyPositions();
    void regionsFromSettings_data();
    void regionsFromSettings();
    void repeatedPhraseFrequencies();
    void programFiles();
    void badInput_data();
    void badInput();
    void afterBatchRuns();
    void resultsOnlyRun();

private:
    // A config.ini in the test's folder: the history at `history`, then `extra` lines.
    QString config(const QString& name, const QString& history, const QByteArray& extra) const;
    // For a batch run against `engines`: NAME.ini with the history NAME.sqlite and my site the
    // engines' host, and the one-phrase file NAME.txt ("alpha"). The settings file; empty when
    // a file could not be written.
    QString batchConfig(const TestEngines& engines, const QString& name) const;
    TProgramRun program(const QStringList& args) const;

    QTemporaryDir dir;
    std::unique_ptr<TestPostgres> server;
};

void TestPositionsHistory::initTestCase() {
    QVERIFY(dir.isValid());
    if (TestPostgres::BinFolder().isEmpty() || !QSqlDatabase::isDriverAvailable(u"QPSQL"_s)) {
        if (qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("PK_TEST"))
            QFAIL("PostgreSQL or Qt's driver for it is not installed");
        return;
    }
    server = std::make_unique<TestPostgres>();
    QVERIFY2(server->Started(), qPrintable(server->Error()));
    QVERIFY2(server->CreateDatabase(u"positions"_s), qPrintable(server->Error()));
}

void TestPositionsHistory::acrossStoredRuns_data() {
    QTest::addColumn<bool>("postgres");
    QTest::addRow("sqlite") << false;
    QTest::addRow("postgres") << true;
}

void TestPositionsHistory::acrossStoredRuns() {
    QFETCH(bool, postgres);
    if (postgres && !server)
        QSKIP("PostgreSQL or Qt's driver for it is not installed (./pk test installs both)");
    THistoryStore store;
    const QString location =
        postgres ? server->Uri(u"positions"_s, true) : dir.filePath(u"positions.sqlite"_s);
    QVERIFY2(store.Open(location), qPrintable(store.LastError()));

    // A: completed; Google found site.ru at 2 for "alpha" and nothing for "beta" (failed), Yandex
    // nothing at all (failed twice). Yandex asked for mobile results.
    const auto a =
        StoreRun(store, THistoryRunState::Completed,
                 {u"alpha Google 1 https://rival.com/"_s, u"alpha Google 2 https://www.site.ru/a"_s},
                 {{kGoogle, u"alpha"_s}, {kGoogle, u"beta"_s}}, u"{\"Yandex/Device\":\"mobile\"}"_s);
    QVERIFY2(a, qPrintable(store.LastError()));
    // B: removed afterwards.
    const auto b = StoreRun(store, THistoryRunState::Completed, {u"alpha Google 1 https://site.ru/a"_s}, {});
    QVERIFY2(b, qPrintable(store.LastError()));
    // C: stopped once Google was done with "alpha": beta and Yandex never reached. My page for
    // "alpha" is another one of the site.
    TMyPage mine;
    mine.url = u"https://site.ru/b"_s;
    const auto c = StoreRun(store, THistoryRunState::Stopped, {u"alpha Google 7 https://site.ru/a"_s},
                            {{kGoogle, u"alpha"_s}}, u"{}"_s, {{u"alpha"_s, mine}});
    QVERIFY2(c, qPrintable(store.LastError()));
    QVERIFY(store.DeleteRun(*b));

    const auto runs = store.PositionRuns({});
    QVERIFY2(runs, qPrintable(store.LastError()));
    QCOMPARE(runs->size(), 2);
    QCOMPARE(runs->at(0).id, *a);
    QCOMPARE(runs->at(1).id, *c);
    QStringList reached;
    for (const TRunResults& run : *runs) {
        for (const TPhraseResults& p : run.phrases)
            reached << u"%1 %2 %3 %4 %5"_s.arg(QString::number(run.id - *a), p.key.keyword, p.key.engine,
                                               p.key.device,
                                               p.failed ? u"failed"_s : QString::number(p.results.size()));
    }
    QCOMPARE(reached, QStringList({u"0 alpha Google desktop 2"_s, u"0 alpha Яндекс mobile failed"_s,
                                   u"0 beta Google desktop failed"_s, u"0 beta Яндекс mobile failed"_s,
                                   u"2 alpha Google desktop 1"_s}));
    QCOMPARE(runs->at(0).phrases[0].frequency, std::optional<qint64>(100));

    const TSiteList sites{{u"site.ru"_s}, {u"rival.com"_s}};
    QStringList rows;
    for (const TPositionRow& r : PositionRows(*runs, sites)) {
        if (r.key.engine == kGoogle && r.key.keyword == u"alpha")
            rows << u"%1 %2 %3 %4"_s.arg(r.site.domain, Shown(r.site),
                                         r.change ? QString::number(*r.change) : QString(),
                                         r.site.wrongPage ? u"wrong page"_s : QString());
    }
    QCOMPARE(rows, QStringList({u"site.ru 2  "_s, u"site.ru 7 -5 wrong page"_s, u"rival.com 1  "_s,
                                u"rival.com not in top  "_s}));
    const QList<TSiteChange> changes = PositionChanges(*runs, 1, sites, 5);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].kind, TChangeKind::Drop);

    const auto upToA = store.PositionRuns({}, *a);
    QVERIFY(upToA && upToA->size() == 1 && upToA->front().id == *a);
    const auto chosen = store.PositionRuns({*c});
    QVERIFY(chosen && chosen->size() == 1 && chosen->front().id == *c);
    QVERIFY(!store.PositionRuns({*c, *b}));
    QVERIFY(store.NoSuchRun());
}

void TestPositionsHistory::readKeepsTheLines_data() {
    acrossStoredRuns_data();
}

// The read of a history shares its runs between two connections and finds each result's domain
// from the address's bytes: the lines made of what it read are those made of the same runs with
// every domain worked out from its address, over runs with failed phrases, ties, subdomains, two
// pages, a wrong page, addresses only QUrl reads, and a run removed between two others.
void TestPositionsHistory::readKeepsTheLines() {
    QFETCH(bool, postgres);
    if (postgres && !server)
        QSKIP("PostgreSQL or Qt's driver for it is not installed (./pk test installs both)");
    if (postgres)
        QVERIFY2(server->CreateDatabase(u"lines"_s), qPrintable(server->Error()));
    THistoryStore store;
    QVERIFY2(store.Open(postgres ? server->Uri(u"lines"_s, true) : dir.filePath(u"lines.sqlite"_s)),
             qPrintable(store.LastError()));
    TMyPage mine;
    mine.url = u"https://site.ru/b"_s;
    const QList<QStringList> stored{
        {u"alpha Google 1 https://rival.com/"_s, u"alpha Google 2 https://WWW.Site.RU/a"_s,
         u"alpha Google 3 https://shop.site.ru/x"_s, u"alpha Яндекс 1 https://a.org/"_s,
         u"alpha Яндекс 2 https://b.org/"_s, u"beta Яндекс 1 https://site.ru:8080/p"_s,
         u"beta Яндекс 2 https://пример.рф/путь"_s},
        {u"alpha Google 1 https://site.ru/a"_s},
        {u"alpha Google 4 https://site.ru/b"_s, u"alpha Google 1 https://rival.com/x"_s,
         u"alpha Яндекс 1 https://b.org/"_s, u"alpha Яндекс 2 https://a.org/"_s,
         u"beta Google 1 http://sub.rival.com/"_s, u"beta Яндекс 1 https://user@site.ru/p"_s},
        {u"alpha Google 12 https://site.ru/c"_s, u"alpha Google 2 https://rival.com/"_s,
         u"beta Google 1 https://rival.com/y"_s, u"beta Google 2 https://www.site.ru/z"_s,
         u"beta Яндекс 1 https://[::1]/"_s},
    };
    QList<qint64> ids;
    for (const QStringList& rows : stored) {
        // "beta" failed with Google in the first run: asked, nothing found.
        const auto id = StoreRun(store, THistoryRunState::Completed, rows, {{kGoogle, u"beta"_s}}, u"{}"_s,
                                 {{u"alpha"_s, mine}});
        QVERIFY2(id, qPrintable(store.LastError()));
        ids << *id;
    }
    QVERIFY(store.DeleteRun(ids[1]));
    const auto runs = store.PositionRuns({});
    QVERIFY2(runs, qPrintable(store.LastError()));
    QCOMPARE(runs->size(), 3);
    QList<TRunResults> worked = *runs;
    for (TRunResults& run : worked) {
        for (TPhraseResults& phrase : run.phrases) {
            for (TRankedResult& r : phrase.results) {
                QCOMPARE(r.domain, ResultDomain(r.url));
                r.domain = QString();
            }
        }
    }
    const TSiteList sites{{u"site.ru"_s}, {u"rival.com"_s}};
    const QStringList lines = Lines(*runs, sites);
    QCOMPARE(lines, Lines(worked, sites));
    // And those made with every address a text of its own instead of a slice of the read's blocks.
    QList<TRunResults> owned = *runs;
    for (TRunResults& run : owned) {
        for (TPhraseResults& phrase : run.phrases) {
            for (TRankedResult& r : phrase.results)
                r.url = TResultUrl(QString(r.url));
        }
    }
    QCOMPARE(Lines(owned, sites), lines);
    // The lines say what they should: the first run's failed phrase, two pages and the drop.
    const QString first = QString::number(ids[0]);
    QVERIFY(
        lines.contains(u"row beta Google  site.ru run %1: failed  change - best 2 worst 2 "_s.arg(first)));
    QVERIFY(
        lines.contains(u"row alpha Google  site.ru run %1: 2 https://WWW.Site.RU/a change - best 2 worst 12 "
                       u"two pages wrong page"_s.arg(first)));
    QVERIFY(lines.contains(u"change %1 alpha site.ru drop: 4 -> 12 https://site.ru/c"_s.arg(ids[3])));
}

void TestPositionsHistory::longAddressesReadBack_data() {
    acrossStoredRuns_data();
}

// The read keeps the addresses in shared blocks of its own: long ones that fill several blocks, and
// those of the runs after them, read back as they were stored.
void TestPositionsHistory::longAddressesReadBack() {
    QFETCH(bool, postgres);
    if (postgres && !server)
        QSKIP("PostgreSQL or Qt's driver for it is not installed (./pk test installs both)");
    if (postgres)
        QVERIFY2(server->CreateDatabase(u"long"_s), qPrintable(server->Error()));
    THistoryStore store;
    QVERIFY2(store.Open(postgres ? server->Uri(u"long"_s, true) : dir.filePath(u"long.sqlite"_s)),
             qPrintable(store.LastError()));
    // Some 80 kB of addresses (the history keeps an address's first 2,048 characters).
    QStringList urls{u"https://пример.рф/путь"_s, u"https://x.org/"_s};
    for (int i = 0; i < 40; ++i)
        urls << u"https://site%1.ru/"_s.arg(i) + QString(1990 + i, QChar(u'a' + i % 26));
    QStringList expected;
    for (int run = 0; run < 3; ++run) {
        QStringList rows;
        for (int i = 0; i < urls.size(); ++i) {
            const QString url = urls[(i + run) % urls.size()];
            rows << u"alpha Google %1 %2"_s.arg(i + 1).arg(url);
            expected << u"%1 %2 %3"_s.arg(run).arg(i + 1).arg(url);
        }
        QVERIFY2(StoreRun(store, THistoryRunState::Completed, rows, {}), qPrintable(store.LastError()));
    }
    const auto runs = store.PositionRuns({});
    QVERIFY2(runs && runs->size() == 3, qPrintable(store.LastError()));
    QStringList read;
    for (qsizetype run = 0; run < runs->size(); ++run) {
        for (const TPhraseResults& phrase : runs->at(run).phrases) {
            for (const TRankedResult& r : phrase.results) {
                read << u"%1 %2 %3"_s.arg(run).arg(r.position).arg(QString(r.url));
            }
        }
    }
    QCOMPARE(read, expected);
}

void TestPositionsHistory::readDomainsOfOddHosts_data() {
    acrossStoredRuns_data();
}

// The read knows a host it met before by its bytes: every address, met a second time or with its
// host spelt otherwise, keeps the domain ResultDomain gives it, plain host or not.
void TestPositionsHistory::readDomainsOfOddHosts() {
    QFETCH(bool, postgres);
    if (postgres && !server)
        QSKIP("PostgreSQL or Qt's driver for it is not installed (./pk test installs both)");
    if (postgres)
        QVERIFY2(server->CreateDatabase(u"hosts"_s), qPrintable(server->Error()));
    THistoryStore store;
    QVERIFY2(store.Open(postgres ? server->Uri(u"hosts"_s, true) : dir.filePath(u"hosts.sqlite"_s)),
             qPrintable(store.LastError()));
    const QStringList urls{u""_s,
                           u"https://Site.RU/a"_s,
                           u"HTTPS://WWW.site.ru?x"_s,
                           u"http://www.site.ru#f"_s,
                           u"https://site.ru:8080/p"_s,
                           u"https://user@site.ru/p"_s,
                           u"https://пример.рф/путь"_s,
                           u"https://1.2.3.4/x"_s,
                           u"https://a..b/x"_s,
                           u"https://-a.ru/"_s,
                           u"ftp://site.ru/x"_s,
                           u"site.ru/x"_s,
                           u"https://"_s};
    QStringList rows;
    for (const QString& phrase : {u"alpha"_s, u"beta"_s}) {
        for (qsizetype i = 0; i < urls.size(); ++i)
            rows << u"%1 Google %2 %3"_s.arg(phrase).arg(i + 1).arg(
                urls[phrase == u"alpha" ? i : urls.size() - 1 - i]);
    }
    QVERIFY2(StoreRun(store, THistoryRunState::Completed, rows, {}), qPrintable(store.LastError()));
    const auto runs = store.PositionRuns({});
    QVERIFY2(runs && runs->size() == 1, qPrintable(store.LastError()));
    qsizetype read = 0;
    for (const TPhraseResults& phrase : runs->front().phrases) {
        for (const TRankedResult& r : phrase.results) {
            QCOMPARE(r.domain, ResultDomain(QString(r.url)));
            ++read;
        }
    }
    QCOMPARE(read, rows.size());
}

// A run in two Yandex regions: each region is a phrase key of its own, and a region where a reached
// phrase found nothing is failed there alone.
void TestPositionsHistory::regionsKeyPositions() {
    THistoryStore store;
    QVERIFY2(store.Open(dir.filePath(u"regions.sqlite"_s)), qPrintable(store.LastError()));
    QVERIFY2(StoreRun(store, THistoryRunState::Completed,
                      {u"alpha Яндекс 1 https://site.ru/ 213"_s, u"alpha Яндекс 3 https://site.ru/ 2"_s,
                       u"beta Яндекс 2 https://site.ru/b 213"_s},
                      {}),
             qPrintable(store.LastError()));
    const auto runs = store.PositionRuns({});
    QVERIFY2(runs && runs->size() == 1, qPrintable(store.LastError()));
    QStringList shown;
    for (const TPositionRow& r : PositionRows(*runs, {{u"site.ru"_s}, {}}))
        shown << u"%1 %2 %3 %4"_s.arg(r.key.keyword, r.key.engine, r.key.region, Shown(r.site));
    QCOMPARE(shown,
             QStringList({u"alpha Google  failed"_s, u"alpha Яндекс 213 1"_s, u"alpha Яндекс 2 3"_s,
                          u"beta Google  failed"_s, u"beta Яндекс 213 2"_s, u"beta Яндекс 2 failed"_s}));
}

// An engine that found nothing at all is keyed by the regions and device its settings gave the run,
// as the run read them: Yandex's "0" is no region, Google's is one.
void TestPositionsHistory::regionsFromSettings_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("keys"); // "alpha" per engine and region: "ENGINE REGION DEVICE"
    QTest::addRow("none") << u"{}"_s << QStringList({u"Google  desktop"_s, u"Яндекс  desktop"_s});
    QTest::addRow("region 0") << u"{\"Google/Region\":\"0\",\"yandex/region\":\"0\"}"_s
                              << QStringList({u"Google 0 desktop"_s, u"Яндекс  desktop"_s});
    QTest::addRow("DataForSEO locations, mobile")
        << u"{\"google/source\":\" DataForSEO\",\"Google/ApiLocation\":\"2840|2826\",\"Google/Region\":\"5\","
           u"\"Yandex/ApiLocation\":\"2643\",\"Yandex/Region\":\"213|2\",\"Yandex/Device\":\"Mobile\"}"_s
        << QStringList({u"Google 2840 desktop"_s, u"Google 2826 desktop"_s, u"Яндекс 213 mobile"_s,
                        u"Яндекс 2 mobile"_s});
}

void TestPositionsHistory::regionsFromSettings() {
    QFETCH(QString, settings);
    QFETCH(QStringList, keys);
    THistoryStore store;
    QVERIFY2(store.Open(dir.filePath(u"regions-settings.sqlite"_s)), qPrintable(store.LastError()));
    const auto id = StoreRun(store, THistoryRunState::Completed, {}, {}, settings);
    QVERIFY2(id, qPrintable(store.LastError()));
    const auto runs = store.PositionRuns({*id});
    QVERIFY2(runs && runs->size() == 1, qPrintable(store.LastError()));
    QStringList shown;
    for (const TPhraseResults& p : runs->front().phrases) {
        QVERIFY(p.failed);
        if (p.key.keyword == u"alpha")
            shown << u"%1 %2 %3"_s.arg(p.key.engine, p.key.region, p.key.device);
    }
    QCOMPARE(shown, keys);
}

// A phrase listed twice keeps the frequency of its first line; the phrases after it keep theirs.
void TestPositionsHistory::repeatedPhraseFrequencies() {
    THistoryStore store;
    QVERIFY2(store.Open(dir.filePath(u"repeated.sqlite"_s)), qPrintable(store.LastError()));
    THistoryRunStart start{QDateTime::currentDateTime(),
                           {u"alpha"_s, u"beta"_s, u"alpha"_s, u"gamma"_s},
                           {{kGoogle, u"html"_s}},
                           kYandex,
                           u"{}"_s};
    start.frequencies = {std::nullopt, 20, 500, 100};
    const auto id = store.BeginRun(start);
    QVERIFY2(id && store.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime()),
             qPrintable(store.LastError()));
    const auto runs = store.PositionRuns({});
    QVERIFY2(runs && runs->size() == 1, qPrintable(store.LastError()));
    QStringList shown;
    for (const TPhraseResults& p : runs->front().phrases)
        shown << p.key.keyword + u' ' + (p.frequency ? QString::number(*p.frequency) : u"-"_s);
    QCOMPARE(shown, QStringList({u"alpha -"_s, u"beta 20"_s, u"gamma 100"_s}));
}

QString TestPositionsHistory::config(const QString& name, const QString& history,
                                     const QByteArray& extra) const {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("[History]\nDatabase=" + history.toUtf8() + "\n" + extra);
    return path;
}

QString TestPositionsHistory::batchConfig(const TestEngines& engines, const QString& name) const {
    QFile phrases(dir.filePath(name + u".txt"_s));
    if (!phrases.open(QIODevice::WriteOnly) || phrases.write("alpha\n") < 0)
        return {};
    return config(name + u".ini"_s, dir.filePath(name + u".sqlite"_s),
                  "[Export]\nCsvEncoding=utf-8\n[Sites]\nMine=127.0.0.1\n" + engines.configIni(0, 10));
}

TProgramRun TestPositionsHistory::program(const QStringList& args) const {
    return RunProgramAt(QStringLiteral(PK_PROGRAM_PATH), args);
}

// The files of the program alone over a stored history: the positions with their moves, notes and
// statuses, the visibility by the chosen curve, and --runs choosing runs.
void TestPositionsHistory::programFiles() {
    const QString history = dir.filePath(u"files.sqlite"_s);
    {
        THistoryStore store;
        QVERIFY2(store.Open(history), qPrintable(store.LastError()));
        QVERIFY(StoreRun(store, THistoryRunState::Completed,
                         {u"alpha Google 1 https://rival.com/"_s, u"alpha Google 2 https://site.ru/a"_s,
                          u"alpha Google 3 https://blog.site.ru/"_s},
                         {}));
        QVERIFY(StoreRun(store, THistoryRunState::Completed,
                         {u"alpha Google 1 https://site.ru/a;b"_s, u"beta Google 4 https://rival.com/x"_s},
                         {}));
    }
    const QString cfg = config(u"files.ini"_s, history,
                               "[Export]\nCsvEncoding=utf-8\n[Sites]\nMine=site.ru\nCompetitors=rival.com\n"
                               "Curve=ctr-2019\n");
    const QString positions = dir.filePath(u"positions.csv"_s);
    const QString visibility = dir.filePath(u"visibility.csv"_s);
    const TProgramRun run =
        program({u"--positions"_s, positions, u"--visibility"_s, visibility, u"--config"_s, cfg});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QStringList lines = QString::fromUtf8(ReadAll(positions)).remove(QChar(0xFEFF)).split(u"\r\n"_s);
    if (lines.last().isEmpty())
        lines.removeLast();
    QStringList expected{
        u"keyword;engine;region;device;domain;run;date;position;url;change;best;status;notes"_s,
        u"alpha;Google;;desktop;site.ru;1;D;2;https://site.ru/a;;1;;two pages"_s,
        u"alpha;Google;;desktop;site.ru;2;D;1;\"https://site.ru/a;b\";1;1;;"_s,
        u"alpha;Google;;desktop;rival.com;1;D;1;https://rival.com/;;1;;"_s,
        u"alpha;Google;;desktop;rival.com;2;D;;;;1;not in top;"_s,
        u"alpha;Яндекс;;desktop;site.ru;1;D;;;;;failed;"_s,
        u"alpha;Яндекс;;desktop;site.ru;2;D;;;;;failed;"_s,
        u"alpha;Яндекс;;desktop;rival.com;1;D;;;;;failed;"_s,
        u"alpha;Яндекс;;desktop;rival.com;2;D;;;;;failed;"_s,
        u"beta;Google;;desktop;site.ru;1;D;;;;;failed;"_s,
        u"beta;Google;;desktop;site.ru;2;D;;;;;not in top;"_s,
        u"beta;Google;;desktop;rival.com;1;D;;;;4;failed;"_s,
        u"beta;Google;;desktop;rival.com;2;D;4;https://rival.com/x;;4;;"_s,
        u"beta;Яндекс;;desktop;site.ru;1;D;;;;;failed;"_s,
        u"beta;Яндекс;;desktop;site.ru;2;D;;;;;failed;"_s,
        u"beta;Яндекс;;desktop;rival.com;1;D;;;;;failed;"_s,
        u"beta;Яндекс;;desktop;rival.com;2;D;;;;;failed;"_s,
    };
    expected.replaceInStrings(u";D;"_s, u";"_s + today + u";"_s);
    QCOMPARE(lines, expected);

    // ctr-2019: run 1 Google, alpha only (beta failed): rival 100, site.ru at 2 -> 24.7 / 31.7.
    const QString visible = QString::fromUtf8(ReadAll(visibility)).remove(QChar(0xFEFF));
    QVERIFY2(
        visible.startsWith(u"run;date;engine;region;domain;visibility;top3;top10;mean_position;mine\r\n"_s),
        qPrintable(visible));
    QVERIFY2(visible.contains(u"1;"_s + today + u";Google;;rival.com;100.00;1;1;1.00;0\r\n"_s),
             qPrintable(visible));
    QVERIFY2(visible.contains(u"1;"_s + today + u";Google;;site.ru;77.92;1;1;2.00;1\r\n"_s),
             qPrintable(visible));
    QVERIFY2(visible.contains(u"2;"_s + today + u";Google;;site.ru;99.01;1;1;1.00;1\r\n"_s),
             qPrintable(visible));

    const TProgramRun chosen =
        program({u"--positions"_s, positions, u"--runs"_s, u"2"_s, u"--config"_s, cfg});
    QVERIFY2(chosen.exitCode == 0, chosen.err.constData());
    QVERIFY(!QString::fromUtf8(ReadAll(positions)).contains(u";1;"_s + today));
}

void TestPositionsHistory::badInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("sites");
    QTest::addColumn<QString>("named"); // in the message on standard error
    const QString out = u"out.csv"_s;
    QTest::addRow("unknown curve") << QStringList{u"--positions"_s, out} << QByteArray("Curve=ctr-1999\n")
                                   << u"[Sites] Curve"_s;
    QTest::addRow("weight no number") << QStringList{u"--visibility"_s, out}
                                      << QByteArray("Curve=custom\nWeights=1,half\n") << u"[Sites] Weights"_s;
    QTest::addRow("drop below 1") << QStringList{u"--positions"_s, out} << QByteArray("AlertDrop=0\n")
                                  << u"[Sites] AlertDrop"_s;
    QTest::addRow("changes alone") << QStringList{u"--changes"_s, out} << QByteArray() << u"--changes"_s;
    QTest::addRow("without the history")
        << QStringList{u"--batch"_s, u"p.txt"_s, u"--positions"_s, out, u"--no-history"_s} << QByteArray()
        << u"--no-history"_s;
    QTest::addRow("unknown run") << QStringList{u"--positions"_s, out, u"--runs"_s, u"1,77"_s} << QByteArray()
                                 << u"77"_s;
    QTest::addRow("runs not a list of ids")
        << QStringList{u"--positions"_s, out, u"--runs"_s, u"1,x"_s} << QByteArray() << u"run id"_s;
    QTest::addRow("runs after a batch")
        << QStringList{u"--batch"_s, u"p.txt"_s, u"--positions"_s, out, u"--runs"_s, u"1"_s} << QByteArray()
        << u"--runs"_s;
}

// Each refused with status 2, its key or option named, and no file written.
void TestPositionsHistory::badInput() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, sites);
    QFETCH(QString, named);
    const QString history = dir.filePath(u"bad.sqlite"_s);
    {
        THistoryStore store;
        QVERIFY2(store.Open(history), qPrintable(store.LastError()));
        if (store.ListRuns()->isEmpty())
            QVERIFY(StoreRun(store, THistoryRunState::Completed, {u"alpha Google 1 https://site.ru/"_s}, {}));
    }
    const QString cfg = config(u"bad.ini"_s, history, "[Sites]\nMine=site.ru\n" + sites);
    QDir folder(dir.filePath(u"bad"_s));
    QVERIFY(folder.mkpath(u"."_s));
    for (QString& arg : args) {
        if (arg.endsWith(u".csv") || arg.endsWith(u".txt"))
            arg = folder.filePath(arg);
    }
    QFile phrases(folder.filePath(u"p.txt"_s));
    QVERIFY(phrases.open(QIODevice::WriteOnly));
    phrases.write("alpha\n");
    phrases.close();
    const TProgramRun run = program(args + QStringList{u"--config"_s, cfg});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(named), run.err.constData());
    QVERIFY(!QFile::exists(folder.filePath(u"out.csv"_s)));
}

// Batch runs with --positions and --changes: the first has no earlier run (the changes file holds
// its header only), the second is listed with the first and the changes hold no position of ours.
void TestPositionsHistory::afterBatchRuns() {
    TestEngines engines;
    const QString cfg = batchConfig(engines, u"batch"_s);
    QVERIFY(!cfg.isEmpty());
    const QString phrases = dir.filePath(u"batch.txt"_s);
    const QString positions = dir.filePath(u"batch-positions.csv"_s);
    const QString changes = dir.filePath(u"batch-changes.csv"_s);
    const QStringList args{u"--batch"_s,   phrases, u"--positions"_s, positions,
                           u"--changes"_s, changes, u"--config"_s,    cfg};
    const TProgramRun first = program(args);
    QVERIFY2(first.exitCode == 0, first.err.constData());
    const QByteArray header =
        "\xEF\xBB\xBFkeyword;engine;region;device;domain;kind;before;after;url_before;url_after\r\n";
    QCOMPARE(ReadAll(changes), header);
    // The second run also writes a workbook, which gets the sheets of positions and visibility, and
    // a report, which closes with the changes.
    const QString workbook = dir.filePath(u"batch.xlsx"_s);
    const QString visibility = dir.filePath(u"batch-visibility.csv"_s);
    const QString report = dir.filePath(u"batch-report.html"_s);
    const TProgramRun second = program(
        args + QStringList{u"--export"_s, workbook, u"--visibility"_s, visibility, u"--report"_s, report});
    QVERIFY2(second.exitCode == 0, second.err.constData());
    QCOMPARE(ReadAll(changes), header);
    const QList<TXlsxSheet> sheets = ReadXlsx(workbook);
    const auto sheet = [&sheets](const QString& name) {
        return std::find_if(sheets.begin(), sheets.end(),
                            [&](const TXlsxSheet& s) { return s.name == name; });
    };
    QVERIFY(sheet(u"Positions"_s) != sheets.end() && sheet(u"Visibility"_s) != sheets.end());
    QCOMPARE(sheet(u"Positions"_s)->Row(1, 3), QStringList({u"keyword"_s, u"engine"_s, u"region"_s}));
    QCOMPARE(sheet(u"Positions"_s)->rowCount, 5);
    // Visibility of the test site: 100 in both runs and both engines, as a number.
    QCOMPARE(sheet(u"Visibility"_s)->Cell(2, 5).text, u"100"_s);
    QCOMPARE(sheet(u"Visibility"_s)->Cell(2, 5).type, QString());
    // The report shows the kinds of the queries the job worked out, and closes with the changes.
    const QString reportHtml = QString::fromUtf8(ReadAll(report));
    QVERIFY(reportHtml.contains(u"Kind of query:"_s));
    QVERIFY(reportHtml.contains(u"<h2>Changes worth a look</h2>"_s));
    const QStringList lines = QString::fromUtf8(ReadAll(positions)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // One line per engine and run, both runs listed, at position 1 with two pages of the test site.
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[1].contains(u";127.0.0.1;%1;"_s.arg(KeptRunId(first))), qPrintable(lines[1]));
    QVERIFY2(lines[2].contains(u";127.0.0.1;%1;"_s.arg(KeptRunId(second))), qPrintable(lines[2]));
    QVERIFY2(lines[2].endsWith(u";0;1;;two pages"_s), qPrintable(lines[2]));
}

// --results-only asks the engines and fetches no result page: the rows are kept with their
// snippets and positions, and the positions read them.
void TestPositionsHistory::resultsOnlyRun() {
    TestEngines engines;
    const QString cfg = batchConfig(engines, u"results-only"_s);
    QVERIFY(!cfg.isEmpty());
    const QString phrases = dir.filePath(u"results-only.txt"_s);
    const QString exported = dir.filePath(u"results-only.csv"_s);
    const QString positions = dir.filePath(u"results-only-positions.csv"_s);
    const TProgramRun run = program({u"--batch"_s, phrases, u"--results-only"_s, u"--export"_s, exported,
                                     u"--positions"_s, positions, u"--config"_s, cfg});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QStringList pages = TestEngines::expectedResults();
    for (const auto& request : engines.requests())
        QVERIFY2(!request.target.startsWith("/pages/"), request.target.constData());
    // Both engines' results are in the export, with their snippets.
    const QString text = QString::fromUtf8(ReadAll(exported));
    QVERIFY2(text.contains(pages.front().section(u'|', 1, 1)), qPrintable(text));
    QVERIFY2(QString::fromUtf8(ReadAll(positions)).contains(u";127.0.0.1;1;"_s),
             ReadAll(positions).constData());
}

QTEST_GUILESS_MAIN(TestPositionsHistory)
#include "test_positions_history.moc"
