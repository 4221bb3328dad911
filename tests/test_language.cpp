// The language of the texts: the catalogues built into the program, the choice of [General]
// Language and of the system's locale, the batch mode's messages and --help in each language,
// and the files a run writes, which are the same bytes whatever the language.

#include "collect/LogMessages.h"
#include "history/RunResume.h"
#include "platform/system/Translations.h"
#include "settings/LanguageSetting.h"
#include "support/ProgramRun.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

// The program's environment with the locale variables as given and nothing else of the test's
// language settings (the test itself runs in the C locale).
QProcessEnvironment Locale(const QString& lang, const QString& language = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), lang);
    if (!language.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), language);
    return env;
}

TProgramRun Run(const QStringList& args, const QProcessEnvironment& env) {
    return RunProgramAt(QStringLiteral(PK_PROGRAM_PATH), args, env);
}

// A workbook's parts but the one that holds the time of writing, each as unzip gives it.
QMap<QString, QByteArray> WorkbookParts(const QString& path) {
    QProcess list;
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    list.waitForFinished();
    QMap<QString, QByteArray> parts;
    for (const QByteArray& name : list.readAllStandardOutput().split('\n')) {
        if (name.isEmpty() || name == "docProps/core.xml")
            continue;
        QProcess part;
        part.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QString::fromUtf8(name)});
        part.waitForFinished();
        parts.insert(QString::fromUtf8(name), part.readAllStandardOutput());
    }
    return parts;
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { InstallTranslations(QStringLiteral("C")); }
    void catalogues_data();
    void catalogues();
    void languageSetting_data();
    void languageSetting();
    void shownNumbersAndDates_data();
    void shownNumbersAndDates();
    void resumeFindsErrorRowsOfAnyLanguage_data();
    void resumeFindsErrorRowsOfAnyLanguage();
    void helpFollowsTheLanguage_data();
    void helpFollowsTheLanguage();
    void batchRunInEachLanguage();
};

void TestLanguage::catalogues_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("inForce");
    QTest::addColumn<QString>("requests");
    QTest::addColumn<QString>("yandex");
    QTest::addColumn<QString>("collecting");
    // The texts as the code writes them: English and Russian mixed, as the program always was.
    QTest::addRow("none") << QStringLiteral("C") << QString() << QStringLiteral("Requests")
                          << QStringLiteral("Яндекс")
                          << QStringLiteral("Сбор выдачи Яндекс. Ключевое слово: x");
    QTest::addRow("russian") << QStringLiteral("ru") << QStringLiteral("ru") << QStringLiteral("Запросы")
                             << QStringLiteral("Яндекс")
                             << QStringLiteral("Сбор выдачи Яндекс. Ключевое слово: x");
    QTest::addRow("english") << QStringLiteral("en") << QStringLiteral("en") << QStringLiteral("Requests")
                             << QStringLiteral("Yandex")
                             << QStringLiteral("Collecting the Yandex results. Keyword: x");
}

// Each catalogue is built into the program and turns the mixed texts into one language; the log
// rows name the engine in it too.
void TestLanguage::catalogues() {
    QFETCH(QString, choice);
    QFETCH(QString, inForce);
    QFETCH(QString, requests);
    QFETCH(QString, yandex);
    QFETCH(QString, collecting);
    // "C" is no language of the program's, whatever the test's locale: the texts stay as written.
    QCOMPARE(InstallTranslations(choice), inForce);
    QCOMPARE(TranslationLanguage(), inForce);
    QCOMPARE(QCoreApplication::translate("TMainForm", "Requests"), requests);
    QCOMPARE(QCoreApplication::translate("Engines", "Яндекс"), yandex);
    QCOMPARE(LogMessages::CollectingPhrase(QStringLiteral("Яндекс"), QStringLiteral("x")), collecting);
}

void TestLanguage::languageSetting_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("choice");
    QTest::addRow("absent") << QByteArray() << QStringLiteral("system");
    QTest::addRow("ru") << QByteArray("[General]\nLanguage=ru\n") << QStringLiteral("ru");
    QTest::addRow("letter case and blanks")
        << QByteArray("[General]\nLanguage= EN \n") << QStringLiteral("en");
    QTest::addRow("a language the program lacks")
        << QByteArray("[General]\nLanguage=de\n") << QStringLiteral("system");
}

void TestLanguage::languageSetting() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, choice);
    TempConfig config;
    config.write(ini);
    QCOMPARE(LanguageChoice(), choice);
    SaveLanguageChoice(QStringLiteral("ru"));
    QCOMPARE(LanguageChoice(), QStringLiteral("ru"));
    QVERIFY(config.read().contains("Language=ru"));
}

void TestLanguage::shownNumbersAndDates_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("date");
    // Without a language the window keeps the "C" locale's numbers and ISO dates.
    QTest::addRow("none") << QStringLiteral("C") << QStringLiteral("1234.50")
                          << QStringLiteral("2026-12-13 11:05");
    QTest::addRow("russian") << QStringLiteral("ru") << QStringLiteral("1\u00A0234,50")
                             << QStringLiteral("13.12.2026 11:05");
    QTest::addRow("english") << QStringLiteral("en") << QStringLiteral("1,234.50")
                             << QStringLiteral("12/13/26 11:05");
}

