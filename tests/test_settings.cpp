/*
 * Qt Test cases for the program's settings layer: loading and clamping the general options,
 * reading and rewriting INI files in place, per-engine source parameters, and the query-settings
 * checker. Each case first writes a config file through a TempConfig, then calls loaders or savers
 * and compares the values returned or the exact bytes left on disk. Each data-driven case pairs a
 * _data slot, which adds named rows, with the slot of the same name, which reads them back with
 * QFETCH. Several cases also check side effects besides values: file permissions, symbolic links,
 * text encodings and log rows.
 */
#include "app/SettingsLog.h"
#include "platform/files/IniFile.h"
#include "platform/threads/ThreadPool.h"
#include "settings/EngineSettings.h"
#include "settings/QuerySettings.h"
#include "settings/Settings.h"
#include "settings/SourceSettings.h"
#include "settings/TOptions.h"
#include "support/FakeSearchApis.h"
#include "support/LogCollector.h"
#include "support/TempConfig.h"

#include <QStringEncoder>
#include <QtTest>

#include <limits>

// Registers the pointer type with Qt's meta-type system so QTest::addColumn<const TTextSetting*>
// can pass setting descriptions through the rows of secretMakesFileOwnerOnly.
Q_DECLARE_METATYPE(const TTextSetting*)

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultsWithoutFile();
    // QtTest calls each slot ending in _data before the slot of the same name, then runs that slot
    // once per row added.
    void readInteger_data();
    void readInteger();
    void readStringRules();
    void onlyThreradCountIsRead();
    void freqRequestsClamped_data();
    void freqRequestsClamped();
    void numResultsClamped_data();
    void numResultsClamped();
    void writeKeepsOtherLines();
    void utf16FileKeepsItsEncoding_data();
    void utf16FileKeepsItsEncoding();
    void saveNeverWritesUrl();
    void unwritableFileStopsAtFirstKey();
    void poolMaximumRule();
    void sourceNames_data();
    void sourceNames();
    void sourceSaveWritesOnlyChanges();
    void deviceReadAndWritten_data();
    void deviceReadAndWritten();
    void deferredModes_data();
    void deferredModes();
    void secretMakesFileOwnerOnly_data();
    void secretMakesFileOwnerOnly();
    void undecodableFileNeverRewritten_data();
    void undecodableFileNeverRewritten();
    void symbolicLinkStays();
    void regionLists_data();
    void regionLists();
    void badQuerySettingNamed_data();
    void badQuerySettingNamed();
};

// With no file written, every option comes from built-in defaults, and loading them must not
// create the file, as the last check confirms.
void TestSettings::defaultsWithoutFile() {
    TempConfig cfg;
    const TOptions options(nullptr);
    QCOMPARE(options.ThreadCount(), 3);
    QCOMPARE(options.FreqRequests(), 5);
    QCOMPARE(options.NumResults(), 10);
    const TEngineParams g = LoadGoogleParams();
    QCOMPARE(g.Domain, QStringLiteral("google.ru"));
    QCOMPARE(g.URL, QStringLiteral("search?"));
    QCOMPARE(g.Mask, QStringLiteral("q=%s&num=%d"));
    const TEngineParams y = LoadYandexParams();
    QCOMPARE(y.Domain, QStringLiteral("yandex.ru"));
    QCOMPARE(y.URL, QStringLiteral("yandsearch?"));
    QCOMPARE(y.Mask, QStringLiteral("text=%s&numdoc=%d&lr=%d"));
    QCOMPARE(y.Region, QStringLiteral("213"));
    const TLayoutParams layout = LoadLayoutParams();
    QCOMPARE(layout.LWidth, 180);
    QCOMPARE(layout.RWidth, 320);
    QVERIFY(!QFile::exists(cfg.path()));
}

