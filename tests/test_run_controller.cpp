/*
 * Tests TRunController, the owner of a run's tables, locks, progress, pool and Internet-zone
 * setting, using two scripted test engines and a fake zone. Records reach MainTable and TagTable
 * through WMAddRecord or SendRecord under RecordLock, and log rows come from SendToLog under
 * LogLock, from any thread. Other tests cover moving texts out to the run's text file and reading
 * them back for CSV export, the pause between phrases, Start and Shutdown, the zone value written
 * for a run and restored after it, and reading one's own page from a path. Each test builds its
 * own TFixture. It then either opens the tables and feeds records directly, or calls Start and
 * waits with WaitIdle.
 */
#include "control/RunController.h"
#include "files/CsvExport.h"
#include "platform/threads/Semaphore.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "run/TextSpill.h"
#include "settings/TOptions.h"
#include "support/RunWait.h"
#include "support/TempConfig.h"
#include "support/TestEngineParser.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <sys/stat.h>

namespace {

// Engine names given to TestEngine; Collecting, Completed and the engine column checks compare
// whole strings built from them, so they must match the names the parsers report.
const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

// A controller with two test engines and a fake Internet zone, on a private config.ini.
struct TFixture {
    // The config is written before the controller is built. zoneValue is what the fake zone holds
    // before a run; nullopt gives a zone that cannot be read, as in unreadableZoneIsNotRestored.
    explicit TFixture(int freqRequests, const TEngineScript& script = TEngineScript(),
                      std::optional<qint32> zoneValue = 3) {
        config.write(QByteArray("[General]\r\nFreqRequests=") + QByteArray::number(freqRequests) + "\r\n");
        // The raw zone pointer is taken before the unique_ptr moves into the controller, which
        // then owns the zone. The pointer is only usable while `controller` lives.
        auto fakeZone = std::make_unique<TFakeInternetZone>(zoneValue);
        zone = fakeZone.get();
        controller = std::make_unique<TRunController>(TestEngine(kGoogle, script),
                                                      TestEngine(kYandex, script), std::move(fakeZone));
    }

    // The downcast relies on GParser and YParser being the parsers built by TestEngine in the
    // constructor. Any name other than kGoogle selects the Yandex parser.
    TTestEngineParser& engine(const QString& name) const {
        return static_cast<TTestEngineParser&>(name == kGoogle ? *controller->GParser()
                                                               : *controller->YParser());
    }

    // Log messages in table order.
    QStringList log() const {
        TMemTable& t = controller->LogTable();
        QStringList out;
        for (int row = 0; row < t.RecordCount(); ++row)
            out << t.TextValue(row, t.FieldIndex(QStringLiteral("Message")));
        return out;
    }
    // Creation times (dt) of the log rows whose message starts with `prefix`, in table order;
    // fullRun measures the gap between phrases with them.
    QList<QDateTime> logTimes(const QString& prefix) const {
        TMemTable& t = controller->LogTable();
        QList<QDateTime> out;
        for (int row = 0; row < t.RecordCount(); ++row) {
            if (t.TextValue(row, t.FieldIndex(QStringLiteral("Message"))).startsWith(prefix))
                out << t.DateTimeValue(row, t.FieldIndex(QStringLiteral("dt")));
        }
        return out;
    }

    TempConfig config;
    TFakeInternetZone* zone = nullptr;
    std::unique_ptr<TRunController> controller;
};

// Whole text of the controller's per-phrase log line; tests compare with it exactly, so its
// wording has to stay in step with the controller's.
QString Collecting(const QString& engine, const QString& phrase) {
    return QStringLiteral("Сбор выдачи ") + engine + QStringLiteral(". Ключевое слово: ") + phrase;
}

// Whole text of the line an engine logs once all its phrases are done.
QString Completed(const QString& engine) {
    return QStringLiteral("Парсинг результатов ") + engine + QStringLiteral(" завершен.");
}

// True when the run ended within `msecs`, false when the wait ran out.
bool WaitIdle(TRunController& c, int msecs) {
    return WaitForRunEnd(c, msecs);
}

} // namespace

class TestRunController : public QObject {
    Q_OBJECT
private slots:

