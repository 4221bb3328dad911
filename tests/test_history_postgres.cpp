// The run history on a PostgreSQL server the test starts itself: the store's round trip beside
// SQLite's, rows written with COPY read back as they were, a batch run kept, listed, reopened,
// compared and exported, where the password may come from, a server that cannot be used, and the
// cache of API answers on both databases.

#include "files/CsvExport.h"
#include "history/AnswerCache.h"
#include "history/HistoryBatch.h"
#include "history/HistoryPostgres.h"
#include "history/HistoryStore.h"
#include "history/StoredRun.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "support/FakeSearchApis.h"
#include "support/PostgresServer.h"
#include "support/ProgramRun.h"
#include "support/ResultRows.h"
#include "support/TestEngines.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

TProgramRun RunProgram(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    return RunProgramAt(QStringLiteral(PK_PROGRAM_PATH), args, env);
}

QVariantList Row(const QString& phrase, const QString& engine, int num, const QString& url) {
    return TResultRow()
        .Set(TResultField::Num, num)
        .Set(TResultField::Engine, engine)
        .Set(TResultField::RespCode, 200)
        .Set(TResultField::Keyword, phrase)
        .Set(TResultField::Url, url)
        .Set(TResultField::ContentWords, 100);
}

} // namespace

class TestHistoryPostgres : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void storeRoundTrip();
    void copiedRowsReadBack_data();
    void copiedRowsReadBack();
    void refusedCopyLeavesConnectionUsable();
    void passwordSources();
    void batchRunKeptAndReopened();
    void unusableServer_data();
    void unusableServer();
    void answersOnBothDatabases();
    void nulStoredAndRefusedRowsNotKept();

private:
    QString write(const QString& name, const QByteArray& bytes) const;
    // The CSV lines of a run written to `location` in two batches and read back.
    QStringList RoundTrip(const QString& location, QString& error);
    // What the answer cache at `location` gives back after stores and replacements, one line each.
    QStringList AnswerTrip(const QString& location, const QString& password, QString& error);
    // A connection of Qt's own to the database `name`, as the store makes one.
    QSqlDatabase Connect(const QString& connection, const QString& name) const;
    // Fails unless this build copies (./pk builds with libpq); a build without it skips.
    void RequireCopy() const;

    QTemporaryDir dir;
    std::unique_ptr<TestPostgres> server;
    std::unique_ptr<TestEngines> engines;
};

void TestHistoryPostgres::initTestCase() {
    QVERIFY(dir.isValid());
    // ./pk test installs both, so a missing one is a failure there (and on CI); a test program
    // started by hand on a machine without them says so and skips.
    if (TestPostgres::BinFolder().isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        if (qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("PK_TEST"))
            QFAIL("PostgreSQL or Qt's driver for it is not installed");
        QSKIP("PostgreSQL or Qt's driver for it is not installed (./pk test installs both)");
    }
    server = std::make_unique<TestPostgres>();
    QVERIFY2(server->Started(), qPrintable(server->Error()));
    engines = std::make_unique<TestEngines>();
}

