// Phrase clusters: the clustering on small runs, the URL keys, the [Clusters] settings, phrase
// lines with frequencies, the export lines, and batch runs and stored runs clustered through
// the program.

#include "advice/ClusterRun.h"
#include "analysis/PhraseClusters.h"
#include "app/commandline/CommandLine.h"
#include "collect/Keywords.h"
#include "files/ClusterCsv.h"
#include "history/HistoryStore.h"
#include "run/ResultFields.h"
#include "support/ProgramRun.h"
#include "support/TestEngines.h"
#include "support/XlsxReader.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// UTF-8 literals as a list: the build allows no implicit conversion from char strings.
QStringList L(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// A URL written as a bare word ("u1") stands for https://site.ru/u1; anything else is taken as
// it is. Its key is then "site.ru/u1".
QString Url(const QString& word) {
    return word.contains(u'.') || word.contains(u'/') ? word : QStringLiteral("https://site.ru/") + word;
}

// One phrase per item: "NAME[=FREQ] y:URL,URL g@11:URL" (engine lists in position order,
// from 1 or from the position after "@").
QList<TClusterPhrase> Run(const QStringList& items) {
    QList<TClusterPhrase> phrases;
    for (const QString& item : items) {
        TClusterPhrase phrase;
        const QStringList tokens = item.split(u' ', Qt::SkipEmptyParts);
        const QStringList name = tokens.value(0).split(u'=');
        phrase.keyword = name[0];
        if (name.size() > 1)
            phrase.frequency = name[1].toLongLong();
        for (const QString& token : tokens.mid(1)) {
            const qsizetype colon = token.indexOf(u':');
            const QString head = token.left(colon);
            int position = head.contains(u'@') ? head.section(u'@', 1).toInt() : 1;
            QList<TClusterResult>& list = head.startsWith(u'g') ? phrase.google : phrase.yandex;
            for (const QString& url : token.mid(colon + 1).split(u','))
                list.append({position++, Url(url)});
        }
        phrases << phrase;
    }
    return phrases;
}

// "strength=2 depth=5 engine=both mode=hard exclude=a.ru,b.ru"; unnamed keys keep defaults.
TClusterSettings Settings(const QString& text) {
    TClusterSettings s;
    for (const QString& pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        if (key == u"strength")
            s.strength = value.toInt();
        else if (key == u"depth")
            s.depth = value.toInt();
        else if (key == u"engine")
            s.engine = value == u"google"
                           ? TClusterEngine::Google
                           : (value == u"both" ? TClusterEngine::Both : TClusterEngine::Yandex);
        else if (key == u"mode")
            s.mode = value == u"hard" ? TClusterMode::Hard : TClusterMode::Soft;
        else if (key == u"exclude")
            s.excludeDomains = ParseExcludedDomains(value);
    }
    return s;
}

// "a:4 b:3 | d:3": clusters in order, each member as keyword:common, head first.
QString Describe(const QList<TCluster>& clusters, const QList<TClusterPhrase>& phrases) {
    QStringList out;
    for (const TCluster& c : clusters) {
        QStringList members;
        for (const TClusterMember& m : c.members)
            members << phrases[m.phrase].keyword + u':' + QString::number(m.common);
        out << members.join(u' ');
    }
    return out.join(QStringLiteral(" | "));
}

} // namespace

class TestClusters final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void clusters_data();
    void clusters();
    void urlKey_data();
    void urlKey();
    void settings_data();
    void settings();
    void phraseFrequencies_data();
    void phraseFrequencies();
    void csvLines();
    void commandLine_data();
    void commandLine();
    void frequenciesStored();
    void batchAndStoredRuns();
    void badSettings_data();
    void badSettings();

private:
    QString write(const QString& name, const QByteArray& bytes) const;
    QString config(const QString& name, const QByteArray& clusters) const;

    QTemporaryDir dir;
    std::unique_ptr<TestEngines> engines;
};

void TestClusters::initTestCase() {
    QVERIFY(dir.isValid());
    engines = std::make_unique<TestEngines>();
}