    void recordIntake_data();
    void recordIntake();
    void recordWithTagsAndProgress();
    void exportReadsTextsBack();
    void logIntake();
    void concurrentSenders();
    void emptyPhraseList();
    void noPauseAfterLastPhrase();
    void fullRun();
    void failingPageAnalysis();
    void startFinishCycle();
    void unreadableZoneIsNotRestored();
    void stopDuringRun();
    void myPageReadOnlyFromRegularFiles_data();
    void myPageReadOnlyFromRegularFiles();
};

// Each row names a MainTable field, the text put into the matching TSiteInfo member, the value
// expected after WMAddRecord, and whether SpillTexts moves it out of memory.
void TestRunController::recordIntake_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("outside"); // kept out of memory once the texts are spilled
    // 14 characters of prefix plus 3000, so 3014 in all; only the first 2048 are stored.
    const QString longUrl = QStringLiteral("http://a.test/") + QString(3000, u'u');
    QTest::addRow("title trimmed, inner break kept")
        << QStringLiteral("title") << QStringLiteral("\r\n Big\r\nTitle \n ")
        << QStringLiteral("Big\r\nTitle") << false;
    QTest::addRow("tabs are not trimmed")
        << QStringLiteral("title") << QStringLiteral("\tT\t ") << QStringLiteral("\tT\t") << false;
    QTest::addRow("keyword keeps its spaces")
        << QStringLiteral("keyword") << QStringLiteral(" phrase ") << QStringLiteral(" phrase ") << false;
    QTest::addRow("3000-character url cut to 2048")
        << QStringLiteral("url") << longUrl << longUrl.left(2048) << false;
    // Trimming comes before cutting: the 32 characters trim to 30 'e' and are cut to 20. Cut
    // first, they would give two spaces and 18 'e'.
    QTest::addRow("engine trimmed and cut to 20")
        << QStringLiteral("engine") << QStringLiteral("  ") + QString(30, u'e') << QString(20, u'e') << false;
    // Whether a text leaves memory depends on its field and not only its length: this
    // 1024-character snippet and the 300-character meta description below go out, while a
    // 400-character title stays.
    QTest::addRow("snippet cut to 1024, out of memory")
        << QStringLiteral("description") << QString(1500, u'd') << QString(1024, u'd') << true;
    // 70002 characters are stored unchanged, the leading space and trailing CRLF included.
    QTest::addRow("plaintext untrimmed, unlimited")
        << QStringLiteral("plaintext") << QStringLiteral(" ") + QString(70000, u'p') + QStringLiteral("\r\n")
        << QStringLiteral(" ") + QString(70000, u'p') + QStringLiteral("\r\n") << true;
    QTest::addRow("meta keywords trimmed")
        << QStringLiteral("sitemeta_keyword") << QStringLiteral(" a, b") << QStringLiteral("a, b") << false;
    QTest::addRow("long meta description out of memory")
        << QStringLiteral("sitemeta_descr") << QString(300, u'м') + QStringLiteral("\n") << QString(300, u'м')
        << true;
    QTest::addRow("long title stays in memory")
        << QStringLiteral("title") << QString(400, u't') << QString(400, u't') << false;
}

// The field name picks the TSiteInfo member to fill; an unknown name leaves target null and fails
// the QVERIFY.
void TestRunController::recordIntake() {
    QFETCH(QString, field);
    QFETCH(QString, given);
    QFETCH(QString, stored);
    QFETCH(bool, outside);
    TFixture f(0);
    TRunController& c = *f.controller;
    c.MainTable().Open();
    c.TagTable().Open();

    auto* r = new TSiteInfo;
    QString* target = field == u"title"              ? &r->title
                      : field == u"keyword"          ? &r->keyword
                      : field == u"url"              ? &r->url
                      : field == u"engine"           ? &r->sengine
                      : field == u"description"      ? &r->descr
                      : field == u"plaintext"        ? &r->plaintext
                      : field == u"sitemeta_keyword" ? &r->sitemeta_keywords
                      : field == u"sitemeta_descr"   ? &r->sitemeta_descr
                                                     : nullptr;
    QVERIFY(target);
    *target = given;
    c.RecordLock().Acquire(); // as the sender does
    c.WMAddRecord(r);
    // WMAddRecord gives RecordLock back, so after the Acquire above the count is 1 again.
    QCOMPARE(c.RecordLock().Available(), 1);
    QCOMPARE(c.MainTable().RecordCount(), 1);
    const int column = c.MainTable().FieldByName(field);
    QCOMPARE(c.MainTable().TextValue(0, column), stored);

    // Spilled, the long page and meta texts are read back from the run's text file as they were.
    c.MainTable().SpillTexts();
    // The spilled value reads back the same through TextValue and Value, whether it left memory or
    // not.
    QCOMPARE(c.MainTable().TextOutside(0, column), outside);
    QCOMPARE(c.MainTable().TextValue(0, column), stored);
    QCOMPARE(c.MainTable().Value(0, column).toString(), stored);
    // A text-file path exists only once some text has been moved out, hence its emptiness mirrors
    // `outside`.
    QCOMPARE(c.TextSpill().FilePath().isEmpty(), !outside);
    if (outside)
        QVERIFY(QFile::exists(c.TextSpill().FilePath()));
}