void TestSettings::readInteger_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    // Numbers may be decimal, hexadecimal with 0x, 0X or $, or negative; "0x1E" is 1*16 + 14 = 30,
    // and blanks around the number are trimmed.
    QTest::addRow("decimal") << QByteArray("15") << 15;
    QTest::addRow("0x hexadecimal") << QByteArray("0x1E") << 30;
    QTest::addRow("0X upper case") << QByteArray("0X1e") << 30;
    QTest::addRow("dollar hexadecimal") << QByteArray("$1E") << 30;
    QTest::addRow("negative") << QByteArray("-7") << -7;
    QTest::addRow("letters give the default") << QByteArray("abc") << 3;
    QTest::addRow("empty gives the default") << QByteArray("") << 3;
    QTest::addRow("trailing garbage") << QByteArray("12px") << 3;
    // 4294967296 does not fit in 32 bits, and for ThreradCount that gives the default 3 rather
    // than a clamp, unlike FreqRequests below.
    QTest::addRow("out of range") << QByteArray("4294967296") << 3;
    QTest::addRow("surrounding blanks") << QByteArray("  8  ") << 8;
}

void TestSettings::readInteger() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    TempConfig cfg;
    // The section and key are lower case here while other cases write [General] and ThreradCount,
    // so names match regardless of letter case.
    cfg.write("[general]\r\nthreradcount=" + value + "\r\n");
    QCOMPARE(TOptions(nullptr).ThreadCount(), expected);
}

void TestSettings::readStringRules() {
    TempConfig cfg;
    // The Google value has blanks and double quotes around it; the Yandex value is 3000 characters
    // long.
    cfg.write("[Google]\nDomain = \"google.com\" \n[Yandex]\nDomain=" + QByteArray(3000, 'x') + "\n");
    const TIniFile ini(cfg.path());
    // GOOGLE and domain still find [Google] Domain, and the value comes back without its blanks
    // and quotes.
    QCOMPARE(ini.ReadString(QStringLiteral("GOOGLE"), QStringLiteral("domain"), QString()),
             QStringLiteral("google.com"));
    // A long value is cut to 2047 characters.
    QCOMPARE(ini.ReadString(QStringLiteral("Yandex"), QStringLiteral("Domain"), QString()).size(), 2047);
    // A key missing from an existing section yields the caller's default.
    QCOMPARE(ini.ReadString(QStringLiteral("Yandex"), QStringLiteral("Missing"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void TestSettings::onlyThreradCountIsRead() {
    TempConfig cfg;
    // ThreadCount is not the key the loader reads, so its 20 is ignored and the default 3 stays,
    // while the other two keys are read. FreqRequests=0 is kept as 0, not swapped for a default.
    cfg.write("[General]\nThreadCount=20\nFreqRequests=0\nNumResults=15\n");
    const TOptions options(nullptr);
    QCOMPARE(options.ThreadCount(), 3);
    QCOMPARE(options.FreqRequests(), 0);
    QCOMPARE(options.NumResults(), 15);
}

void TestSettings::freqRequestsClamped_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    // Negative numbers clamp to 0, numbers above the maximum clamp to MaxFreqRequests, even when
    // they overflow 32 bits or carry a plus sign and blanks; only text that is not a number gives
    // DefaultFreqRequests.
    QTest::addRow("ordinary") << QByteArray("7") << 7;
    QTest::addRow("no pause") << QByteArray("0") << 0;
    QTest::addRow("negative") << QByteArray("-5") << 0;
    // 2147483 * 1000 = 2147483000 still fits under 2147483647, while 2147484 * 1000 = 2147484000
    // would not.
    QTest::addRow("dialog maximum") << QByteArray("2147483") << TOptions::MaxFreqRequests;
    QTest::addRow("one past it") << QByteArray("2147484") << TOptions::MaxFreqRequests;
    QTest::addRow("largest integer") << QByteArray("2147483647") << TOptions::MaxFreqRequests;
    QTest::addRow("hexadecimal largest") << QByteArray("0x7FFFFFFF") << TOptions::MaxFreqRequests;
    QTest::addRow("smallest integer") << QByteArray("-2147483648") << 0;
    // A number too large for 32 bits is still a number: as long a pause as there is.
    QTest::addRow("one past the largest integer") << QByteArray("2147483648") << TOptions::MaxFreqRequests;
    QTest::addRow("twenty digits") << QByteArray(" +99999999999999999999 ") << TOptions::MaxFreqRequests;
    QTest::addRow("one below the smallest integer") << QByteArray("-2147483649") << 0;
    QTest::addRow("not a number") << QByteArray("9x") << TOptions::DefaultFreqRequests;
}

// The run waits FreqRequests * 1000 ms in a 32-bit integer: every loaded value must keep that
// product in range, or a huge pause wraps around to none at all.
void TestSettings::freqRequestsClamped() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    TempConfig cfg;
    cfg.write("[General]\r\nFreqRequests=" + value + "\r\n");
    TOptions options(nullptr);
    QCOMPARE(options.FreqRequests(), expected);
    // Whatever was loaded, the pause in milliseconds must fit in an int.
    QVERIFY(qint64(options.FreqRequests()) * 1000 <= std::numeric_limits<int>::max());
    bool fits = false;
    // Base 0 lets toInt accept the 0x form. Rows that do not parse as an int, namely the 33-bit,
    // twenty-digit and 9x ones, skip the setter check, so the setter is only tried with values it
    // can really receive.
    const int given = value.trimmed().toInt(&fits, 0);
    if (fits) {
        // The setter must clamp exactly as the loader does.
        options.SetFreqRequests(given);
        QCOMPARE(options.FreqRequests(), expected);
    }
}

void TestSettings::numResultsClamped_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    // Values are held within 1..50: zero and negatives give 1, anything above 50 gives 50, and 3
    // is kept even though it is below what the dialog offers.
    QTest::addRow("dialog choice") << QByteArray("30") << 30;
    QTest::addRow("fewer than the dialog offers") << QByteArray("3") << 3;
    QTest::addRow("dialog maximum") << QByteArray("50") << 50;
    QTest::addRow("one past it") << QByteArray("51") << 50;
    QTest::addRow("a provider's whole index") << QByteArray("1000000") << 50;
    QTest::addRow("none") << QByteArray("0") << 1;
    QTest::addRow("negative") << QByteArray("-10") << 1;
}

// Every source asks for results until NumResults are in: a huge value from the file would
// let a provider that pages for ever be asked for ever.
void TestSettings::numResultsClamped() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    TempConfig cfg;
    cfg.write("[General]\r\nNumResults=" + value + "\r\n");
    TOptions options(nullptr);
    QCOMPARE(options.NumResults(), expected);
    // Every row is a plain decimal that toInt parses, so the setter is checked against the same
    // 1..50 clamp.
    options.SetNumResults(value.toInt());
    QCOMPARE(options.NumResults(), expected);
}