QString TestClusters::write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// The test engines, a history of the test's own, UTF-8 export and `clusters` as [Clusters].
QString TestClusters::config(const QString& name, const QByteArray& clusters) const {
    return write(name, engines->configIni(0, 10) +
                           "[History]\nDatabase=" + dir.filePath(QStringLiteral("history.sqlite")).toUtf8() +
                           "\n[Export]\nCsvEncoding=utf-8\n[Clusters]\n" + clusters);
}

void TestClusters::clusters_data() {
    QTest::addColumn<QStringList>("run");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("firstCommon"); // the first cluster's common URL keys

    const QStringList triangle = L({"a y:u1,u2,u3,u4", "b y:u1,u2,u3,x", "c y:u1,u2,u3,y", "d y:z1,z2,z3"});
    QTest::addRow("links tie: list order picks the head") << triangle << ""
                                                          << "a:4 b:3 c:3 | d:3"
                                                          << "site.ru/u1 site.ru/u2 site.ru/u3";
    QTest::addRow("hard: a full triangle stays whole") << triangle << "mode=hard"
                                                       << "a:4 b:3 c:3 | d:3"
                                                       << "site.ru/u1 site.ru/u2 site.ru/u3";

    // b shares 3 with a and 4 with c; a and c share only 2.
    const QStringList chain = L({"a y:u1,u2,u3,p,q", "b y:u1,u2,u3,u4,u5", "c y:u2,u3,u4,u5,r"});
    QTest::addRow("soft: most links heads, joiners in list order") << chain << ""
                                                                   << "b:5 a:3 c:4"
                                                                   << "site.ru/u2 site.ru/u3";
    QTest::addRow("hard: most shared tried first, unlinked pair split")
        << chain << "mode=hard"
        << "b:5 c:4 | a:5"
        << "site.ru/u2 site.ru/u3 site.ru/u4 site.ru/u5";
    QTest::addRow("lower strength links a and c too") << chain << "strength=2 mode=hard"
                                                      << "a:5 b:3 c:2"
                                                      << "site.ru/u2 site.ru/u3";

    // Frequencies first, none counting as 0, then links, then list order.
    QTest::addRow("frequency before links")
        << L({"a y:u1,u2,u3", "b=5 y:u1,u2,u3", "c y:u1,u2,u3", "d=7 y:z1,z2,z3"}) << ""
        << "d:3 | b:3 a:3 c:3"
        << "site.ru/z1 site.ru/z2 site.ru/z3";
    QTest::addRow("equal frequencies fall back to links")
        << L({"a=1 y:u1,u2,u3,p", "b=1 y:u1,u2,u3,u4", "c=1 y:u2,u3,u4,q"}) << ""
        << "b:4 a:3 c:3"
        << "site.ru/u2 site.ru/u3";

    const QStringList engines = L({"a y:y1,y2,y3 g:g1,g2,x1", "b y:y1,y2,y3 g:g1,g2,x2"});
    QTest::addRow("yandex counts its own results only") << engines << ""
                                                        << "a:3 b:3"
                                                        << "site.ru/y1 site.ru/y2 site.ru/y3";
    QTest::addRow("google: two shared fall short of 3") << engines << "engine=google"
                                                        << "a:3 | b:3"
                                                        << "site.ru/g1 site.ru/g2 site.ru/x1";
    QTest::addRow("both: shared URLs of the engines add up")
        << engines << "engine=both strength=5"
        << "a:6 b:5"
        << "site.ru/y1 site.ru/y2 site.ru/y3 site.ru/g1 site.ru/g2";
    QTest::addRow("both: a URL shared in both engines counts twice")
        << L({"a y:u1,u2 g:u1", "b y:u1,u2 g:u1,v"}) << "engine=both"
        << "a:3 b:3"
        << "site.ru/u1 site.ru/u2";

    const QStringList hosts = L({
        "a y:https://ru.wikipedia.org/wiki/X,https://notwikipedia.org/x,s1",
        "b y:https://ru.wikipedia.org/wiki/X,https://notwikipedia.org/x,s1",
    });
    QTest::addRow("without exclusions three are shared")
        << hosts << ""
        << "a:3 b:3"
        << "ru.wikipedia.org/wiki/X notwikipedia.org/x site.ru/s1";
    QTest::addRow("an excluded domain covers its subdomains only") << hosts << "exclude=Wikipedia.org"
                                                                   << "a:2 | b:2"
                                                                   << "notwikipedia.org/x site.ru/s1";
    QTest::addRow("an excluded host itself")
        << L({"a y:https://www.x.ru/1,s1,s2", "b y:https://x.ru/1,s1,s2"}) << "exclude=www.x.ru strength=2"
        << "a:2 b:2"
        << "site.ru/s1 site.ru/s2";

    QTest::addRow("normalised: case, www, scheme, fragment, trailing slash")
        << L({"a y:https://WWW.Example.com/Path/,http://shop.ru/?q=1#top,https://site.ru/",
              "b y:http://example.com/Path,shop.ru?q=1,//www.site.ru"})
        << ""
        << "a:3 b:3"
        << "example.com/Path shop.ru?q=1 site.ru";
    QTest::addRow("the query and the path's case stay")
        << L({"a y:http://x.ru/?q=1,http://x.ru/A,s1", "b y:http://x.ru/?q=2,http://x.ru/a,s1"})
        << "strength=2"
        << "a:3 | b:3"
        << "x.ru?q=1 x.ru/A site.ru/s1";
    QTest::addRow("one URL twice in a top counts once") << L({"a y:u1,u1,u1", "b y:u1"}) << "strength=1"
                                                        << "a:1 b:1"
                                                        << "site.ru/u1";

    QTest::addRow("results past the depth are not compared")
        << L({"a y:u1,u2 y@11:u3", "b y:u1,u2 y@11:u3"}) << ""
        << "a:2 | b:2"
        << "site.ru/u1 site.ru/u2";
    QTest::addRow("a deeper depth reaches them")
        << L({"a y:u1,u2 y@11:u3", "b y:u1,u2 y@11:u3"}) << "depth=11"
        << "a:3 b:3"
        << "site.ru/u1 site.ru/u2 site.ru/u3";

    QTest::addRow("a phrase without results is a cluster of its own")
        << L({"e", "a y:u1,u2,u3", "b y:u1,u2,u3"}) << ""
        << "a:3 b:3 | e:0"
        << "site.ru/u1 site.ru/u2 site.ru/u3";
    QTest::addRow("no phrases, no clusters") << QStringList{} << ""
                                             << ""
                                             << "";
}