// The export of a run whose texts went to the run's text file equals, byte for byte, the export
// of a table that kept every text it was given, averages by page text included.
void TestRunController::exportReadsTextsBack() {
    TFixture f(0);
    TRunController& c = *f.controller;
    TMemTable& main = c.MainTable();
    main.Open();
    c.TagTable().Open();
    // A second table with the same result fields that gets a copy of every row and is never
    // spilled, so it keeps all its texts in memory.
    TMemTable kept(QStringLiteral("kept"));
    AddResultFields(kept);
    kept.Open();
    // 70 records: odd n goes to Google and even n to Yandex, n / 20 gives four phrases (0 to 3),
    // and num runs 1 to 10. The texts are repeated to make them long.
    for (int n = 0; n < 70; ++n) {
        auto* r = new TSiteInfo;
        r->sengine = n % 2 ? kGoogle : kYandex;
        r->keyword = QStringLiteral("фраза %1").arg(n / 20);
        r->num = n % 10 + 1;
        r->url = QStringLiteral("http://site%1.test/").arg(n);
        r->RespCode = 200;
        r->descr = QStringLiteral("Сниппет %1 ").arg(n).repeated(12);
        // A meta description holding ';' and double quotes, so the comparison covers such texts
        // coming back from the text file.
        r->sitemeta_descr = QStringLiteral("Описание; \"в кавычках\" %1 ").arg(n).repeated(5);
        r->sitemeta_keywords = QStringLiteral("слово %1, ").arg(n % 3).repeated(20);
        r->plaintext = QStringLiteral("Текст страницы %1\n").arg(n % 4).repeated(40);
        c.RecordLock().Acquire();
        c.WMAddRecord(r);
        QVariantList row;
        // The copy is read from MainTable after WMAddRecord, so `kept` holds the stored, trimmed
        // and cut values rather than the raw TSiteInfo texts.
        for (int field = 0; field < main.FieldCount(); ++field)
            row << main.Value(n, field);
        kept.AppendRecord(row);
    }
    main.SpillTexts();
    // Confirms that texts really left memory, in the first and the last row, before the exports
    // are compared.
    QVERIFY(main.TextOutside(0, FieldIndexOf(TResultField::Description)));
    QVERIFY(main.TextOutside(69, FieldIndexOf(TResultField::Content)));
    const QString yandex = c.YParser()->Name();
    // Each averaging mode exports both tables to two files next to the config, overwritten on the
    // next pass. With byContent the averages need the page text read back.
    for (const bool byContent : {false, true}) {
        const QString spilled = QFileInfo(f.config.path()).dir().filePath(QStringLiteral("spilled.csv"));
        const QString inMemory = QFileInfo(f.config.path()).dir().filePath(QStringLiteral("kept.csv"));
        ExportCsv(main, ComputeAverages(main, byContent), yandex, spilled);
        ExportCsv(kept, ComputeAverages(kept, byContent), yandex, inMemory);
        QFile a(spilled);
        QFile b(inMemory);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        // Guards against two equal but near-empty files: at least 70 data lines must be there.
        QVERIFY(bytes.count("\r\n") > 70);
        QCOMPARE(bytes, b.readAll());
    }
}