QString TestHistoryPostgres::write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QStringList TestHistoryPostgres::RoundTrip(const QString& location, QString& error) {
    TStoredRun live;
    live.mainTable.Open();
    live.tagTable.Open();
    live.logTable.Open();
    QVariantList first =
        Row(QStringLiteral("купить слона"), QStringLiteral("Яндекс"), 1, QStringLiteral("http://a/"));
    first[FieldIndexOf(TResultField::Content)] = QStringLiteral("текст; с \"кавычками\", 'апострофом' и \\");
    first[FieldIndexOf(TResultField::TitleChars)] = QVariant();
    live.mainTable.AppendRecord(first);
    live.tagTable.AppendRecord({QStringLiteral("h1"), QStringLiteral("Заголовок"), 1});
    live.logTable.AppendRecord({QDateTime::currentDateTime(), 0, QStringLiteral("Сбор"), QVariant()});

    THistoryStore store;
    if (!store.Open(location, server->Password())) {
        error = store.LastError();
        return {};
    }
    const auto id = store.BeginRun({QDateTime::currentDateTime(),
                                    {QStringLiteral("купить слона"), QString()},
                                    {{QStringLiteral("Яндекс"), QStringLiteral("html")}},
                                    QStringLiteral("Яндекс"),
                                    QStringLiteral("{}")});
    const auto fail = [&] {
        error = store.LastError();
        return QStringList();
    };
    if (!id || !store.AppendBatch(CopyNewRows(*id, live.mainTable, 0, live.tagTable, 0, live.logTable, 0, 1)))
        return fail();
    // More rows than one multi-row statement carries.
    for (int i = 0; i < 450; ++i) {
        live.mainTable.AppendRecord(Row(QStringLiteral("фраза %1").arg(i % 7), QStringLiteral("Google"),
                                        i % 10 + 1, QStringLiteral("http://b/%1").arg(i)));
        live.tagTable.AppendRecord({QStringLiteral("description"), QString(), i + 2});
    }
    live.logTable.AppendRecord(
        {QDateTime::currentDateTime(), 2, QStringLiteral("Ошибка"), QStringLiteral("x")});
    if (!store.AppendBatch(CopyNewRows(*id, live.mainTable, 1, live.tagTable, 1, live.logTable, 1, 2)) ||
        !store.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime()))
        return fail();

    TStoredRun stored;
    if (!stored.Load(store, *id))
        return fail();
    if (stored.info.state != THistoryRunState::Completed || stored.info.resultCount != 451 ||
        stored.info.logCount != 2 ||
        stored.info.phrases != QStringList{QStringLiteral("купить слона"), QString()}) {
        error = QStringLiteral("the run's description differs");
        return {};
    }
    for (TMemTable* t : {&live.mainTable, &live.tagTable, &live.logTable}) {
        const TMemTable& s = t == &live.mainTable  ? stored.mainTable
                             : t == &live.tagTable ? stored.tagTable
                                                   : stored.logTable;
        if (s.RecordCount() != t->RecordCount()) {
            error = QStringLiteral("row counts differ");
            return {};
        }
        for (int row = 0; row < t->RecordCount(); ++row) {
            for (int f = 0; f < t->FieldCount(); ++f) {
                if (s.Value(row, f) != t->Value(row, f)) {
                    error = QStringLiteral("row %1 field %2 differs").arg(row).arg(f);
                    return {};
                }
            }
        }
    }
    const QStringList lines =
        BuildCsvLines(stored.mainTable, ComputeAverages(stored.mainTable), stored.info.yandexName);
    if (lines != BuildCsvLines(live.mainTable, ComputeAverages(live.mainTable), QStringLiteral("Яндекс"))) {
        error = QStringLiteral("the export differs from the live run's");
        return {};
    }
    if (!store.DeleteRun(*id))
        return fail();
    if (store.Run(*id) || !store.ListRuns() || !store.ListRuns()->isEmpty()) {
        error = QStringLiteral("the deleted run is still there");
        return {};
    }
    return lines;
}

void TestHistoryPostgres::storeRoundTrip() {
    // The same rows through both databases come back as they were and export alike.
    QVERIFY2(server->CreateDatabase(QStringLiteral("roundtrip")), qPrintable(server->Error()));
    QString error;
    const QStringList onSqlite = RoundTrip(dir.filePath(QStringLiteral("roundtrip.sqlite")), error);
    QVERIFY2(!onSqlite.isEmpty(), qPrintable(error));
    const QStringList onPostgres = RoundTrip(server->Uri(QStringLiteral("roundtrip")), error);
    QVERIFY2(!onPostgres.isEmpty(), qPrintable(error));
    QCOMPARE(onPostgres, onSqlite);

    // Reopened, the schema is found made and left as it is.
    THistoryStore store;
    QVERIFY2(store.Open(server->Uri(QStringLiteral("roundtrip")), server->Password()),
             qPrintable(store.LastError()));
    QVERIFY(store.IsPostgres());
}

QSqlDatabase TestHistoryPostgres::Connect(const QString& connection, const QString& name) const {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(server->Port());
    db.setUserName(TestPostgres::User());
    db.setPassword(server->Password());
    db.setDatabaseName(name);
    db.open();
    return db;
}