void TestClusters::clusters() {
    QFETCH(QStringList, run);
    QFETCH(QString, settings);
    QFETCH(QString, expected);
    QFETCH(QString, firstCommon);

    const QList<TClusterPhrase> phrases = Run(run);
    const QList<TCluster> clusters = ClusterPhrases(phrases, Settings(settings));
    QCOMPARE(Describe(clusters, phrases), expected);
    QCOMPARE(clusters.isEmpty() ? QString() : clusters[0].commonUrls.join(u' '), firstCommon);
}

void TestClusters::urlKey_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("host");

    QTest::addRow("root path is empty") << "https://Example.COM/"
                                        << "example.com"
                                        << "example.com";
    QTest::addRow("www goes after lower case") << "http://WWW.Shop.ru/a/b/"
                                               << "shop.ru/a/b"
                                               << "www.shop.ru";
    QTest::addRow("only one trailing slash") << "https://x.ru/a//"
                                             << "x.ru/a/"
                                             << "x.ru";
    QTest::addRow("query stays, fragment goes") << "https://x.ru/a/?b=C#d"
                                                << "x.ru/a?b=C"
                                                << "x.ru";
    QTest::addRow("port stays in the key, not in the host") << "http://x.ru:8080/"
                                                            << "x.ru:8080"
                                                            << "x.ru";
    QTest::addRow("no host, no key") << "https:///path"
                                     << ""
                                     << "";
    QTest::addRow("www inside a name stays") << "https://wwwx.ru/"
                                             << "wwwx.ru"
                                             << "wwwx.ru";
}