void TestLanguage::shownNumbersAndDates() {
    QFETCH(QString, choice);
    QFETCH(QString, number);
    QFETCH(QString, date);
    InstallTranslations(choice);
    QCOMPARE(ShownNumber(1234.5, 2), number);
    QCOMPARE(ShownDateTime(QDateTime(QDate(2026, 12, 13), QTime(11, 5, 30))), date);
}

void TestLanguage::resumeFindsErrorRowsOfAnyLanguage_data() {
    QTest::addColumn<QString>("writtenIn");
    QTest::addColumn<QString>("resumedIn");
    QTest::addRow("english run resumed in russian") << QStringLiteral("en") << QStringLiteral("ru");
    QTest::addRow("russian run resumed in english") << QStringLiteral("ru") << QStringLiteral("en");
    QTest::addRow("untranslated run resumed in english") << QStringLiteral("C") << QStringLiteral("en");
}

// A stored run keeps its log rows as they were shown. A phrase that failed in one language is
// asked again when the run is resumed in another.
void TestLanguage::resumeFindsErrorRowsOfAnyLanguage() {
    QFETCH(QString, writtenIn);
    QFETCH(QString, resumedIn);
    const QString yandex = QStringLiteral("Яндекс");
    InstallTranslations(writtenIn);
    TRunProgress progress;
    progress.asked.push_back({yandex, QStringLiteral("купить слона")});
    progress.asked.push_back({yandex, QStringLiteral("rent a bike")});
    progress.errorRows.append({41, LogMessages::EngineFailed(yandex, QStringLiteral("rent a bike"))});
    InstallTranslations(resumedIn);
    const TResumePlan plan = PlanResume({QStringLiteral("купить слона"), QStringLiteral("rent a bike")},
                                        {QStringLiteral("Google"), yandex}, progress);
    QCOMPARE(plan.engines[1].phrases, QStringList{QStringLiteral("rent a bike")});
    QCOMPARE(plan.replacedLogRows, QList<qint64>{41});
}

void TestLanguage::helpFollowsTheLanguage_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("usage");
    QTest::addRow("C locale") << QStringLiteral("C.UTF-8") << QString() << QByteArray("system")
                              << QStringLiteral("Usage:");
    QTest::addRow("system russian") << QStringLiteral("ru_RU.UTF-8") << QString() << QByteArray("system")
                                    << QStringLiteral("Использование:");
    QTest::addRow("LANGUAGE before LANG") << QStringLiteral("ru_RU.UTF-8") << QStringLiteral("en")
                                          << QByteArray("system") << QStringLiteral("Usage:");
    QTest::addRow("a language without a catalogue")
        << QStringLiteral("de_DE.UTF-8") << QString() << QByteArray("system") << QStringLiteral("Usage:");
    QTest::addRow("setting over the system")
        << QStringLiteral("C.UTF-8") << QString() << QByteArray("ru") << QStringLiteral("Использование:");
    QTest::addRow("english setting on a russian system")
        << QStringLiteral("ru_RU.UTF-8") << QString() << QByteArray("en") << QStringLiteral("Usage:");
}

// --help and the command line's messages in the language of --config's file, or the system's.
void TestLanguage::helpFollowsTheLanguage() {
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QByteArray, setting);
    QFETCH(QString, usage);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nLanguage=" + setting + "\n");
    file.close();
    const QProcessEnvironment env = Locale(lang, language);

    const TProgramRun help = Run({QStringLiteral("--config"), ini, QStringLiteral("--help")}, env);
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    QVERIFY2(text.startsWith(usage + u'\n'), qPrintable(text.left(80)));
    // One language, Russian or English, in the prose around the options (their names and the
    // counts' field names are Latin in both).
    const bool russian = usage != u"Usage:";
    QCOMPARE(text.contains(kCyrillic), russian);
    QCOMPARE(text.contains(QStringLiteral("Without arguments the window opens.")), !russian);

    const TProgramRun bad = Run({QStringLiteral("--config"), ini, QStringLiteral("--bogus")}, env);
    QCOMPARE(bad.exitCode, 2);
    QVERIFY2(QString::fromUtf8(bad.err).startsWith(
                 russian ? QStringLiteral("pellova-kwendari: неизвестный аргумент «--bogus»")
                         : QStringLiteral("pellova-kwendari: unknown argument \"--bogus\"")),
             bad.err.constData());
}