void TestSettings::writeKeepsOtherLines() {
    TempConfig cfg;
    // The file mixes a comment, an extra key in [General], a blank line and a second section, all
    // with CRLF line ends.
    cfg.write("; hand-written\r\n[General]\r\nThreradCount=5\r\nExtra=keep me\r\n\r\n[Other]\r\nx=1\r\n");
    TOptions options(nullptr);
    options.SetThreadCount(9);
    options.SaveParam();
    // ThreradCount is replaced where it stood. The two missing keys go after the last key of
    // [General], before the blank line that ends it. Everything else comes back unchanged, CRLF
    // ends included.
    QCOMPARE(cfg.read(), QByteArray("; hand-written\r\n[General]\r\nThreradCount=9\r\nExtra=keep me\r\n"
                                    "FreqRequests=5\r\nNumResults=10\r\n\r\n[Other]\r\nx=1\r\n"));
}

void TestSettings::utf16FileKeepsItsEncoding_data() {
    QTest::addColumn<int>("encoding");
    QTest::addRow("little-endian") << int(QStringConverter::Utf16LE);
    QTest::addRow("big-endian") << int(QStringConverter::Utf16BE);
}

// A config.ini saved as UTF-16 by an editor is read as such, and a write keeps it UTF-16 with
// its byte-order mark: no line of it turns UTF-8.
void TestSettings::utf16FileKeepsItsEncoding() {
    QFETCH(int, encoding);
    // Puts U+FEFF in front so the bytes start with the byte-order mark for the chosen order; the
    // same helper builds the expected file.
    const auto utf16 = [encoding](const QString& text) {
        QStringEncoder encoder{QStringConverter::Encoding(encoding)};
        return QByteArray(encoder.encode(QChar(0xFEFF) + text));
    };
    TempConfig cfg;
    // The non-ASCII domain proves the text is decoded, not only the ASCII keys.
    cfg.write(utf16(QStringLiteral("[General]\r\nThreradCount=12\r\n\r\n[Google]\r\nDomain=гугл.рф\r\n")));
    TOptions options(nullptr);
    QCOMPARE(options.ThreadCount(), 12);
    QCOMPARE(ReadSetting(SettingsKeys::GoogleDomain), QStringLiteral("гугл.рф"));

    options.SetThreadCount(9);
    options.SaveParam();
    // A write to a section that does not exist yet appends it after a blank line, still in UTF-16.
    WriteSetting(SettingsKeys::YandexDomain, QStringLiteral("яндекс.рф"));
    // The whole file is compared byte for byte: the mark, the byte order and the CRLF ends all
    // survive both writes.
    QCOMPARE(cfg.read(),
             utf16(QStringLiteral("[General]\r\nThreradCount=9\r\nFreqRequests=5\r\nNumResults=10\r\n"
                                  "\r\n[Google]\r\nDomain=гугл.рф\r\n\r\n[Yandex]\r\n"
                                  "Domain=яндекс.рф\r\n")));
    QCOMPARE(ReadSetting(SettingsKeys::YandexDomain), QStringLiteral("яндекс.рф"));
}

