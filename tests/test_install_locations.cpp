// Where the program finds its settings and its word lists: beside it (build tree, portable
// copy), in the user's configuration folder, under the prefix it is installed in. Each case
// runs a copy of the built program placed at PREFIX/bin in a temporary folder, with a home of
// its own.
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The lines of one list of the --analyze output (General, StopWords...), its header included.
QStringList ListLines(const QByteArray& out, const QString& name) {
    static const QStringList names{QStringLiteral("General"), QStringLiteral("NonStopWords"),
                                   QStringLiteral("StopWords"), QStringLiteral("Speech"),
                                   QStringLiteral("Dict")};
    QStringList lines;
    bool inside = false;
    for (const QString& line : QString::fromUtf8(out).split(u'\n')) {
        if (names.contains(line))
            inside = line == name;
        else if (inside)
            lines << line;
    }
    return lines;
}

} // namespace

class TestInstallLocations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void settingsFile_data();
    void settingsFile();
    void firstSaveCreatesUserFile();
    void wordLists_data();
    void wordLists();

private:
    TProgramRun Run(const QStringList& args, bool withXdg = true) const;
    QString Path(const QString& relative) const { return root.filePath(relative); }

    QTemporaryDir root;
    QString program;
};

void TestInstallLocations::initTestCase() {
    QVERIFY(root.isValid());
    program = Path(QStringLiteral("prefix/bin/pellova-kwendari"));
    QVERIFY(QDir().mkpath(QFileInfo(program).absolutePath()));
    QVERIFY(QFile::copy(QStringLiteral(PK_PROGRAM_PATH), program));
}

// Every case starts without settings and data files around the copy.
void TestInstallLocations::init() {
    for (const char* folder : {"home", "xdg", "prefix/share", "prefix/bin/data"})
        QDir(Path(QString::fromLatin1(folder))).removeRecursively();
    QFile::remove(Path(QStringLiteral("prefix/bin/config.ini")));
    QDir().mkpath(Path(QStringLiteral("home")));
}

TProgramRun TestInstallLocations::Run(const QStringList& args, bool withXdg) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
    if (withXdg)
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("xdg")));
    else
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    return RunProgramAt(program, args, env, 120000);
}

void TestInstallLocations::settingsFile_data() {
    QTest::addColumn<QStringList>("files"); // settings files present, relative to the root
    QTest::addColumn<bool>("withXdg");      // XDG_CONFIG_HOME set
    QTest::addColumn<QString>("config");    // --config, or empty
    QTest::addColumn<QString>("used");      // the one expected

    const QString beside = QStringLiteral("prefix/bin/config.ini");
    const QString xdg = QStringLiteral("xdg/pellova-kwendari/config.ini");
    const QString home = QStringLiteral("home/.config/pellova-kwendari/config.ini");
    const QString given = QStringLiteral("given.ini");
    QTest::addRow("user folder of XDG_CONFIG_HOME") << QStringList{xdg, home} << true << QString() << xdg;
    QTest::addRow("user folder under HOME") << QStringList{xdg, home} << false << QString() << home;
    QTest::addRow("user folder that does not exist yet") << QStringList{} << true << QString() << xdg;
    QTest::addRow("beside the program first") << QStringList{beside, xdg} << true << QString() << beside;
    QTest::addRow("--config wins") << QStringList{beside, xdg, given} << true << given << given;
}

void TestInstallLocations::settingsFile() {
    QFETCH(QStringList, files);
    QFETCH(bool, withXdg);
    QFETCH(QString, config);
    QFETCH(QString, used);

    // Only the file in use asks for UTF-8, so the export shows which one was read.
    for (const QString& file : files) {
        WriteFile(Path(file), file == used ? QByteArray("[Export]\nCsvEncoding=utf-8\n")
                                           : QByteArray("[Export]\nCsvEncoding=windows-1251\n"));
    }
    WriteFile(Path(QStringLiteral("empty.txt")), QByteArray());
    const QString csv = Path(QStringLiteral("out.csv"));
    QFile::remove(csv);
    QStringList args{QStringLiteral("--batch"), Path(QStringLiteral("empty.txt")), QStringLiteral("--export"),
                     csv};
    if (!config.isEmpty())
        args << QStringLiteral("--config") << Path(config);

    const TProgramRun run = Run(args, withXdg);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QString logged = QStringLiteral("\tInfo\tSettings file: ") + Path(used) + QStringLiteral("\t\n");
    QVERIFY2(QString::fromUtf8(run.err).contains(logged), run.err.constData());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().startsWith("\xEF\xBB\xBF"), files.contains(used));
}