void TestHistoryPostgres::RequireCopy() const {
    if (PostgresCopyBuiltIn())
        return;
    if (qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("PK_TEST"))
        QFAIL("built without libpq, so the history cannot use COPY");
    QSKIP("built without libpq (./pk builds with libpq-dev)");
}

void TestHistoryPostgres::copiedRowsReadBack_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const QString quotes = QStringLiteral("\"двойные\" и 'одинарные'; ,");
    QTest::addRow("quotes") << quotes << quotes;
    const QString controls = QStringLiteral("a\tb\nc\r\nd\te\n");
    QTest::addRow("tabs and line breaks") << controls << controls;
    const QString escapes = QStringLiteral("C:\\dir\\ \\N \\. \\t \\\\");
    QTest::addRow("backslashes and text COPY's escapes") << escapes << escapes;
    const QString wide = QString::fromUtf8("Яндекс 中文 \xF0\x9F\x98\x80 é");
    QTest::addRow("non-ASCII and a surrogate pair") << wide << wide;
    // The tables keep an empty field as null.
    QTest::addRow("empty is NULL") << QString() << QString();
    QTest::addRow("U+0000, which PostgreSQL's texts cannot hold")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("a\uFFFDb");
    // Several times the bytes gathered before one send, so that rows go over in parts.
    const QString large = QStringLiteral("страница\t\\ ").repeated(300000);
    QTest::addRow("a text larger than one send") << large << large;
}

void TestHistoryPostgres::copiedRowsReadBack() {
    // Rows go in through COPY and come back as they were, next to rows with NULLs and numbers.
    RequireCopy();
    QFETCH(QString, text);
    QFETCH(QString, stored);
    static int round = 0; // a database per row
    const QString name = QStringLiteral("copied%1").arg(round++);
    QVERIFY2(server->CreateDatabase(name), qPrintable(server->Error()));
    THistoryStore store;
    QVERIFY2(store.Open(server->Uri(name), server->Password()), qPrintable(store.LastError()));
    const auto id = store.BeginRun({QDateTime::currentDateTime(),
                                    {QStringLiteral("p")},
                                    {},
                                    QStringLiteral("Яндекс"),
                                    QStringLiteral("{}")});
    QVERIFY(id);

    TStoredRun live;
    live.mainTable.Open();
    live.tagTable.Open();
    live.logTable.Open();
    QVariantList row = Row(text, QStringLiteral("Google"), 1, QStringLiteral("http://a/"));
    row[FieldIndexOf(TResultField::Title)] = text;
    row[FieldIndexOf(TResultField::Content)] = text;
    row[FieldIndexOf(TResultField::TitleChars)] = QVariant();
    row[FieldIndexOf(TResultField::DescriptionChars)] = -7;
    live.mainTable.AppendRecord(row);
    live.mainTable.AppendRecord(Row(QStringLiteral("p"), QStringLiteral("Яндекс"), 2, QString()));
    live.tagTable.AppendRecord({text, text, 1});
    live.tagTable.AppendRecord({QStringLiteral("h1"), QVariant(), QVariant()});
    live.logTable.AppendRecord({QDateTime::fromMSecsSinceEpoch(1700000000123), 2, text, QVariant()});

    const QString connection = QStringLiteral("copied");
    {
        QSqlDatabase db = Connect(connection, name);
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QVERIFY(db.transaction());
        QString error;
        const TPostgresCopyResult result = CopyBatchToPostgres(
            db, CopyNewRows(*id, live.mainTable, 0, live.tagTable, 0, live.logTable, 0, 1), error);
        QVERIFY2(result == TPostgresCopyResult::Copied, qPrintable(error.left(300)));
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);

    TStoredRun back;
    QVERIFY2(back.Load(store, *id), qPrintable(store.LastError()));
    const auto expected = [&](const QVariant& written) {
        return written.typeId() == QMetaType::QString && written.toString() == text && !text.isEmpty()
                   ? QVariant(stored)
                   : written;
    };
    for (TMemTable* t : {&live.mainTable, &live.tagTable, &live.logTable}) {
        const TMemTable& b = t == &live.mainTable  ? back.mainTable
                             : t == &live.tagTable ? back.tagTable
                                                   : back.logTable;
        QCOMPARE(b.RecordCount(), t->RecordCount());
        for (int r = 0; r < t->RecordCount(); ++r) {
            for (int f = 0; f < t->FieldCount(); ++f)
                QVERIFY2(b.Value(r, f) == expected(t->Value(r, f)),
                         qPrintable(QStringLiteral("%1 row %2 field %3").arg(t->Name()).arg(r).arg(f)));
        }
    }
}