void TestSettings::saveNeverWritesUrl() {
    TempConfig cfg;
    cfg.write("[Google]\nurl=custom?\n[Yandex]\nurl=ys?\n");
    // The savers write Domain and Mask, plus Region for Yandex, after the keys already in each
    // section, keep the LF ends, and leave the url key as it was.
    SaveGoogleParams(QStringLiteral("google.com"), QStringLiteral("q=%s&num=%d"));
    SaveYandexParams(QStringLiteral("yandex.by"), QStringLiteral("157"),
                     QStringLiteral("text=%s&numdoc=%d&lr=%d"));
    QCOMPARE(cfg.read(), QByteArray("[Google]\nurl=custom?\nDomain=google.com\nMask=q=%s&num=%d\n"
                                    "[Yandex]\nurl=ys?\nDomain=yandex.by\nRegion=157\n"
                                    "Mask=text=%s&numdoc=%d&lr=%d\n"));
    // The loader still takes url from the file, so a hand-set value stays in force.
    QCOMPARE(LoadGoogleParams().URL, QStringLiteral("custom?"));
    QCOMPARE(LoadYandexParams().Region, QStringLiteral("157"));
}

void TestSettings::unwritableFileStopsAtFirstKey() {
    TempConfig cfg;
    // The save must raise EIniWriteError instead of returning quietly, and the message names the
    // file by its absolute path.
    cfg.makeUnwritable();
    const TOptions options(nullptr);
    try {
        options.SaveParam();
        QFAIL("the save did not fail");
    } catch (const EIniWriteError& e) {
        QCOMPARE(e.Message(),
                 QStringLiteral("Unable to write to ") + QFileInfo(cfg.path()).absoluteFilePath());
    }
}

void TestSettings::poolMaximumRule() {
    ThreadPool pool;
    // MinWorkerThreads serves as the processor count here; the default maximum is 25 per
    // processor, for example 100 for 4.
    const int processors = pool.MinWorkerThreads();
    QCOMPARE(pool.MaxWorkerThreads(), 25 * processors);
    // A request below the minimum is ignored.
    QVERIFY(!ApplyThreadCount(pool, processors - 5));
    QCOMPARE(pool.MaxWorkerThreads(), 25 * processors);
    QVERIFY(ApplyThreadCount(pool, processors));
    // An accepted count n sets the maximum to n + 4: with 8 processors, a request of 8 gives 12.
    QCOMPARE(pool.MaxWorkerThreads(), processors + 4);

    TempConfig cfg;
    cfg.write("[General]\nThreradCount=" + QByteArray::number(processors + 6) + "\n");
    ThreadPool fresh;
    // Given a pool, TOptions applies the loaded ThreradCount while it is constructed: with 8
    // processors the file holds 14 and the maximum becomes 18.
    const TOptions options(&fresh);
    QCOMPARE(fresh.MaxWorkerThreads(), processors + 10);
}

