// Positions across stored runs on SQLite and PostgreSQL histories: the phrases a run reached (failed
// where no results came, none where a stopped run never got there), my page, the device, a run
// removed between two others, the runs chosen by id or up to one, and an unknown id.

#include "analysis/Positions.h"
#include "history/HistoryStore.h"
#include "history/StoredRun.h"
#include "support/PostgresServer.h"
#include "support/ResultRows.h"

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

// "PHRASE ENGINE POSITION URL" per line of `rows`; `asked`: "ENGINE PHRASE" marks.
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
        run.mainTable.AppendRecord(Row(f[0], f[1], f[2].toInt(), f[3]));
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

} // namespace

class TestPositionsHistory final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void acrossStoredRuns_data();
    void acrossStoredRuns();

private:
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

QTEST_GUILESS_MAIN(TestPositionsHistory)
#include "test_positions_history.moc"