// Also covers WMAddRecord's progress step with and without a maximum, and the tag rows it stores
// with each record.
void TestRunController::recordWithTagsAndProgress() {
    TFixture f(0);
    TRunController& c = *f.controller;
    QSignalSpy progress(&c, &TRunController::progressChanged);
    QSignalSpy appended(&c, &TRunController::resultAppended);

    // Before the first Start the tables are closed: nothing is stored, the lock still comes back.
    c.RecordLock().Acquire();
    c.WMAddRecord(new TSiteInfo);
    QCOMPARE(c.RecordLock().Available(), 1);
    QCOMPARE(c.MainTable().RecordCount(), 0);

    c.MainTable().Open();
    c.TagTable().Open();
    for (int n = 1; n <= 2; ++n) {
        auto* r = new TSiteInfo;
        r->num = n;
        r->RespCode = n == 1 ? -1 : 200; // a failed page is stored like any other
        r->title_chars = 11;
        for (int t = 0; t < 5; ++t)
            r->metainfo.append({QStringLiteral("H%1").arg(t + 1), QStringLiteral(" value %1\r\n").arg(t)});
        c.RecordLock().Acquire();
        c.WMAddRecord(r);
    }
    TMemTable& main = c.MainTable();
    TMemTable& tags = c.TagTable();
    QCOMPARE(main.RecordCount(), 2);
    QCOMPARE(main.IntValue(0, main.FieldByName(QStringLiteral("respcode"))), -1);
    QCOMPARE(main.IntValue(0, main.FieldByName(QStringLiteral("title_chars"))), 11);
    QCOMPARE(tags.RecordCount(), 10);
    for (int row = 0; row < 10; ++row) {
        // parentid is the record's id, numbered from 1: tag rows 0–4 belong to the first record
        // and rows 5–9 to the second.
        QCOMPARE(tags.IntValue(row, tags.FieldByName(QStringLiteral("parentid"))), row < 5 ? 1 : 2);
        QCOMPARE(tags.TextValue(row, tags.FieldByName(QStringLiteral("Value"))),
                 QStringLiteral(" value %1\r\n").arg(row % 5)); // tag values are not trimmed
    }
    // Every tag value leaves memory, however short, and comes back as it was.
    tags.SpillTexts();
    for (int row = 0; row < 10; ++row) {
        const int value = tags.FieldByName(QStringLiteral("Value"));
        QVERIFY(tags.TextOutside(row, value));
        QCOMPARE(tags.TextValue(row, value), QStringLiteral(" value %1\r\n").arg(row % 5));
    }
    // resultAppended fires once per stored record; the call made while the tables were closed
    // stored nothing and raised no signal.
    QCOMPARE(appended.count(), 2);

    // Without a maximum the position just counts; with one it stays within it.
    QCOMPARE(c.ProgressPosition(), 3);
    // Position 3 comes from one step for the closed-table call plus one per stored record. The
    // null record below adds a fourth.
    c.RecordLock().Acquire();
    c.WMAddRecord(nullptr); // no record: only the progress step
    QCOMPARE(c.ProgressPosition(), 4);
    QCOMPARE(main.RecordCount(), 2);
    QCOMPARE(c.RecordLock().Available(), 1);

    // Each ProgressStep from another thread raises ProgressMaximum on the controller's side, hence
    // the QTRY wait. The next WMAddRecord would move the position to 5, but it stays at the
    // maximum 2, and progressChanged carries 2 and 2.
    std::thread worker([&c] { // the progress step is a worker's hand-over
        c.ProgressStep();
        c.ProgressStep();
    });
    QTRY_COMPARE(c.ProgressMaximum(), 2);
    worker.join();
    c.RecordLock().Acquire();
    c.WMAddRecord(nullptr);
    QCOMPARE(c.ProgressPosition(), 2);
    QCOMPARE(progress.last(), (QVariantList{2, 2}));
}

// SendToLog is called from another thread; its rows appear in the log table later, hence the QTRY
// wait for three.
void TestRunController::logIntake() {
    TFixture f(0);
    TRunController& c = *f.controller;
    TMemTable& log = c.LogTable();
    const QString longText(300, u'm');
    const QDateTime before = QDateTime::currentDateTime();
    std::thread sender([&] {
        SendToLog(lmtInfo, QStringLiteral("first"));
        SendToLog(lmtError, longText, longText + QStringLiteral("!"));
        SendToLog(lmtInfo, QStringLiteral("third"));
    });
    QTRY_COMPARE(log.RecordCount(), 3);
    sender.join();

    // The 300-character message and the 301-character exception are both cut to their first 255
    // characters.
    QCOMPARE(log.TextValue(1, log.FieldByName(QStringLiteral("Message"))), longText.left(255));
    QCOMPARE(log.TextValue(1, log.FieldByName(QStringLiteral("Exception"))), longText.left(255));
    // lmtError is stored as type 2 and lmtInfo as 0.
    QCOMPARE(log.IntValue(1, log.FieldByName(QStringLiteral("type"))), 2);
    QCOMPARE(log.IntValue(2, log.FieldByName(QStringLiteral("type"))), 0);
    // A message sent without an exception text leaves the Exception field null.
    QVERIFY(log.IsNull(2, log.FieldByName(QStringLiteral("Exception"))));
    QVERIFY(log.DateTimeValue(0, log.FieldByName(QStringLiteral("dt"))) >= before.addMSecs(-1));
    QCOMPARE(log.CurrentRecId(), 1); // the first row got the focus and keeps it
    // Every send returned LogLock.
    QCOMPARE(c.LogLock().Available(), 1);
}