void TestSettings::sourceNames_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("kind");
    QTest::addRow("absent: html") << QByteArray() << int(TSourceKind::Html);
    // Source is trimmed and matched regardless of case; a missing or unrecognised value falls back
    // to Html.
    QTest::addRow("any letter case") << QByteArray("Source= SerpApi \n") << int(TSourceKind::SerpApi);
    QTest::addRow("yandex-cloud") << QByteArray("Source=yandex-cloud\n") << int(TSourceKind::YandexCloud);
    // A typing error keeps the result page as the source, as before.
    QTest::addRow("unknown: html") << QByteArray("Source=serp-api\n") << int(TSourceKind::Html);
}

void TestSettings::sourceNames() {
    QFETCH(QByteArray, ini);
    QFETCH(int, kind);
    TempConfig cfg;
    cfg.write("[Yandex]\n" + ini);
    const TSourceParams p = LoadSourceParams(QStringLiteral("Yandex"));
    QCOMPARE(int(p.Source), kind);
    // When the section names only Source, the other fields keep their defaults.
    QCOMPARE(p.SearchType, QStringLiteral("SEARCH_TYPE_RU"));
    QCOMPARE(p.FirstPage, 0);
    QCOMPARE(p.PageSize, 10);
}

void TestSettings::sourceSaveWritesOnlyChanges() {
    TempConfig cfg;
    cfg.write("[Google]\nDomain=google.com\nApiKey=old\n");
    TSourceParams p = LoadSourceParams(QStringLiteral("Google"));
    // Saving what was just loaded leaves the file byte for byte as it was, so defaults are not
    // written out.
    SaveSourceParams(QStringLiteral("Google"), p);
    QCOMPARE(cfg.read(), QByteArray("[Google]\nDomain=google.com\nApiKey=old\n"));
    p.Source = TSourceKind::Xml;
    p.ApiKey = QStringLiteral("new");
    p.FirstPage = 1;
    SaveSourceParams(QStringLiteral("Google"), p);
    // Only changed fields reach the file: ApiKey is replaced in place, Source is written as
    // lower-case xml, and FirstPage is appended.
    QCOMPARE(cfg.read(), QByteArray("[Google]\nDomain=google.com\nApiKey=new\nSource=xml\nFirstPage=1\n"));
    // The loader reads back exactly what the saver wrote, so every field compares equal.
    QCOMPARE(LoadSourceParams(QStringLiteral("Google")), p);
}

void TestSettings::deviceReadAndWritten_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("device");
    QTest::addRow("absent: desktop") << QByteArray() << QStringLiteral("desktop");
    // Device is trimmed and lower-cased, and anything other than mobile reads as desktop.
    QTest::addRow("any letter case") << QByteArray("Device= Mobile \n") << QStringLiteral("mobile");
    QTest::addRow("unknown: desktop") << QByteArray("Device=tablet\n") << QStringLiteral("desktop");
}

void TestSettings::deviceReadAndWritten() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, device);
    TempConfig cfg;
    cfg.write("[Google]\n" + ini);
    TSourceParams p = LoadSourceParams(QStringLiteral("Google"));
    QCOMPARE(p.Device, device);
    // IsMobile follows the Device text.
    QCOMPARE(p.IsMobile(), device == u"mobile");
    // The other engine keeps its own choice.
    QCOMPARE(LoadSourceParams(QStringLiteral("Yandex")).Device, QStringLiteral("desktop"));
    p.Device = QStringLiteral("mobile");
    // The saved value replaces whatever the row started with.
    SaveSourceParams(QStringLiteral("Google"), p);
    QCOMPARE(LoadSourceParams(QStringLiteral("Google")).Device, QStringLiteral("mobile"));
}

