#include "app/VersionInfo.h"
#include "platform/system/Md5.h"

#include <QtTest>

class TestUtilities : public QObject {
    Q_OBJECT
private slots:
    void md5_data();
    void md5();
    void fileVersion_data();
    void fileVersion();
};

void TestUtilities::md5_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("digest");
    QTest::addRow("empty") << QString() << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    QTest::addRow("abc") << QStringLiteral("abc") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
    // Every character above 127 is hashed as "?": both texts hash as "a??b".
    QTest::addRow("cyrillic") << QStringLiteral("aЯжb") << QStringLiteral("5c04abb6b0cab26b9df5baa55e1a21d7");
    QTest::addRow("other cyrillic, same shape")
        << QStringLiteral("aфыb") << QStringLiteral("5c04abb6b0cab26b9df5baa55e1a21d7");
}

void TestUtilities::md5() {
    QFETCH(QString, value);
    QFETCH(QString, digest);
    const QString got = GetMD5HashString(value);
    QCOMPARE(got, digest);
    QCOMPARE(got, got.toLower());
}

namespace {
QString writeTemp(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

void TestUtilities::fileVersion_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addRow("the program") << QStringLiteral("program") << QStringLiteral("1.1.0.20");
    QTest::addRow("text file") << QStringLiteral("text") << QString();
    QTest::addRow("missing file") << QStringLiteral("missing") << QString();
    QTest::addRow("program without record") << QStringLiteral("test") << QString();
    QTest::addRow("damaged record") << QStringLiteral("damaged") << QString();
    QTest::addRow("truncated program") << QStringLiteral("truncated") << QString();
}

void TestUtilities::fileVersion() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QFile program(QStringLiteral(PK_PROGRAM_PATH));
    QVERIFY(program.open(QIODevice::ReadOnly));
    QByteArray bytes = program.readAll();
    QString path;
    if (kind == u"program") {
        path = QStringLiteral(PK_PROGRAM_PATH);
    } else if (kind == u"text") {
        path = writeTemp(dir, QStringLiteral("a.txt"), "just some text\n");
    } else if (kind == u"missing") {
        path = dir.filePath(QStringLiteral("nothing-here"));
    } else if (kind == u"test") {
        path = QCoreApplication::applicationFilePath();
    } else if (kind == u"damaged") {
        // Claim a payload far longer than the section holds.
        // The record, not the magic text the reader's code holds: its first key follows.
        qsizetype at = -1;
        do {
            at = bytes.indexOf(QByteArray("PKVR"), at + 1);
        } while (at >= 0 && bytes.mid(at + 8, 2) != QByteArray("\x18\x00", 2));
        QVERIFY(at >= 0);
        bytes[at + 6] = char(0x7F);
        path = writeTemp(dir, QStringLiteral("damaged"), bytes);
    } else {
        path = writeTemp(dir, QStringLiteral("truncated"), bytes.left(bytes.size() / 2));
    }
    QCOMPARE(FileVersion(path), expected);
}

QTEST_GUILESS_MAIN(TestUtilities)
#include "test_utilities.moc"