// Checks that thirty threads logging and sending records at the same moment lose nothing,
// duplicate nothing and leave both locks free.
void TestRunController::concurrentSenders() {
    TFixture f(0);
    TRunController& c = *f.controller;
    c.MainTable().Open();
    c.TagTable().Open();
    QSignalSpy logged(&c, &TRunController::logAppended);

    // Twenty loggers plus ten page tasks that log while holding RecordLock, all released at once.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 30; ++i) {
        // Every thread spins on `go`, so all thirty start sending together.
        threads.emplace_back([&c, &go, i] {
            while (!go.load())
                std::this_thread::yield();
            if (i < 20) {
                SendToLog(lmtInfo, QStringLiteral("logger %1").arg(i));
                return;
            }
            auto* record = new TSiteInfo;
            record->num = i;
            // The page threads log while holding RecordLock, and logging must still go through.
            // SendRecord then hands the record over, and the lock comes back once it is stored, as
            // checked below.
            c.RecordLock().Acquire();
            SendToLog(lmtInfo, QStringLiteral("page %1").arg(i));
            c.SendRecord(record);
        });
    }
    const QDateTime before = QDateTime::currentDateTime();
    go = true;
    // 30 log rows: 20 loggers plus the 10 page threads (i from 20 to 29), which also give the 10
    // records.
    QTRY_COMPARE_WITH_TIMEOUT(c.LogTable().RecordCount(), 30, 10000);
    QTRY_COMPARE(c.MainTable().RecordCount(), 10);
    for (auto& t : threads)
        t.join();

    QStringList messages = f.log();
    QCOMPARE(QSet<QString>(messages.begin(), messages.end()).size(), 30); // none lost, none twice
    TMemTable& log = c.LogTable();
    for (int row = 0; row < log.RecordCount(); ++row) {
        // Each row carries its own creation time, in the order the senders got LogLock.
        QVERIFY(log.DateTimeValue(row, 0) >= before.addMSecs(-1));
        // logAppended's first argument is the new row count, 1-based, so it equals row + 1 when
        // rows arrive in signal order.
        QCOMPARE(logged.at(row).at(0).toInt(), row + 1);
    }
    QCOMPARE(c.RecordLock().Available(), 1);
    QCOMPARE(c.LogLock().Available(), 1);
}

void TestRunController::emptyPhraseList() {
    TFixture f(5); // no phrase, so the interval is never waited
    TRunController& c = *f.controller;
    // Finishing in under 2 s shows the 5 s pause of FreqRequests=5 was never taken.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(c.Start({}));
    QVERIFY(WaitIdle(c, 3000));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY(f.log().contains(Completed(kGoogle)));
    QTRY_VERIFY(f.log().contains(Completed(kYandex)));
    QVERIFY(c.GParser()->isComplete);
    QVERIFY(c.YParser()->isComplete);
    QCOMPARE(c.MainTable().RecordCount(), 0);
    // Start opens the main table even when there is nothing to collect.
    QCOMPARE(c.MainTable().Active(), true);
}

void TestRunController::noPauseAfterLastPhrase() {
    // The longest pause the settings allow (about 25 days): a run that waited it after its one
    // phrase would never end within the bound below.
    TFixture f(TOptions::MaxFreqRequests);
    TRunController& c = *f.controller;
    QCOMPARE(c.Options().FreqRequests(), TOptions::MaxFreqRequests);
    QVERIFY(c.Start({QStringLiteral("only")}));
    QVERIFY(WaitIdle(c, 20000));
    QTRY_VERIFY(f.log().contains(Completed(kGoogle)) && f.log().contains(Completed(kYandex)));
    // 4 rows: the default script gives two results per phrase for each of the two engines.
    QCOMPARE(c.MainTable().RecordCount(), 4);
}