void TestSettings::deferredModes_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("deferred");
    QTest::addColumn<double>("pollSeconds");
    // Deferred() depends on both Source and Mode: yandex-cloud is deferred with Mode=deferred,
    // dataforseo with Mode=standard, and serpapi never is. PollInterval is PollSeconds, fractions
    // allowed, or 10 when the key is absent.
    QTest::addRow("yandex-cloud without a mode") << QByteArray("Source=yandex-cloud\n") << false << 10.0;
    QTest::addRow("yandex-cloud deferred, any case")
        << QByteArray("Source=yandex-cloud\nMode= Deferred \nPollSeconds=0.25\n") << true << 0.25;
    QTest::addRow("yandex-cloud sync") << QByteArray("Source=yandex-cloud\nMode=sync\n") << false << 10.0;
    // Each source has its own word: the other's is no deferred mode.
    QTest::addRow("yandex-cloud standard")
        << QByteArray("Source=yandex-cloud\nMode=standard\n") << false << 10.0;
    QTest::addRow("dataforseo standard")
        << QByteArray("Source=dataforseo\nMode=standard\nPollSeconds=3\n") << true << 3.0;
    QTest::addRow("dataforseo deferred") << QByteArray("Source=dataforseo\nMode=deferred\n") << false << 10.0;
    QTest::addRow("serpapi has no deferred mode")
        << QByteArray("Source=serpapi\nMode=deferred\n") << false << 10.0;
    // A bad interval does not cancel deferred mode; only the interval falls back to 10, and a zero
    // interval does the same.
    QTest::addRow("poll interval not a number")
        << QByteArray("Source=dataforseo\nMode=standard\nPollSeconds=soon\n") << true << 10.0;
    QTest::addRow("poll interval zero")
        << QByteArray("Source=dataforseo\nMode=standard\nPollSeconds=0\n") << true << 10.0;
}

void TestSettings::deferredModes() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, deferred);
    QFETCH(double, pollSeconds);
    TempConfig cfg;
    cfg.write("[Yandex]\n" + ini);
    const TSourceParams p = LoadSourceParams(QStringLiteral("Yandex"));
    QCOMPARE(p.Deferred(), deferred);
    QCOMPARE(p.PollInterval(), pollSeconds);
    // Fields the rows never set keep fixed defaults: a 3600 deferred timeout, priority 1 and the
    // default operation URL.
    QCOMPARE(p.DeferredTimeout, 3600);
    QCOMPARE(p.ApiPriority, 1);
    QCOMPARE(p.OperationUrl, QStringLiteral("https://operation.api.cloud.yandex.net/operations"));
}

namespace {
// These are defined at namespace scope so their addresses stay valid while the data rows pass
// pointers to them.
const TTextSetting kGoogleApiKey = SettingsKeys::InEngineSection(SettingsKeys::ApiKey, u"Google");
const TTextSetting kYandexPassword = SettingsKeys::InEngineSection(SettingsKeys::ApiPassword, u"Yandex");
} // namespace

void TestSettings::secretMakesFileOwnerOnly_data() {
    QTest::addColumn<const TTextSetting*>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ownerOnly");
    // The three secret rows expect group and others to lose access; a plain value, or a secret set
    // to empty, must leave the mode as it was.
    QTest::addRow("API key") << &kGoogleApiKey << FakeSearchApis::Key << true;
    QTest::addRow("API password") << &kYandexPassword << FakeSearchApis::Password << true;
    QTest::addRow("digest piece") << &SettingsKeys::SemanticCrcPrefix << QStringLiteral("abc_") << true;
    QTest::addRow("plain value keeps the mode")
        << &SettingsKeys::GoogleDomain << QStringLiteral("g.example") << false;
    QTest::addRow("secret cleared keeps the mode") << &kGoogleApiKey << QString() << false;
}

// An existing config.ini readable by everybody (0644) becomes owner-only when a secret is
// written into it; any other write keeps the mode it has.
void TestSettings::secretMakesFileOwnerOnly() {
    QFETCH(const TTextSetting*, setting);
    QFETCH(QString, value);
    QFETCH(bool, ownerOnly);
    TempConfig cfg;
    cfg.write("[General]\r\nThreradCount=4\r\n");
    const QFileDevice::Permissions shared =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Every row starts from 0644: the owner reads and writes, everyone else reads.
    QVERIFY(QFile::setPermissions(cfg.path(), shared));
    // The read-back proves the value landed before the mode is checked.
    WriteSetting(*setting, value);
    QCOMPARE(ReadSetting(*setting), value);
    // Owner, group and others; the "user" bits only repeat the owner's for the file's owner.
    const int mask = 0x7077;
    QCOMPARE(QFile::permissions(cfg.path()) & mask,
             (ownerOnly ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : shared) & mask);
}