void TestInstallLocations::firstSaveCreatesUserFile() {
    // The analysis makes up the service's digest pieces and saves them: the first save.
    WriteFile(Path(QStringLiteral("text.txt")), "A short text about a bike.\n");
    const TProgramRun run = Run({QStringLiteral("--analyze"), Path(QStringLiteral("text.txt"))});
    QVERIFY2(run.exitCode == 0, run.err.constData());

    const QString folder = Path(QStringLiteral("xdg/pellova-kwendari"));
    QFile file(folder + QStringLiteral("/config.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("CrcPrefix="));
    // It will hold the secret digest pieces: nobody else may look into it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(file.permissions() & others, QFileDevice::Permissions());
    QCOMPARE(QFile(folder).permissions() & others, QFileDevice::Permissions());
    QVERIFY(!QFile::exists(Path(QStringLiteral("prefix/bin/config.ini"))));
}

void TestInstallLocations::wordLists_data() {
    QTest::addColumn<QStringList>("edited");   // folders holding the edited English list
    QTest::addColumn<QStringList>("original"); // folders holding the list as shipped
    QTest::addColumn<bool>("read");            // whether the edited list is the one read

    const QString beside = QStringLiteral("prefix/bin/data");
    const QString installed = QStringLiteral("prefix/share/pellova-kwendari");
    QTest::addRow("beside the program") << QStringList{beside} << QStringList{} << true;
    QTest::addRow("under the installed prefix") << QStringList{installed} << QStringList{} << true;
    QTest::addRow("beside the program first") << QStringList{beside} << QStringList{installed} << true;
    QTest::addRow("installed one behind the one beside")
        << QStringList{installed} << QStringList{beside} << false;
    QTest::addRow("none: the built-in lists") << QStringList{} << QStringList{} << false;
}

void TestInstallLocations::wordLists() {
    QFETCH(QStringList, edited);
    QFETCH(QStringList, original);
    QFETCH(bool, read);

    QFile shipped(QStringLiteral(PK_SOURCE_DIR "/src/semantic/data/en_words.txt"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray list = shipped.readAll();
    for (const QString& folder : edited)
        WriteFile(Path(folder + QStringLiteral("/semantic/en_words.txt")),
                  list + "\n[particle stop]\nzorblax\n");
    for (const QString& folder : original)
        WriteFile(Path(folder + QStringLiteral("/semantic/en_words.txt")), list);
    WriteFile(Path(QStringLiteral("text.txt")), "The zorblax and the bike, a zorblax и кот.\n");

    const TProgramRun run = Run({QStringLiteral("--analyze"), Path(QStringLiteral("text.txt"))});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // A word list has rows "Num, word, WordCount...": is `word` one of them?
    const auto listed = [&run](const char* list, const char* word) {
        for (const QString& line : ListLines(run.out, QString::fromUtf8(list))) {
            if (line.section(u'\t', 1, 1) == QString::fromUtf8(word))
                return true;
        }
        return false;
    };
    // StopWords counts every word, NonStopWords the significant ones only.
    QVERIFY2(listed("StopWords", "zorblax"), run.out.constData());
    QCOMPARE(!listed("NonStopWords", "zorblax"), read);
    // The Russian list, given as no file, still comes from the built-in copy.
    QVERIFY(listed("StopWords", "и") && !listed("NonStopWords", "и"));
}

QTEST_GUILESS_MAIN(TestInstallLocations)
#include "test_install_locations.moc"