void TestHistoryPostgres::refusedCopyLeavesConnectionUsable() {
    // A row the server refuses (a text where the schema has a number) fails the copy with the
    // server's words; the copy is ended, so the rollback and the next rows go through.
    RequireCopy();
    QVERIFY2(server->CreateDatabase(QStringLiteral("refusedcopy")), qPrintable(server->Error()));
    THistoryStore store;
    QVERIFY2(store.Open(server->Uri(QStringLiteral("refusedcopy")), server->Password()),
             qPrintable(store.LastError()));
    const QString connection = QStringLiteral("refusedcopy");
    {
        QSqlDatabase db = Connect(connection, QStringLiteral("refusedcopy"));
        QVERIFY(db.isOpen());
        THistoryBatch bad;
        bad.runId = 1;
        bad.tags.resize(THistoryBatch::kTagColumns);
        bad.tags[THistoryBatch::kTagParent] = {QStringLiteral("not a number"), 0, THistoryValue::TKind::Text};
        QVERIFY(db.transaction());
        QString error;
        QCOMPARE(CopyBatchToPostgres(db, bad, error), TPostgresCopyResult::Failed);
        QVERIFY2(error.contains(QStringLiteral("binary")), qPrintable(error));
        QVERIFY(db.rollback());

        THistoryBatch good;
        good.runId = 1;
        good.tags.resize(THistoryBatch::kTagColumns);
        good.tags[THistoryBatch::kTagName] = {QStringLiteral("h1"), 0, THistoryValue::TKind::Text};
        QVERIFY(db.transaction());
        QCOMPARE(CopyBatchToPostgres(db, good, error), TPostgresCopyResult::Copied);
        QVERIFY(db.commit());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MIN(name) FROM tags")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("h1"));
        q.finish();

        // Outside a transaction the copy is not tried, and nothing is sent.
        QCOMPARE(CopyBatchToPostgres(db, good, error), TPostgresCopyResult::Unavailable);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void TestHistoryPostgres::passwordSources() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("passwords")), qPrintable(server->Error()));
    const QString bare = server->Uri(QStringLiteral("passwords"));
    const QString withPassword = server->Uri(QStringLiteral("passwords"), true);
    QVERIFY(withPassword.contains(server->Password()));
    {
        // The URI's own password goes before the given one; it is shown as ***.
        THistoryStore store;
        QVERIFY2(store.Open(withPassword, QStringLiteral("wrong")), qPrintable(store.LastError()));
        QVERIFY(store.IsOpenAt(withPassword));
        QVERIFY(!store.Path().contains(server->Password()));
        QCOMPARE(store.Path(),
                 QStringLiteral("postgresql://pk:***@127.0.0.1:%1/passwords").arg(server->Port()));
    }
    {
        // Without either, libpq takes PGPASSWORD.
        qputenv("PGPASSWORD", server->Password().toUtf8());
        THistoryStore store;
        const bool opened = store.Open(bare);
        qunsetenv("PGPASSWORD");
        QVERIFY2(opened, qPrintable(store.LastError()));
    }
    {
        THistoryStore store;
        QVERIFY(!store.Open(bare));
        QVERIFY2(store.LastError().contains(QStringLiteral("password")), qPrintable(store.LastError()));
    }
    {
        // A URI option that libpq would take but this program does not pass on.
        THistoryStore store;
        QVERIFY(!store.Open(bare + QStringLiteral("?options=-c%20x=1"), server->Password()));
        QVERIFY2(store.LastError().contains(QStringLiteral("\"options\" is not supported")),
                 qPrintable(store.LastError()));
    }
    // A password given as an option is refused too, and the refusal shows it as ***, whatever
    // way the option is spelt.
    for (const QString& option :
         {QStringLiteral("password"), QStringLiteral("sslpassword"), QStringLiteral("p%61ssword")}) {
        const QString uri =
            bare +
            QStringLiteral("?sslmode=disable&%1=%2&application_name=pk").arg(option, server->Password());
        THistoryStore store;
        QVERIFY(!store.Open(uri));
        QVERIFY2(store.LastError().contains(QStringLiteral("is not supported")),
                 qPrintable(store.LastError()));
        QVERIFY2(!store.LastError().contains(server->Password()), qPrintable(store.LastError()));
        QVERIFY2(store.LastError().contains(QStringLiteral("=***&application_name=pk")),
                 qPrintable(store.LastError()));
        QVERIFY(!ShownHistoryLocation(uri).contains(server->Password()));
    }
}