void TestRunController::fullRun() {
    TEngineScript script;
    script.resultsPerPhrase = 3;
    script.parseMsecs = 50;
    TFixture f(1, script);
    TRunController& c = *f.controller;
    // Three phrases: the empty one and the repeated "alpha" are each collected as given.
    const QStringList phrases{QStringLiteral("alpha"), QString(), QStringLiteral("alpha")};
    QVERIFY(c.Start(phrases));
    QVERIFY(WaitIdle(c, 20000));
    QTRY_VERIFY(f.log().contains(Completed(kGoogle)) && f.log().contains(Completed(kYandex)));

    const QStringList log = f.log();
    for (const QString& engine : {kGoogle, kYandex}) {
        // One message per phrase, in phrase order, duplicates and the empty phrase included.
        QStringList collecting;
        for (const QString& m : log) {
            if (m.startsWith(QStringLiteral("Сбор выдачи ") + engine))
                collecting << m;
        }
        QCOMPARE(collecting, (QStringList{Collecting(engine, phrases[0]), Collecting(engine, phrases[1]),
                                          Collecting(engine, phrases[2])}));
        // The interval separates every two phrases (lower bounds only).
        const QList<QDateTime> starts = f.logTimes(QStringLiteral("Сбор выдачи ") + engine);
        // FreqRequests=1 gives a one-second pause, checked as at least 990 ms between the starts
        // of consecutive phrases.
        QVERIFY(starts[0].msecsTo(starts[1]) >= 990);
        QVERIFY(starts[1].msecsTo(starts[2]) >= 990);
        // An engine's completion line comes after the last of its page-parsing lines.
        QVERIFY(log.indexOf(Completed(engine)) >
                log.lastIndexOf(
                    QRegularExpression(QStringLiteral("^") + engine + QStringLiteral(". Парсинг сайта"))));
    }

    // Every registered record arrived, with its tags linked to its row.
    TMemTable& main = c.MainTable();
    TMemTable& tags = c.TagTable();
    // 18 = 3 phrases × 3 results × 2 engines, each record started as one page task, and each with
    // three tags.
    QCOMPARE(main.RecordCount(), 18);
    QCOMPARE(f.engine(kGoogle).StartedTasks() + f.engine(kYandex).StartedTasks(), 18);
    QCOMPARE(tags.RecordCount(), 18 * 3);
    for (int row = 0; row < main.RecordCount(); ++row) {
        const QString url = main.TextValue(row, main.FieldByName(QStringLiteral("url")));
        QCOMPARE(
            main.TextValue(row, main.FieldByName(QStringLiteral("title"))),
            QStringLiteral("Result %1").arg(main.IntValue(row, main.FieldByName(QStringLiteral("num")))));
        QStringList tagNames;
        QString titleTag;
        for (int t = 0; t < tags.RecordCount(); ++t) {
            // RecIdOf maps a table row to the id its tags store in parentid. Tag column 0 is the
            // name and column 1 the value.
            if (tags.IntValue(t, tags.FieldByName(QStringLiteral("parentid"))) == TMemTable::RecIdOf(row)) {
                tagNames << tags.TextValue(t, 0);
                if (tagNames.size() == 1)
                    titleTag = tags.TextValue(t, 1);
            }
        }
        QCOMPARE(tagNames,
                 (QStringList{QStringLiteral("title"), QStringLiteral("keywords"), QStringLiteral("H1")}));
        QCOMPARE(titleTag, QStringLiteral("Page ") + url);
    }
    QCOMPARE(c.ProgressMaximum(), 18);
    QCOMPARE(c.ProgressPosition(), 18);
}

void TestRunController::failingPageAnalysis() {
    TEngineScript script;
    script.resultsPerPhrase = 3;
    script.failingUrlPart = QStringLiteral("/2"); // result 2 of every phrase
    TFixture f(0, script);
    TRunController& c = *f.controller;
    QVERIFY(c.Start({QStringLiteral("p")}));
    QVERIFY(WaitIdle(c, 5000)); // the failed tasks count as completed
    // 4 rows = 3 results × 2 engines minus result 2 of each engine, whose analysis failed and
    // stored nothing.
    QCOMPARE(c.MainTable().RecordCount(), 4);
    QTRY_VERIFY(f.log().contains(Completed(kYandex)));
    const QString failure = QStringLiteral("Ошибка парсинга. url: ") +
                            TTestEngineParser::ResultUrl(kGoogle, QStringLiteral("p"), 2);
    QVERIFY(f.log().contains(failure));
    TMemTable& log = c.LogTable();
    // The index in f.log() is the log table row, because both are in table order.
    const int row = static_cast<int>(f.log().indexOf(failure));
    QCOMPARE(log.TextValue(row, log.FieldByName(QStringLiteral("Exception"))),
             QStringLiteral("page analysis failed"));
    // The failure is logged with type 2, the same as lmtError.
    QCOMPARE(log.IntValue(row, log.FieldByName(QStringLiteral("type"))), 2);
}