void TestClusters::urlKey() {
    QFETCH(QString, url);
    QFETCH(QString, key);
    QFETCH(QString, host);
    QCOMPARE(ClusterUrlKey(url), key);
    QCOMPARE(ClusterUrlHost(url), host);
}

void TestClusters::settings_data() {
    QTest::addColumn<QStringList>("values"); // Depth, Strength, Engine, Mode, ExcludeDomains
    QTest::addColumn<QString>("expected");   // "depth strength engine mode domains", or the errors

    QTest::addRow("defaults") << L({"10", "3", "yandex", "soft", ""}) << "10 3 yandex soft ";
    QTest::addRow("case and blanks") << L({" 20 ", "20", " Both", "HARD ", " .A.ru , ,b.ru"})
                                     << "20 20 both hard a.ru,b.ru";
    QTest::addRow("strength above depth")
        << L({"5", "6", "google", "soft", ""})
        << "[Clusters] Strength=6 is not allowed: Strength takes a whole number from 1 to Depth (5)";
    QTest::addRow("strength 0") << L({"10", "0", "yandex", "soft", ""})
                                << "[Clusters] Strength=0 is not allowed: Strength takes a whole number "
                                   "from 1 to Depth (10)";
    QTest::addRow("strength not a number")
        << L({"10", "three", "yandex", "soft", ""})
        << "[Clusters] Strength=three is not allowed: Strength takes a whole number from 1 to Depth (10)";
    QTest::addRow("depth out of range")
        << L({"0", "3", "yandex", "soft", ""})
        << "[Clusters] Depth=0 is not allowed: Depth takes a whole number from 1 to 100";
    QTest::addRow("unknown engine") << L({"10", "3", "bing", "soft", ""})
                                    << "[Clusters] Engine=bing is not allowed: Engine takes yandex, google "
                                       "or both";
    QTest::addRow("unknown mode and engine, both named")
        << L({"10", "3", "", "medium", ""})
        << "[Clusters] Engine= is not allowed: Engine takes yandex, google or both\n"
           "[Clusters] Mode=medium is not allowed: Mode takes soft or hard";
}

void TestClusters::settings() {
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QStringList errors;
    const auto s = ParseClusterSettings({values[0], values[1], values[2], values[3], values[4]}, errors);
    if (!s) {
        QCOMPARE(errors.join(u'\n'), expected);
        return;
    }
    QVERIFY(errors.isEmpty());
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(s->depth)
                 .arg(s->strength)
                 .arg(ClusterEngineKey(s->engine), ClusterModeKey(s->mode), s->excludeDomains.join(u',')),
             expected);
}

void TestClusters::phraseFrequencies_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<qint64>("frequency"); // -1: none

    QTest::addRow("no tab") << "купить слона"
                            << "купить слона" << qint64(-1);
    QTest::addRow("frequency") << "купить слона\t1234"
                               << "купить слона" << qint64(1234);
    QTest::addRow("blanks around the number") << "a\t 7 "
                                              << "a" << qint64(7);
    QTest::addRow("zero") << "a\t0"
                          << "a" << qint64(0);
    QTest::addRow("not a number: the tab stays in the phrase") << "a\tmany"
                                                               << "a\tmany" << qint64(-1);
    QTest::addRow("negative: no frequency") << "a\t-5"
                                            << "a\t-5" << qint64(-1);
    QTest::addRow("the last tab's number") << "a\tb\t6"
                                           << "a\tb" << qint64(6);
    QTest::addRow("a tab without a number") << "a\t"
                                            << "a\t" << qint64(-1);
    QTest::addRow("empty phrase with a frequency") << "\t9"
                                                   << "" << qint64(9);
}