void TestHistoryPostgres::batchRunKeptAndReopened() {
    // Password in [History] Password: the config file becomes its owner's only.
    QVERIFY2(server->CreateDatabase(QStringLiteral("kept")), qPrintable(server->Error()));
    const QString config = write(QStringLiteral("kept.ini"),
                                 engines->configIni(0, 10) +
                                     "\n[History]\nDatabase=" + server->Uri(QStringLiteral("kept")).toUtf8() +
                                     "\nPassword=" + server->Password().toUtf8() + "\n");
    QVERIFY(QFile::setPermissions(config, QFile::permissions(config) | QFileDevice::ReadOther));
    const QString phrases = write(QStringLiteral("kept.txt"), "alpha\n\xD0\xB1\xD0\xB5\xD1\x82\xD0\xB0\n");
    const QString c = QStringLiteral("--config");
    const QString e = QStringLiteral("--export");
    QList<TProgramRun> runs;

    QList<qint64> ids;
    for (int i = 0; i < 2; ++i) {
        const TProgramRun live = RunProgram(
            {QStringLiteral("--batch"), phrases, e, dir.filePath(QStringLiteral("live.csv")), c, config});
        runs << live;
        QVERIFY2(live.exitCode == 0, live.err.constData());
        const qint64 id = KeptRunId(live);
        QVERIFY2(id > 0, QByteArray(live.out + live.err).constData());
        ids << id;
        const TProgramRun stored = RunProgram({QStringLiteral("--run"), QString::number(id), e,
                                               dir.filePath(QStringLiteral("stored.csv")), c, config});
        runs << stored;
        QVERIFY2(stored.exitCode == 0, stored.err.constData());
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("stored.csv"))),
                 ReadAll(dir.filePath(QStringLiteral("live.csv"))));
    }
    QCOMPARE(QFile::permissions(config) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());

    const TProgramRun list = RunProgram({QStringLiteral("--history"), c, config});
    runs << list;
    QVERIFY2(list.exitCode == 0, list.err.constData());
    const QStringList lines = QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QStringList f = lines[i].split(u'\t');
        QCOMPARE(f.size(), 5);
        QCOMPARE(f[0].toLongLong(), ids[i]);
        QVERIFY2(f[3].startsWith(QStringLiteral("Яндекс 10, Google 10, log ")), qPrintable(f[3]));
        QCOMPARE(f[4], QStringLiteral("completed"));
    }

    const TProgramRun same =
        RunProgram({QStringLiteral("--compare"), QString::number(ids[0]), QString::number(ids[1]), e,
                    dir.filePath(QStringLiteral("cmp.csv")), c, config});
    runs << same;
    QVERIFY2(same.exitCode == 0, same.err.constData());
    const QStringList cmp = QString::fromLatin1(ReadAll(dir.filePath(QStringLiteral("cmp.csv"))))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(cmp.size(), 1 + 20);
    for (const QString& line : cmp.mid(1))
        QCOMPARE(line.section(u';', 5, 5), QStringLiteral("same"));

    for (const TProgramRun& run : runs)
        QVERIFY(!run.out.contains(server->Password().toUtf8()) &&
                !run.err.contains(server->Password().toUtf8()));
}

void TestHistoryPostgres::unusableServer_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addRow("unreachable") << QStringLiteral("unreachable") << QStringLiteral("refused");
    QTest::addRow("wrong password") << QStringLiteral("password")
                                    << QStringLiteral("password authentication failed");
    QTest::addRow("newer schema") << QStringLiteral("newer") << QStringLiteral("newer than this program's");
}