void TestSettings::undecodableFileNeverRewritten_data() {
    QTest::addColumn<QByteArray>("bytes");
    // "; настройки" in windows-1251, then a section the program reads.
    QTest::addRow("windows-1251 comment")
        << QByteArray("; \xED\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8\r\n[General]\r\nThreradCount=7\r\n");
    // Without the WriteBom flag the encoder emits no byte-order mark, so nothing in the file says
    // it is UTF-16.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::addRow("UTF-16 without its mark")
        << QByteArray(utf16.encode(QStringLiteral("[General]\r\nThreradCount=7\r\n")));
    // A lone UTF-8 lead byte at the very end leaves the last character incomplete.
    QTest::addRow("UTF-8 cut off at the end") << QByteArray("[General]\r\nThreradCount=7\r\n; \xD0");
    // The NUL is appended as a char because a string literal passed to QByteArray would end at it.
    QTest::addRow("NUL byte in UTF-8") << QByteArray("[General]\r\nThreradCount=7\r\nx=a") + '\0' + "b\r\n";
}

// A file the program cannot rewrite without loss is never rewritten: every write is refused
// with the reason, the file stays byte for byte, the values stay in memory, and the start's
// log says so in a warning row.
void TestSettings::undecodableFileNeverRewritten() {
    QFETCH(QByteArray, bytes);
    TempConfig cfg;
    cfg.write(bytes);
    const QString path = QFileInfo(cfg.path()).absoluteFilePath();

    // Loading still works, so the in-memory options can change even though the file cannot be
    // rewritten.
    TOptions options(nullptr);
    options.SetFreqRequests(11);
    try {
        options.SaveParam();
        QFAIL("the save did not fail");
    } catch (const EIniWriteError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Unable to write to ") + path);
        // The message is the same as for an unwritable file; Refused() and Reason() add that the
        // write was declined and why.
        QVERIFY(e.Refused());
        QVERIFY2(e.Reason().contains(QStringLiteral("not UTF-8")), qPrintable(e.Reason()));
    }
    // Nothing was written: the file keeps its original bytes.
    QCOMPARE(cfg.read(), bytes);
    // The refused save leaves the new value in memory.
    QCOMPARE(options.FreqRequests(), 11);
    // A single-key write through WriteSetting is refused the same way and also leaves the bytes
    // alone.
    QVERIFY_THROWS_EXCEPTION(EIniWriteError,
                             WriteSetting(SettingsKeys::SemanticCrcPrefix, QStringLiteral("p")));
    QCOMPARE(cfg.read(), bytes);

    // log collects the rows LogSettingsFile emits; exactly two are expected, the second a warning.
    LogCollector log;
    LogSettingsFile();
    const QList<LogCollector::Row> rows = log.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].type, lmtWarning);
    // The warning names the path as cfg.path() gives it, followed by a colon and then the reason.
    QVERIFY2(rows[1].msg.startsWith(QStringLiteral("Settings file ") + cfg.path() + u':'),
             qPrintable(rows[1].msg));
}

// A config.ini that is a symbolic link (a dotfiles folder) stays a link: the write replaces
// the file it points to.
void TestSettings::symbolicLinkStays() {
    TempConfig cfg;
    // The real file lives in a separate temporary directory, which is removed along with its
    // contents at the end of the test.
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("real.ini"));
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\r\nThreradCount=4\r\n");
    file.close();
    // QFile::link makes cfg.path() a link pointing at real.ini.
    QVERIFY(QFile::link(real, cfg.path()));
    WriteSetting(SettingsKeys::GoogleDomain, QStringLiteral("g.example"));
    // After the write the config path is still a link, not a regular file put in its place.
    QVERIFY(QFileInfo(cfg.path()).isSymLink());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The target shows the new [Google] section appended after a blank line, in the file's CRLF
    // ends.
    QCOMPARE(file.readAll(),
             QByteArray("[General]\r\nThreradCount=4\r\n\r\n[Google]\r\nDomain=g.example\r\n"));
}