void TestClusters::phraseFrequencies() {
    QFETCH(QString, line);
    QFETCH(QString, phrase);
    QFETCH(qint64, frequency);
    QList<std::optional<qint64>> frequencies;
    QCOMPARE(SplitPhraseFrequencies({line}, &frequencies), QStringList{phrase});
    QCOMPARE(frequencies.size(), 1);
    QCOMPARE(frequencies[0].value_or(-1), frequency);
}

void TestClusters::csvLines() {
    // Texts pass the formula guard and the quoting of the result export; numbers never do.
    const QList<TClusterPhrase> phrases = Run(L({"@cmd y:u1,u2,u3", "a;b y:u1,u2,u3", "\"q\" y:z"}));
    const QList<TClusterRow> rows = ClusterRows(
        ClusterPhrases(phrases, Settings(QStringLiteral("engine=both"))), phrases, TClusterEngine::Both);
    QCOMPARE(ClusterCsvLines(rows, true),
             (L({
                 "cluster;head;keyword;common;engine;intent;commerciality;split;region",
                 "1;'@cmd;'@cmd;3;both;;;0;",
                 "1;'@cmd;\"a;b\";3;both;;;0;",
                 "2;\"\"\"q\"\"\";\"\"\"q\"\"\";1;both;;;0;",
             })));
    QCOMPARE(ClusterCsvLines(rows, false).at(1), QStringLiteral("1;@cmd;@cmd;3;both;;;0;"));
    QCOMPARE(ClusterEngineLabel(TClusterEngine::Yandex), QStringLiteral("Яндекс"));
    QCOMPARE(ClusterEngineLabel(TClusterEngine::Google), QStringLiteral("Google"));
}

void TestClusters::commandLine_data() {
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("error"); // empty: accepted, with the cluster file "c.csv"

    QTest::addRow("after a batch run") << "--batch p.txt --cluster c.csv" << QString();
    QTest::addRow("with an export") << "--batch p.txt --export o.csv --cluster=c.csv" << QString();
    QTest::addRow("on a stored run") << "--run 4 --cluster c.csv" << QString();
    QTest::addRow("not with compare") << "--compare 1 2 --export o.csv --cluster c.csv"
                                      << "--cluster belongs to --batch, --resume or --run";
    QTest::addRow("not alone") << "--cluster c.csv"
                               << "--cluster belongs to --batch, --resume or --run";
    QTest::addRow("needs a value") << "--run 4 --cluster"
                                   << "--cluster needs a value";
}

void TestClusters::commandLine() {
    QFETCH(QString, args);
    QFETCH(QString, error);
    const TCommandLine cmd = ParseCommandLine(args.split(u' '));
    QCOMPARE(cmd.error, error);
    if (error.isEmpty())
        QCOMPARE(cmd.Value(TOption::Cluster), QStringLiteral("c.csv"));
}