void TestHistoryPostgres::unusableServer() {
    // The run goes on without history, and one error row says why.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString uri;
    QString password = server->Password();
    if (kind == u"unreachable") {
        const int closed = TestPostgres::FreePort();
        QVERIFY(closed > 0);
        // The password in the URI this time, never shown.
        uri = QStringLiteral("postgresql://pk:%1@127.0.0.1:%2/nothing").arg(password).arg(closed);
    } else if (kind == u"password") {
        QVERIFY2(server->CreateDatabase(QStringLiteral("refused")), qPrintable(server->Error()));
        uri = server->Uri(QStringLiteral("refused"));
        password = QStringLiteral("not-") + password;
    } else {
        QVERIFY2(server->CreateDatabase(QStringLiteral("newer")), qPrintable(server->Error()));
        uri = server->Uri(QStringLiteral("newer"));
        {
            THistoryStore store;
            QVERIFY2(store.Open(uri, password), qPrintable(store.LastError()));
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("newer"));
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(server->Port());
            db.setUserName(TestPostgres::User());
            db.setPassword(password);
            db.setDatabaseName(QStringLiteral("newer"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("UPDATE schema_version SET version = %1")
                               .arg(THistoryStore::kSchemaVersion + 1)));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    }
    const QString config = write(
        QStringLiteral("unusable.ini"),
        engines->configIni(0, 10) + "\n[History]\nDatabase=" + uri.toUtf8() +
            (uri.contains(password) ? QByteArray() : QByteArray("\nPassword=") + password.toUtf8()) + "\n");
    QVERIFY(QFile::setPermissions(config, QFile::permissions(config) | QFileDevice::ReadOther));
    const QString phrases = write(QStringLiteral("unusable.txt"), "alpha\n");
    const QString out = dir.filePath(QStringLiteral("unusable.csv"));
    const TProgramRun run = RunProgram({QStringLiteral("--batch"), phrases, QStringLiteral("--export"), out,
                                        QStringLiteral("--config"), config});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(ReadAll(out).split('\n').size(), 1 + 10 + 3 + 1);
    QCOMPARE(KeptRunId(run), 0);
    const QStringList errors =
        QString::fromUtf8(run.err).split(u'\n').filter(QStringLiteral("not kept in the history"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QStringLiteral("\tError\t")), qPrintable(errors[0]));
    QVERIFY2(errors[0].contains(reason, Qt::CaseInsensitive), qPrintable(errors[0]));
    QVERIFY(!run.err.contains(password.toUtf8()) && !run.out.contains(password.toUtf8()));
    QCOMPARE(QFile::permissions(config) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
}

QStringList TestHistoryPostgres::AnswerTrip(const QString& location, const QString& password,
                                            QString& error) {
    TAnswerCache cache;
    if (!cache.Open(location, password, error))
        return {};
    TAnswerKey key;
    key.source = QStringLiteral("serpapi");
    key.endpoint = QStringLiteral("https://serpapi.com/search.json?q=alpha&api_key=***");
    key.phrase = QStringLiteral("alpha");
    key.device = QStringLiteral("desktop");
    TAnswerKey mobile = key;
    mobile.device = QStringLiteral("mobile");
    // Whole seconds, as a later comparison of ages needs.
    const QDateTime stored =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, QTimeZone::utc());
    // Bytes that are no UTF-8 stay as they came.
    cache.Store(key, {200, QByteArray("{\"a\":1}\x00\xff", 9), stored});
    QStringList out;
    const auto find = [&](const TAnswerKey& k, const QDateTime& notBefore) {
        const std::optional<TCachedAnswer> a = cache.Find(k, notBefore);
        out << (a ? QStringLiteral("%1 %2 %3")
                        .arg(a->status)
                        .arg(QString::fromLatin1(a->body.toHex()))
                        .arg(stored.secsTo(a->stored))
                  : QStringLiteral("none"));
    };
    find(key, stored.addSecs(-60));
    find(key, stored.addSecs(60)); // too old
    find(mobile, stored.addSecs(-60));
    cache.Store(key, {200, QByteArray("[]"), stored.addSecs(1800)});
    find(key, stored.addSecs(60));
    return out;
}