// One batch run per language over the same engines: the log rows on standard error in that
// language. Then one stored run's files written under each language: every data file the same
// bytes (the rows of two runs arrive in their own order, so the files come from one run), the
// report's captions in that language.
void TestLanguage::batchRunInEachLanguage() {
    TestEngines engines;
    QTemporaryDir dir;
    const QString phrases = dir.filePath(QStringLiteral("phrases.txt"));
    {
        QFile file(phrases);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("купить слона\nrent a bike\n");
    }
    const QByteArray history = dir.filePath(QStringLiteral("history.sqlite")).toUtf8();
    struct TLanguageRun {
        QString name;
        QByteArray setting;
        QString received; // a row every run writes, in its language
        QString config;
        QByteArray err;
    };
    QList<TLanguageRun> runs{
        {QStringLiteral("none"),
         "system",
         QStringLiteral("Яндекс. Результаты выдачи получены. Количество: 5"),
         {},
         {}},
        {QStringLiteral("ru"),
         "ru",
         QStringLiteral("Яндекс. Результаты выдачи получены. Количество: 5"),
         {},
         {}},
        {QStringLiteral("en"), "en", QStringLiteral("Yandex. Search results received. Count: 5"), {}, {}}};
    qint64 stored = 0;
    for (TLanguageRun& run : runs) {
        QDir(dir.path()).mkdir(run.name);
        const QDir out(dir.filePath(run.name));
        run.config = out.filePath(QStringLiteral("config.ini"));
        QFile ini(run.config);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(engines.configIni().replace("[General]\n",
                                              QByteArray("[General]\nLanguage=" + run.setting + "\n")) +
                  "[Export]\nCsvEncoding=utf-8\n[History]\nDatabase=" + history + "\n");
        ini.close();
        const TProgramRun batch =
            Run({QStringLiteral("--batch"), phrases, QStringLiteral("--export"),
                 out.filePath(QStringLiteral("batch.csv")), QStringLiteral("--config"), run.config},
                Locale(QStringLiteral("C.UTF-8")));
        QCOMPARE(batch.exitCode, 0);
        run.err = batch.err;
        QVERIFY2(QString::fromUtf8(batch.err).contains(run.received), batch.err.constData());
        if (run.name == u"none")
            stored = KeptRunId(batch);
    }
    QVERIFY(stored > 0);
    // The English rows hold no Cyrillic but the Russian phrase itself.
    for (const QByteArray& line : runs[2].err.split('\n')) {
        const QString row = QString::fromUtf8(line).remove(QStringLiteral("купить слона"));
        QVERIFY2(!row.contains(kCyrillic), line.constData());
    }

    const QStringList files{QStringLiteral("out.csv"), QStringLiteral("brief.csv"),
                            QStringLiteral("terms.csv"), QStringLiteral("clusters.csv")};
    for (const TLanguageRun& run : runs) {
        const QDir out(dir.filePath(run.name));
        QStringList args{QStringLiteral("--run"),    QString::number(stored),
                         QStringLiteral("--config"), run.config,
                         QStringLiteral("--report"), out.filePath(QStringLiteral("report.html"))};
        for (const QString& name : files) {
            const QString option = name == u"out.csv"        ? QStringLiteral("--export")
                                   : name == u"clusters.csv" ? QStringLiteral("--cluster")
                                                             : u"--" + name.section(u'.', 0, 0);
            args << option << out.filePath(name);
        }
        QCOMPARE(Run(args, Locale(QStringLiteral("C.UTF-8"))).exitCode, 0);
        QCOMPARE(Run({QStringLiteral("--run"), QString::number(stored), QStringLiteral("--config"),
                      run.config, QStringLiteral("--export"), out.filePath(QStringLiteral("out.xlsx"))},
                     Locale(QStringLiteral("C.UTF-8")))
                     .exitCode,
                 0);
    }
    // The files do not depend on the language.
    const QDir none(dir.filePath(QStringLiteral("none")));
    for (const TLanguageRun& run : runs.mid(1)) {
        const QDir out(dir.filePath(run.name));
        for (const QString& name : files) {
            const QByteArray expected = ReadAll(none.filePath(name));
            QVERIFY2(!expected.isEmpty(), qPrintable(name));
            QVERIFY2(ReadAll(out.filePath(name)) == expected, qPrintable(run.name + u' ' + name));
        }
        const QMap<QString, QByteArray> parts = WorkbookParts(out.filePath(QStringLiteral("out.xlsx")));
        QVERIFY(parts.contains(QStringLiteral("xl/workbook.xml")));
        QVERIFY2(parts == WorkbookParts(none.filePath(QStringLiteral("out.xlsx"))), qPrintable(run.name));
    }
    // The report is for a reader: its captions follow the language.
    QVERIFY(ReadAll(dir.filePath(QStringLiteral("ru/report.html"))).contains("Отчёт по брифу"));
    QVERIFY(ReadAll(dir.filePath(QStringLiteral("en/report.html"))).contains("<h1>Brief report"));
    // Its headings and column heads, that is (a head's end tag is left out); the terms are the
    // pages' own words.
    static const QRegularExpression caption(QStringLiteral("<(h1|h3|th)\\b[^>]*>([^<]*)"));
    const QString english = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("en/report.html"))));
    int captions = 0;
    for (const QRegularExpressionMatch& m : caption.globalMatch(english)) {
        QVERIFY2(!m.captured(2).contains(kCyrillic), qPrintable(m.captured(2)));
        ++captions;
    }
    QVERIFY(captions > 10);
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "test_language.moc"