void TestClusters::frequenciesStored() {
    // A history of the version before frequencies gains their column; a run keeps them, in
    // phrase order, and a run without any has none.
    const QString path = dir.filePath(QStringLiteral("migrate.sqlite"));
    {
        THistoryStore store;
        QVERIFY2(store.Open(path), qPrintable(store.LastError()));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE runs DROP COLUMN frequencies")));
        // What came after the frequencies goes too: the phrase measures, the pages of one's own
        // and the deferred requests kept for resuming.
        // and the cache of API answers.
        // An older database has no index of the positions across runs, which holds later columns.
        QVERIFY(q.exec(QStringLiteral("DROP INDEX results_positions")));
        for (int i = kFirstSchemaFieldCount; i < kResultFieldCount; ++i)
            QVERIFY(q.exec(QStringLiteral("ALTER TABLE results DROP COLUMN \"%1\"")
                               .arg(QString::fromUtf16(kResultFields[size_t(i)].name))));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE my_pages")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE pending_answers")));
        // And what a resumed run needs.
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE runs DROP COLUMN resume_settings")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE found")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE asked")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE answers")));
        // And the work queue's tables.
        for (const char* table : {"queues", "queue_items", "queue_workers"})
            QVERIFY(q.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table))));
        // And the features of the results pages.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE features")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=1")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));

    THistoryStore store;
    QVERIFY2(store.Open(path), qPrintable(store.LastError()));
    THistoryRunStart start;
    start.started = QDateTime::currentDateTime();
    start.phrases = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    start.sources = {{QStringLiteral("Яндекс"), QStringLiteral("html")}};
    start.yandexName = QStringLiteral("Яндекс");
    start.settingsJson = QStringLiteral("{}");
    start.frequencies = {std::nullopt, qint64(5'000'000'000), qint64(0)};
    const auto withFrequencies = store.BeginRun(start);
    QVERIFY2(withFrequencies, qPrintable(store.LastError()));
    start.frequencies = {std::nullopt, std::nullopt, std::nullopt};
    const auto without = store.BeginRun(start);
    QVERIFY(without);
    const auto a = store.Run(*withFrequencies);
    QVERIFY(a);
    QCOMPARE(a->frequencies, (QList<std::optional<qint64>>{std::nullopt, qint64(5'000'000'000), qint64(0)}));
    QVERIFY(store.Run(*without)->frequencies.isEmpty());
}

void TestClusters::batchAndStoredRuns() {
    // The test engines' results carry the phrase in their query, so no two phrases share one,
    // and "nothing" gets none: every phrase is a cluster of its own, the frequencies first
    // ("nothing" before "alpha"), then the list order. The stored run clusters the same, its
    // frequencies kept, and the workbook gains the sheet.
    const QString phrases = write(QStringLiteral("phrases.txt"), "beta\nalpha\t30\n=sum\nnothing\t99\n");
    const QString cfg = config(QStringLiteral("both.ini"), "Engine=both\nStrength=5\n");
    const QString live = dir.filePath(QStringLiteral("live.csv"));
    const TProgramRun run =
        RunProgramAt(QStringLiteral(PK_PROGRAM_PATH),
                     {QStringLiteral("--batch"), phrases, QStringLiteral("--export"),
                      dir.filePath(QStringLiteral("all.xlsx")), QStringLiteral("--cluster"), live,
                      QStringLiteral("--config"), cfg});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QByteArray expected = "\xEF\xBB\xBF"
                                "cluster;head;keyword;common;engine;intent;commerciality;split;region\r\n"
                                "1;nothing;nothing;0;both;;;0;\r\n"
                                "2;alpha;alpha;10;both;navigational;informational;0;213\r\n"
                                "3;beta;beta;10;both;navigational;informational;0;213\r\n"
                                "4;'=sum;'=sum;10;both;navigational;informational;0;213\r\n";
    QFile liveFile(live);
    QVERIFY(liveFile.open(QIODevice::ReadOnly));
    QCOMPARE(liveFile.readAll(), expected);

    const QList<TXlsxSheet> sheets = ReadXlsx(dir.filePath(QStringLiteral("all.xlsx")));
    QCOMPARE(sheets.size(), 10); // All, four phrases, Brief, Terms, Features, Queries, Clusters
    QCOMPARE(sheets[1].name, QStringLiteral("beta"));
    QCOMPARE(sheets[5].name, QStringLiteral("Brief"));
    QCOMPARE(sheets[6].name, QStringLiteral("Terms"));
    QCOMPARE(sheets[7].name, QStringLiteral("Features"));
    QCOMPARE(sheets[8].name, QStringLiteral("Queries"));
    QCOMPARE(sheets[9].name, QStringLiteral("Clusters"));
    QCOMPARE(sheets[9].Row(1, 9), (L({"cluster", "head", "keyword", "common", "engine", "intent",
                                      "commerciality", "split", "region"})));
    QCOMPARE(sheets[9].Row(5, 9),
             (L({"4", "=sum", "=sum", "10", "both", "navigational", "informational", "0", "213"})));
    QVERIFY(!sheets[9].Cell(5, 2).formula);

    const QRegularExpressionMatch kept =
        QRegularExpression(QStringLiteral("kept in the history as run (\\d+)"))
            .match(QString::fromUtf8(run.out));
    QVERIFY2(kept.hasMatch(), run.out.constData());
    const QString stored = dir.filePath(QStringLiteral("stored.csv"));
    const TProgramRun again =
        RunProgramAt(QStringLiteral(PK_PROGRAM_PATH),
                     {QStringLiteral("--run"), kept.captured(1), QStringLiteral("--cluster"), stored,
                      QStringLiteral("--config"), cfg});
    QVERIFY2(again.exitCode == 0, again.err.constData());
    QFile storedFile(stored);
    QVERIFY(storedFile.open(QIODevice::ReadOnly));
    QCOMPARE(storedFile.readAll(), expected);
    storedFile.close();

    // Today's settings apply to the stored run: Yandex alone shares 5.
    const TProgramRun yandex =
        RunProgramAt(QStringLiteral(PK_PROGRAM_PATH),
                     {QStringLiteral("--run"), kept.captured(1), QStringLiteral("--cluster"), stored,
                      QStringLiteral("--config"), config(QStringLiteral("yandex.ini"), "Engine=yandex\n")});
    QVERIFY2(yandex.exitCode == 0, yandex.err.constData());
    QVERIFY(storedFile.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(storedFile.readAll()).split(QStringLiteral("\r\n")).at(2),
             QStringLiteral("2;alpha;alpha;5;Яндекс;navigational;informational;0;213"));
    storedFile.close();

    // A file that cannot be written: status 1 with the system's reason, nothing else replaced.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.csv")));
    const TProgramRun blocked =
        RunProgramAt(QStringLiteral(PK_PROGRAM_PATH),
                     {QStringLiteral("--run"), kept.captured(1), QStringLiteral("--cluster"),
                      dir.filePath(QStringLiteral("taken.csv")), QStringLiteral("--config"), cfg});
    QCOMPARE(blocked.exitCode, 1);
    QVERIFY2(blocked.err.contains("Cannot write the file") && blocked.err.contains("taken.csv"),
             blocked.err.constData());
}

void TestClusters::badSettings_data() {
    QTest::addColumn<QByteArray>("clusters");
    QTest::addColumn<QString>("message");
    // A batch run, else a stored run (run 1: the settings are checked before the history).
    QTest::addColumn<bool>("batch");

    QTest::addRow("strength above depth, batch")
        << QByteArray("Depth=4\nStrength=5\n") << "[Clusters] Strength=5 is not allowed" << true;
    QTest::addRow("unknown engine, stored run")
        << QByteArray("Engine=bing\n") << "Engine takes yandex, google or both" << false;
    QTest::addRow("unknown mode, batch") << QByteArray("Mode=fuzzy\n") << "Mode takes soft or hard" << true;
}

void TestClusters::badSettings() {
    QFETCH(QByteArray, clusters);
    QFETCH(QString, message);
    QFETCH(bool, batch);
    // Nothing is run, computed or written on a guess.
    const QString cfg = config(QStringLiteral("bad.ini"), clusters);
    const QString out = dir.filePath(QStringLiteral("bad.csv"));
    QFile::remove(out);
    const QStringList args =
        batch ? QStringList{QStringLiteral("--batch"), write(QStringLiteral("bad.txt"), "alpha\n"),
                            QStringLiteral("--cluster"), out}
              : QStringList{QStringLiteral("--run"), QStringLiteral("1"), QStringLiteral("--cluster"), out};
    const qsizetype queried = engines->yandexQueries().size();
    const TProgramRun run =
        RunProgramAt(QStringLiteral(PK_PROGRAM_PATH), args + QStringList{QStringLiteral("--config"), cfg});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QVERIFY(!QFile::exists(out));
    QCOMPARE(engines->yandexQueries().size(), queried);
}

QTEST_GUILESS_MAIN(TestClusters)
#include "test_clusters.moc"