void TestSettings::regionLists_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("yandex");
    QTest::addColumn<QStringList>("google");
    // Without a file, Yandex defaults to the single region 213 and Google to one empty entry.
    QTest::newRow("defaults") << QByteArray() << QStringList{QStringLiteral("213")} << QStringList{QString()};
    // Entries split on |, are trimmed, drop empties and repeats, and keep first-seen order: " 213
    // | 2 ||213" gives 213, 2.
    QTest::newRow("lists, blanks and repeats")
        << QByteArray("[Yandex]\nRegion= 213 | 2 ||213\n[Google]\nRegion=ru|us\n")
        << QStringList{QStringLiteral("213"), QStringLiteral("2")}
        << QStringList{QStringLiteral("ru"), QStringLiteral("us")};
    // Region 0 for Yandex reads as the single empty entry.
    QTest::newRow("yandex 0 is none")
        << QByteArray("[Yandex]\nRegion=0\n") << QStringList{QString()} << QStringList{QString()};
    // A DataForSEO location name may hold commas: only "|" separates.
    QTest::newRow("dataforseo locations")
        << QByteArray("[Yandex]\nRegion=213\n[Google]\nSource=dataforseo\nRegion=ru\n"
                      "ApiLocation=Moscow,Russia|Berlin,Germany\n")
        << QStringList{QStringLiteral("213")}
        << QStringList{QStringLiteral("Moscow,Russia"), QStringLiteral("Berlin,Germany")};
}

void TestSettings::regionLists() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, yandex);
    QFETCH(QStringList, google);
    TempConfig cfg;
    cfg.write(ini);
    QCOMPARE(EngineRegions(QStringLiteral("Yandex")), yandex);
    // In the dataforseo row, Google's list comes from ApiLocation and its Region=ru is not used.
    QCOMPARE(EngineRegions(QStringLiteral("Google")), google);
    // Every row here is valid, so the checker must report nothing.
    QCOMPARE(CheckQuerySettings(), QString());
}

void TestSettings::badQuerySettingNamed_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("key");
    // A Yandex Region must be numeric and not negative unless the source is dataforseo, which
    // takes names. GeoOverlap must be a number from 0 to 1 inclusive, and a comma is accepted as
    // the decimal mark.
    QTest::newRow("region name for yandex")
        << QByteArray("[Yandex]\nRegion=213|Moscow\n") << QStringLiteral("[Yandex] Region");
    QTest::newRow("negative region") << QByteArray("[Yandex]\nRegion=-2\n")
                                     << QStringLiteral("[Yandex] Region");
    QTest::newRow("overlap above 1") << QByteArray("[Query]\nGeoOverlap=1.5\n")
                                     << QStringLiteral("[Query] GeoOverlap");
    QTest::newRow("overlap below 0") << QByteArray("[Query]\nGeoOverlap=-0.1\n")
                                     << QStringLiteral("[Query] GeoOverlap");
    QTest::newRow("overlap no number")
        << QByteArray("[Query]\nGeoOverlap=half\n") << QStringLiteral("[Query] GeoOverlap");
    // Edges that hold.
    QTest::newRow("overlap 0") << QByteArray("[Query]\nGeoOverlap=0\n") << QString();
    QTest::newRow("overlap 1 with comma") << QByteArray("[Query]\nGeoOverlap=1,0\n") << QString();
    QTest::newRow("names for dataforseo")
        << QByteArray("[Yandex]\nSource=dataforseo\nRegion=Moscow\n") << QString();
}

void TestSettings::badQuerySettingNamed() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    TempConfig cfg;
    cfg.write(ini);
    // CheckQuerySettings returns an empty string when all is well, otherwise a message that starts
    // with the offending [Section] Key.
    const QString problem = CheckQuerySettings();
    if (key.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.startsWith(key), qPrintable(problem));
}

// Runs the slots under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