// The same statements keep, find and replace answers on SQLite and PostgreSQL.
void TestHistoryPostgres::answersOnBothDatabases() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("answers")), qPrintable(server->Error()));
    QString error;
    const QStringList onSqlite = AnswerTrip(dir.filePath(QStringLiteral("answers.sqlite")), QString(), error);
    QVERIFY2(!onSqlite.isEmpty(), qPrintable(error));
    QCOMPARE(onSqlite, (QStringList{QStringLiteral("200 7b2261223a317d00ff 0"), QStringLiteral("none"),
                                    QStringLiteral("none"), QStringLiteral("200 5b5d 1800")}));
    const QStringList onPostgres =
        AnswerTrip(server->Uri(QStringLiteral("answers")), server->Password(), error);
    QVERIFY2(!onPostgres.isEmpty(), qPrintable(error));
    QCOMPARE(onPostgres, onSqlite);
}

// A search API answer whose titles hold U+0000 is kept whole, each NUL as U+FFFD, on every path
// the rows take (the results and the found results a resumed run reads). A history that refuses
// a run's rows leaves the run going and its export written, and nothing says the run was kept.
void TestHistoryPostgres::nulStoredAndRefusedRowsNotKept() {
    QVERIFY2(server->CreateDatabase(QStringLiteral("nul")), qPrintable(server->Error()));
    FakeSearchApis apis;
    const QString config =
        write(QStringLiteral("nul.ini"),
              "[General]\nFreqRequests=0\nNumResults=10\n[Yandex]\nDomain=" + engines->hostPort().toUtf8() +
                  "\n" + apis.section(QStringLiteral("Google"), QStringLiteral("serpapi")) +
                  "[History]\nDatabase=" + server->Uri(QStringLiteral("nul")).toUtf8() +
                  "\nPassword=" + server->Password().toUtf8() + "\n");
    const QString csv = dir.filePath(QStringLiteral("nul.csv"));
    const TProgramRun run =
        RunProgram({QStringLiteral("--batch"), write(QStringLiteral("nul.txt"), "nultitle\n"),
                    QStringLiteral("--export"), csv, QStringLiteral("--config"), config});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(!run.err.contains("not kept in the history"), run.err.constData());
    const qint64 id = KeptRunId(run);
    QVERIFY2(id > 0, run.out.constData());
    const QString connection = QStringLiteral("nul-inspect");
    {
        QSqlDatabase db = Connect(connection, QStringLiteral("nul"));
        QSqlQuery q(db);
        const auto number = [&](const QString& sql) {
            return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
        };
        QCOMPARE(number(QStringLiteral("SELECT state FROM runs WHERE id = %1").arg(id)),
                 int(THistoryRunState::Completed));
        for (const QString& table : {QStringLiteral("results"), QStringLiteral("found")})
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE run_id = %2 AND keyword = "
                                           "'nultitle' AND title = 'Result 1 — nultitle' || chr(65533) || "
                                           "' after a NUL'")
                                .arg(table)
                                .arg(id)),
                     1);

        // From now on the server refuses every result row of the phrase "poison".
        QVERIFY2(q.exec(QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN RAISE "
                                       "EXCEPTION 'refused by the test'; END $$ LANGUAGE plpgsql")),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER poison BEFORE INSERT ON results FOR EACH ROW WHEN "
                                       "(NEW.keyword = 'poison') EXECUTE FUNCTION refuse_row()")),
                 qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(connection);
    const TProgramRun refused =
        RunProgram({QStringLiteral("--batch"), write(QStringLiteral("poison.txt"), "poison\n"),
                    QStringLiteral("--export"), csv, QStringLiteral("--config"), config});
    QVERIFY2(refused.exitCode == 0, refused.err.constData());
    QVERIFY2(refused.err.contains("\tError\tThe run is not kept in the history: ") &&
                 refused.err.contains("refused by the test"),
             refused.err.constData());
    QVERIFY2(!refused.out.contains("kept in the history"), refused.out.constData());
    QVERIFY2(refused.out.contains("rows written"), refused.out.constData());
}

QTEST_GUILESS_MAIN(TestHistoryPostgres)
#include "test_history_postgres.moc"