void TestRunController::startFinishCycle() {
    TFixture f(0);
    TRunController& c = *f.controller;
    QSignalSpy running(&c, &TRunController::runningChanged);
    std::optional<qint32> zoneWhenStarted;
    // Reads the zone when running turns on, so the test sees what Start had written by then.
    connect(&c, &TRunController::runningChanged, &c, [&](bool on) {
        if (on)
            zoneWhenStarted = f.zone->Value();
    });

    QVERIFY(c.Start({QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(c.Running());
    QVERIFY(!c.Start({QStringLiteral("again")})); // Start is closed while a run is going
    QCOMPARE(zoneWhenStarted, std::optional<qint32>(0));
    QVERIFY(WaitIdle(c, 5000));
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.at(0).at(0).toBool(), true);
    QCOMPARE(running.at(1).at(0).toBool(), false);
    // After the run, the zone is back at the 3 it held before.
    QCOMPARE(f.zone->Value(), std::optional<qint32>(3));
    QVERIFY(c.GParser()->isComplete && c.YParser()->isComplete);
    // 8 = 2 phrases × 2 engines × 2 results of the default script.
    QCOMPARE(c.MainTable().RecordCount(), 8);
    QTRY_VERIFY(f.log().contains(Completed(kGoogle)) && f.log().contains(Completed(kYandex)));
    const int firstRunLog = c.LogTable().RecordCount();

    // A second run starts from empty tables (numbering again from 1) and keeps the log.
    QVERIFY(c.Start({QStringLiteral("c")}));
    QCOMPARE(c.MainTable().RecordCount(), 0);
    QCOMPARE(c.TagTable().RecordCount(), 0);
    QVERIFY(c.TagTable().Filtered());
    QVERIFY(!c.GParser()->isComplete);
    QVERIFY(WaitIdle(c, 5000));
    QCOMPARE(c.MainTable().RecordCount(), 4);
    QCOMPARE(c.MainTable().TextValue(0, c.MainTable().FieldByName(QStringLiteral("keyword"))),
             QStringLiteral("c"));
    QVERIFY(c.LogTable().RecordCount() > firstRunLog);
    // Each of the two runs writes 0 at its start and puts back 3 at its end.
    QCOMPARE(f.zone->Writes(), (QList<qint32>{0, 3, 0, 3}));
    // runningChanged fired on and off for each run.
    QCOMPARE(running.count(), 4);
}

void TestRunController::unreadableZoneIsNotRestored() {
    TFixture f(0, TEngineScript(), std::nullopt);
    TRunController& c = *f.controller;
    QVERIFY(c.Start({QStringLiteral("a")}));
    QVERIFY(WaitIdle(c, 5000));
    // Nothing was read, so nothing is written back: the only write is the run's 0.
    QCOMPARE(f.zone->Writes(), QList<qint32>{0});
}

// Checks that Shutdown in the middle of slow page analysis returns quickly and discards whatever
// pages still deliver.
void TestRunController::stopDuringRun() {
    TEngineScript script;
    script.resultsPerPhrase = 6;
    script.parseMsecs = 5000; // slow pages
    TFixture f(30, script);   // and a long interval
    TRunController& c = *f.controller;
    QVERIFY(c.Start({QStringLiteral("one"), QStringLiteral("two")}));
    // Both engines have queried their first phrase and pages are being analysed.
    QTRY_COMPARE(c.ProgressMaximum(), 12);
    QTRY_VERIFY(f.log().filter(QStringLiteral("Начинаем парсить")).size() >= 3);
    QCOMPARE(f.zone->Value(), std::optional<qint32>(0));

    const int results = c.MainTable().RecordCount();
    const int logRows = c.LogTable().RecordCount();
    QSignalSpy logged(&c, &TRunController::logAppended);
    QSignalSpy appended(&c, &TRunController::resultAppended);
    QElapsedTimer clock;
    clock.start();
    // Pages take 5 s each, so a return within 2 s shows Shutdown does not wait for their analysis
    // to finish.
    c.Shutdown();
    const qint64 took = clock.elapsed();
    QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    QCOMPARE(c.Pool().UnfinishedTasks(), 0);
    // Page tasks that were already analysing still delivered; nothing was stored or logged.
    QVERIFY(f.engine(kGoogle).DeliveriesAfterStop() + f.engine(kYandex).DeliveriesAfterStop() > 0);
    QCOMPARE(c.MainTable().RecordCount(), results);
    QCOMPARE(c.LogTable().RecordCount(), logRows);
    QCOMPARE(logged.count(), 0);
    QCOMPARE(appended.count(), 0);
    // Both locks are free even though tasks delivered after the stop.
    QCOMPARE(c.RecordLock().Available(), 1);
    QCOMPARE(c.LogLock().Available(), 1);
    QVERIFY(!c.Running());
    QCOMPARE(f.zone->Value(), std::optional<qint32>(3)); // put back by the close
    // After Shutdown, Start is refused.
    QVERIFY(!c.Start({QStringLiteral("late")}));
    f.controller.reset(); // destroying after Shutdown is quick and safe
}

// A page of one's own named by a path is read only when it is a regular file, and at most
// [General] MaxPageMB of it: a device that never ends, a FIFO that would wait for a writer for
// ever and a folder fail the page at once; a larger file is measured on its first MiB, with the
// warning row of a cut page.
void TestRunController::myPageReadOnlyFromRegularFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // empty: measured
    QTest::addRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("not a regular file");
    QTest::addRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
    // A folder fails with the system's text for EISDIR rather than "not a regular file".
    QTest::addRow("folder") << QStringLiteral("folder") << qt_error_string(EISDIR);
    // An empty error means the page is expected to be measured.
    QTest::addRow("file over MaxPageMB") << QStringLiteral("large") << QString();
}

void TestRunController::myPageReadOnlyFromRegularFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    TEngineScript script;
    // No search results, so the only measurement is the page of one's own.
    script.resultsPerPhrase = 0;
    TFixture f(0, script);
    // Replaces the config after the fixture is built; MaxPageMB=1 has to be in place before Start.
    f.config.write("[General]\r\nFreqRequests=0\r\nMaxPageMB=1\r\n");
    QTemporaryDir dir;
    QString path = kind;
    if (kind == u"fifo") {
        path = dir.filePath(QStringLiteral("page.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"folder") {
        path = dir.path();
    } else if (kind == u"large") {
        path = dir.filePath(QStringLiteral("large.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 22 + 5 × 307200 + 4 = 1536026 bytes, more than the 1 MiB (1048576 bytes) allowed, so the
        // page is measured on its first MiB.
        file.write("<title>Mine</title><p>" + QByteArray("word ").repeated(300 * 1024) + "</p>");
    }
    const QString phrase = QStringLiteral("alpha");
    TRunController& c = *f.controller;
    c.SetMyPageUrls({{phrase, path}});
    QVERIFY(c.Start({phrase}));
    QVERIFY(WaitIdle(c, 20000));
    // Waits until the page has either failed or got its first value.
    QTRY_VERIFY_WITH_TIMEOUT(c.MyPages().value(phrase).failed || c.MyPages().value(phrase).values[0], 10000);
    const TMyPage page = c.MyPages().value(phrase);
    if (!error.isEmpty()) {
        QVERIFY(page.failed);
        QVERIFY2(page.error.contains(error), qPrintable(page.error));
        return;
    }
    QVERIFY2(!page.failed, qPrintable(page.error));
    QTRY_VERIFY(f.log().contains(QStringLiteral("My page. Разметка страницы выходит за пределы разбора, "
                                                "измерено то, что в них укладывается: ") +
                                 path));
    TMemTable& log = c.LogTable();
    bool said = false;
    // Some row's Exception text names the 1.0 MiB limit the page was cut to.
    for (int row = 0; row < log.RecordCount(); ++row)
        said = said || log.TextValue(row, log.FieldIndex(QStringLiteral("Exception")))
                           .contains(QStringLiteral("beyond the first 1.0 MiB"));
    QVERIFY(said);
}

QTEST_GUILESS_MAIN(TestRunController)
#include "test_run_controller.moc"
