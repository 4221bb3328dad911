/*
 * Checks the CSV export of the result table from end to end. TFixture fills a run controller's
 * table with rows, and ApplyTabFilter narrows the table to one phrase's tab. ComputeAverages then
 * derives the per-engine and overall averages, and BuildCsvLines or ExportCsv turn the table and
 * averages into lines or into a file. Expected text is built by hand from kHeader, RowLine and
 * AvgLine, so those helpers must follow the export's column layout exactly. Further slots cover
 * encodings chosen through the fixture's config, batch writing, file naming, write failures, the
 * formula guard, a full disk and the target check run before a batch.
 */
#include "control/RunController.h"
#include "files/BriefReport.h"
#include "files/CsvExport.h"
#include "files/CsvExportTarget.h"
#include "run/Averages.h"
#include "run/TabFilter.h"
#include "support/FileSizeLimit.h"
#include "support/ResultRows.h"
#include "support/TempConfig.h"
#include "support/TestEngineParser.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <unistd.h>

namespace {

// Both names appear as the engine cell, in the averages labels and as url prefixes in
// rowsInTheGridsOrder; the Cyrillic one also exercises the encoding paths.
const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

// One result row; every count not named here is 0.
struct TRow {
    // QList<TRow> can only serve as a QTest data column if TRow has a default constructor.
    TRow() = default;
    // Every fixture list uses this five-value brace form; title and description keep their
    // defaults unless they are set afterwards.
    TRow(const QString& e, const QString& k, int code, int tc, int pc)
        : engine(e), keyword(k), respcode(code), titleChars(tc), plainChars(pc) {}

    QString engine;
    QString keyword;
    // -1 and codes of 400 and above make a row failed: it is still written, but it counts in no
    // average (see averages()).
    int respcode = 200;
    // Written to the seventh cell, title_chars, and averaged into the title value.
    int titleChars = 0;
    // Stored as the content length, while the content text itself is always "text"; written to the
    // plaintext_chars cell.
    int plainChars = 0;
    QString title = QStringLiteral("T");
    QString description;
};

// The averages line of the file layout for the two counts the rows set; with no counted row
// every cell after the label is empty.
QString AvgLine(const QString& label, const QString& titleChars, const QString& plainChars) {
    // An empty title count marks a group with no counted row, and the plain count is then ignored.
    // The line is the label plus 35 separators, the count that lines() checks on every averages
    // line.
    if (titleChars.isEmpty())
        return label + QString(35, u';');
    // The placeholders land in the seventh cell (title_chars) and the 21st (plaintext_chars), the
    // columns kHeader names there. The other counts average to 0 because fill sets them for no
    // row, and the text cells stay empty.
    return label + QStringLiteral(";;;;;;%1;0;;0;0;;0;0;;0;0;;0;0;%2;0;0;0;0;0;0;0;;;;;;;;")
                       .arg(titleChars, plainChars);
}

// A row line of the file layout: row `n` of the fixture (url "u<n>").
QString RowLine(int n, const TRow& r) {
    // %1 is used twice, as num and inside the url, matching the "u<n>" that fill stores. Text
    // values are inserted raw, so any row that needs quoting or the formula guard is spelled out
    // by hand (see the quoted row and formulaGuard).
    return QStringLiteral("%1;%2;%3;%4;u%1;%5;%6;0;%7;0;0;;0;0;;0;0;;0;0;%8;0;0;0;0;0;0;0;;;0;0;;0;0")
        .arg(QString::number(n), r.engine, QString::number(r.respcode), r.keyword, r.title,
             QString::number(r.titleChars), r.description, QString::number(r.plainChars));
}

// Thirty-five column names. Every export of a filled table starts with this line, even when the
// tab hides every row; an export of a never-filled table holds only the overall averages line.
const QString kHeader = QStringLiteral(
    "num;engine;respcode;keyword;url;title;title_chars;title_words;description;description_chars;"
    "description_words;SiteTitle;SiteTitle_chars;SiteTitle_words;sitemeta_keyword;"
    "sitemeta_keyword_chars;sitemeta_keyword_words;sitemeta_descr;sitemeta_descr_chars;"
    "sitemeta_descr_words;plaintext_chars;plaintext_words;SiteTitle_phrase;sitemeta_descr_phrase;h1_phrase;"
    "plaintext_phrase;plaintext_forms;SiteTitle_allwords;region;schema_types;price_count;cart;date_modified;"
    "html_bytes;response_ms");

// Averages labels: one line per engine group that has rows, in the groups' order, then this
// overall line last.
const QString kAllLabel = QStringLiteral("Average Values All SE");
const QString kGoogleLabel = QStringLiteral("Average Values Google");
const QString kYandexLabel = QStringLiteral("Average Values Яндекс");

// The result table of a real run controller (two test engines), filled directly.
struct TFixture : TResultTableFixture {
    // reopen() runs first, so each fill replaces whatever the table held;
    // secondExportReplacesFirst relies on this. Rows are numbered from 1 in list order, and
    // RowLine's n must use that number, not the position the row is written at.
    void fill(const QList<TRow>& rows) const {
        reopen();
        int n = 0;
        for (const TRow& r : rows) {
            ++n;
            table().AppendRecord(TResultRow()
                                     .Set(TResultField::Num, n)
                                     .Set(TResultField::Engine, r.engine)
                                     .Set(TResultField::RespCode, r.respcode)
                                     .Set(TResultField::Keyword, r.keyword)
                                     .Set(TResultField::Url, QStringLiteral("u%1").arg(n))
                                     .Set(TResultField::Title, r.title)
                                     .Set(TResultField::TitleChars, r.titleChars)
                                     .Set(TResultField::Description, r.description)
                                     .Set(TResultField::Content, QStringLiteral("text"))
                                     .Set(TResultField::ContentChars, r.plainChars));
        }
    }

    // Uses the default averages and passes kYandex exactly as the tests pass it to BuildCsvLines,
    // so the built lines and the written file describe one table. Returns the path written, which
    // fileNames compares with the chosen name.
    QString exportTo(const QString& name) const {
        return ExportCsv(table(), ComputeAverages(table()), kYandex, name);
    }
};

// A missing or unreadable file reads as "<missing>", which equals no expected content, so
// comparisons fail instead of matching an empty file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Registers TRow so that QList<TRow> can be a data column in lines_data.
Q_DECLARE_METATYPE(TRow)

class TestCsvExport : public QObject {
    Q_OBJECT
private slots:
    // Every private slot is a test function; a slot ending in _data supplies the rows for the slot
    // of the same name without that suffix.
    void averages();
    void lines_data();
    void lines();
    void rowsInTheGridsOrder();
    void exportBeforeFirstRun();
    void encodings_data();
    void encodings();
    void batchesJoinToWholeFile_data();
    void batchesJoinToWholeFile();
    void fileNames_data();
    void fileNames();
    void writeFailures_data();
    void writeFailures();
    void secondExportReplacesFirst();
    void fullDiskKeepsPreviousFile_data();
    void fullDiskKeepsPreviousFile();
    void fullDiskKeepsPreviousReport();
    void formulaGuard_data();
    void formulaGuard();
    void targetChecked_data();
    void targetChecked();

private:
    // One folder serves the whole test object, so data rows of a slot reuse the same file names,
    // and a file can survive from an earlier row (fileNames removes its target first).
    QTemporaryDir dir;
};

void TestCsvExport::averages() {
    TFixture fx;
    // Failed fetches (no status, 400 and above) count nowhere; their group still exists.
    fx.fill({{kGoogle, QStringLiteral("k"), 200, 10, 1},
             {kGoogle, QStringLiteral("k"), 200, 20, 2},
             {kGoogle, QStringLiteral("k"), 400, 90, 90},
             {kGoogle, QStringLiteral("k"), -1, 90, 90},
             {kGoogle, QStringLiteral("k"), 404, 90, 90},
             {kGoogle, QStringLiteral("k"), 503, 90, 90},
             {QStringLiteral("Bing"), QStringLiteral("k"), 500, 7, 7},
             {kYandex, QStringLiteral("k"), 301, 33, 3}});
    // Worked: Google counts only its two 200 rows, giving title (10+20)/2 = 15 and plain (1+2)/2 =
    // 1.5. Bing's only row failed, so its title has no value at all rather than 0. Яндекс's 301
    // counts, so overall is (10+20+33)/3 = 21 and (1+2+3)/3 = 2.
    const TAverages a = ComputeAverages(fx.table());

    // Groups come out as Яндекс, Google, Bing, which is not the row order; the failed Bing group
    // still gets an entry.
    QCOMPARE(a.groups.size(), 3);
    QCOMPARE(a.groups[0].engine, kYandex);
    QCOMPARE(a.groups[1].engine, kGoogle);
    QCOMPARE(a.groups[2].engine, QStringLiteral("Bing"));
    // Indexes into values: 0 is the title count and 10 the plaintext count, the two that fill
    // sets. Index 1 is set by no row, so it averages to 0 rather than to no value.
    const int title = 0;
    const int plain = 10;
    QCOMPARE(a.groups[1].values[title], 15.0);
    QCOMPARE(a.groups[1].values[plain], 1.5);
    QCOMPARE(a.groups[1].values[1], 0.0);
    QVERIFY(!a.groups[2].values[title].has_value());
    // Every counted row weighs the same, not every engine.
    QCOMPARE(a.overall.values[title], 21.0);
    QCOMPARE(a.overall.values[plain], 2.0);
    QVERIFY(a.overall.engine.isEmpty());
}

void TestCsvExport::lines_data() {
    QTest::addColumn<QList<TRow>>("rows");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("expected");

    // y2 is a 404, so it is written, but Яндекс keeps y1 as its one counted row: 20 and 200.
    // Google gives (10+30)/2 = 20 and (100+300)/2 = 200. Overall gives (10+20+30)/3 = 20 and
    // (100+200+300)/3 = 200.
    const TRow g1{kGoogle, QStringLiteral("kw one"), 200, 10, 100};
    const TRow y1{kYandex, QStringLiteral("kw one"), 200, 20, 200};
    const TRow g2{kGoogle, QStringLiteral("kw two"), 200, 30, 300};
    const TRow y2{kYandex, QStringLiteral("kw two"), 404, 99, 999};
    const QList<TRow> both{g1, y1, g2, y2};

    // The rows stand as the grid shows them: "Яндекс" before "Google", by phrase, by position.
    QTest::addRow("two engines, All tab")
        << both << QStringLiteral("All")
        << QStringList{kHeader,
                       RowLine(2, y1),
                       RowLine(4, y2),
                       RowLine(1, g1),
                       RowLine(3, g2),
                       AvgLine(kYandexLabel, QStringLiteral("20"), QStringLiteral("200")),
                       AvgLine(kGoogleLabel, QStringLiteral("20"), QStringLiteral("200")),
                       AvgLine(kAllLabel, QStringLiteral("20"), QStringLiteral("200"))};
    // Only g2 and y2 are visible. y2 failed, so the Яндекс line is written but empty, while the
    // overall line follows Google alone.
    QTest::addRow("phrase tab shows only its rows and averages")
        << both << QStringLiteral("kw two")
        << QStringList{kHeader,
                       RowLine(4, y2),
                       RowLine(3, g2),
                       AvgLine(kYandexLabel, QString(), QString()),
                       AvgLine(kGoogleLabel, QStringLiteral("30"), QStringLiteral("300")),
                       AvgLine(kAllLabel, QStringLiteral("30"), QStringLiteral("300"))};
    // The trailing space matches no phrase, so no row and no group line remain; only the header
    // and the empty overall line are left.
    QTest::addRow("phrase tab matches the caption exactly")
        << both << QStringLiteral("kw two ")
        << QStringList{kHeader, AvgLine(kAllLabel, QString(), QString())};
    // The All tab shows every row even though one phrase is itself "All", and that phrase sorts
    // before "kw one". Averages: (10+20)/2 = 15 and (100+0)/2 = 50.
    QTest::addRow("a phrase named All shows every row")
        << QList<TRow>{g1, {kGoogle, QStringLiteral("All"), 200, 20, 0}} << QStringLiteral("All")
        << QStringList{kHeader, RowLine(2, {kGoogle, QStringLiteral("All"), 200, 20, 0}), RowLine(1, g1),
                       AvgLine(kGoogleLabel, QStringLiteral("15"), QStringLiteral("50")),
                       AvgLine(kAllLabel, QStringLiteral("15"), QStringLiteral("50"))};
    // An engine without rows gets no averages line, so Яндекс is absent here.
    QTest::addRow("only Google found results")
        << QList<TRow>{g1, g2} << QStringLiteral("All")
        << QStringList{kHeader, RowLine(1, g1), RowLine(2, g2),
                       AvgLine(kGoogleLabel, QStringLiteral("20"), QStringLiteral("200")),
                       AvgLine(kAllLabel, QStringLiteral("20"), QStringLiteral("200"))};

    const TRow f1{kYandex, QStringLiteral("k"), -1, 5, 5};
    const TRow f2{kYandex, QStringLiteral("k"), 400, 5, 5};
    // Failed rows are written in full, yet their group's line is empty; the Google and overall
    // lines count g1 only.
    QTest::addRow("group whose every row failed")
        << QList<TRow>{f1, f2, g1} << QStringLiteral("All")
        << QStringList{kHeader,
                       RowLine(1, f1),
                       RowLine(2, f2),
                       RowLine(3, g1),
                       AvgLine(kYandexLabel, QString(), QString()),
                       AvgLine(kGoogleLabel, QStringLiteral("10"), QStringLiteral("100")),
                       AvgLine(kAllLabel, QStringLiteral("10"), QStringLiteral("100"))};

    const QList<TRow> halves{
        {kGoogle, QStringLiteral("k"), 200, 10, 10}, {kGoogle, QStringLiteral("k"), 200, 11, 11},
        {kYandex, QStringLiteral("k"), 200, 11, 0},  {kYandex, QStringLiteral("k"), 200, 12, 0},
        {kYandex, QStringLiteral("k"), 200, 10, 0},  {kYandex, QStringLiteral("k"), 200, 11, 0},
        {kYandex, QStringLiteral("k"), 200, 11, 0},  {kYandex, QStringLiteral("k"), 200, 9, 0}};
    QStringList halfLines{kHeader};
    // The six Яндекс rows (indexes 2 to 7) come before the two Google rows, each set in fill
    // order; RowLine gets i + 1 because fill numbers from 1.
    for (int i : {2, 3, 4, 5, 6, 7, 0, 1})
        halfLines << RowLine(i + 1, halves[i]);
    // Яндекс: title 64/6 = 10.67 -> 11; Google: 10.5 -> 10, plain 10.5 -> 10; all: 85/8 = 10.625 -> 11,
    // plain 21/8 = 2.625 -> 3.
    halfLines << AvgLine(kYandexLabel, QStringLiteral("11"), QStringLiteral("0"))
              << AvgLine(kGoogleLabel, QStringLiteral("10"), QStringLiteral("10"))
              << AvgLine(kAllLabel, QStringLiteral("11"), QStringLiteral("3"));
    QTest::addRow("averages rounded half to even (10.5)") << halves << QStringLiteral("All") << halfLines;
    // 11.5 and 1.5 round to the even numbers 12 and 2, whereas 10.5 above rounded down to 10.
    const QList<TRow> odd{{kGoogle, QStringLiteral("k"), 200, 11, 1},
                          {kGoogle, QStringLiteral("k"), 200, 12, 2}};
    QTest::addRow("averages rounded half to even (11.5, 1.5)")
        << odd << QStringLiteral("All")
        << QStringList{kHeader, RowLine(1, odd[0]), RowLine(2, odd[1]),
                       AvgLine(kGoogleLabel, QStringLiteral("12"), QStringLiteral("2")),
                       AvgLine(kAllLabel, QStringLiteral("12"), QStringLiteral("2"))};

    // Only fields with a separator, a quote or a line break are quoted; the rest stay as stored.
    TRow quoted{kGoogle, QStringLiteral("a \"b\""), 200, 1, 1};
    quoted.title = QStringLiteral("Buy; now");
    quoted.description = QStringLiteral("line one\r\nline \"two\"");
    // The keyword, title and description cells are the quoted ones; both counts of 1 still sit in
    // their columns.
    QTest::addRow("fields with separators, quotes and line breaks")
        << QList<TRow>{quoted} << QStringLiteral("All")
        << QStringList{kHeader,
                       QStringLiteral(
                           "1;Google;200;\"a \"\"b\"\"\";u1;\"Buy; now\";1;0;"
                           "\"line one\r\nline \"\"two\"\"\";0;0;;0;0;;0;0;;0;0;1;0;0;0;0;0;0;0;;;0;0;;0;0"),
                       AvgLine(kGoogleLabel, QStringLiteral("1"), QStringLiteral("1")),
                       AvgLine(kAllLabel, QStringLiteral("1"), QStringLiteral("1"))};
}

void TestCsvExport::lines() {
    QFETCH(QList<TRow>, rows);
    QFETCH(QString, tab);
    QFETCH(QStringList, expected);

    TFixture fx;
    fx.fill(rows);
    // The filter is applied before the averages are computed, so the averages cover only the tab's
    // rows (see the phrase-tab rows).
    ApplyTabFilter(fx.table(), tab);
    // Saved to show that building the lines does not move the table's current record.
    const qint32 current = fx.table().CurrentRecId();

    const QStringList got = BuildCsvLines(fx.table(), ComputeAverages(fx.table()), kYandex);
    QCOMPARE(got, expected);
    for (const QString& line : got) {
        // Every averages line, empty or not, must have exactly 35 separators.
        if (line.startsWith(u"Average Values"))
            QCOMPARE(line.count(u';'), 35);
    }
    // The walk leaves the table as the view had it.
    QCOMPARE(fx.table().CurrentRecId(), current);
    QVERIFY(!fx.table().ControlsDisabled());
}

// Rows that arrived in any order (pages finish when they finish) are written as the grid shows
// them: engine groups, then phrase, then position; grouped by page text, by sub-group first.
void TestCsvExport::rowsInTheGridsOrder() {
    TFixture fx;
    fx.reopen();
    // Appends one row at the given position. Position 3 gets a 404, which shows that failed rows
    // are sorted like the rest. The url "engine/keyword/num" identifies each row in the output.
    const auto add = [&](const QString& engine, const QString& keyword, int num, const QString& text) {
        fx.table().AppendRecord(
            TResultRow()
                .Set(TResultField::Num, num)
                .Set(TResultField::Engine, engine)
                .Set(TResultField::RespCode, num == 3 ? 404 : 200)
                .Set(TResultField::Keyword, keyword)
                .Set(TResultField::Url, QStringLiteral("%1/%2/%3").arg(engine, keyword).arg(num))
                .Set(TResultField::Content, text));
    };
    // The rows are added in an order that matches no sort key, so only the export's own ordering
    // can produce the expected lists.
    add(kGoogle, QStringLiteral("b"), 3, QStringLiteral("x"));
    add(kYandex, QStringLiteral("b"), 2, QStringLiteral("y"));
    add(kGoogle, QStringLiteral("a"), 2, QStringLiteral("y"));
    add(kYandex, QStringLiteral("b"), 1, QStringLiteral("x"));
    add(kGoogle, QStringLiteral("b"), 1, QStringLiteral("y"));
    add(kGoogle, QStringLiteral("a"), 1, QStringLiteral("x"));
    // Collects the fifth cell, the url, of each line; the header and averages lines have no '/'
    // there and are skipped. byContent goes to ComputeAverages and also changes the order of the
    // rows.
    const auto urls = [&](bool byContent) {
        QStringList out;
        for (const QString& line :
             BuildCsvLines(fx.table(), ComputeAverages(fx.table(), byContent), kYandex)) {
            const QString url = line.section(u';', 4, 4);
            if (url.contains(u'/'))
                out << url;
        }
        return out;
    };
    QCOMPARE(urls(false), (QStringList{QStringLiteral("Яндекс/b/1"), QStringLiteral("Яндекс/b/2"),
                                       QStringLiteral("Google/a/1"), QStringLiteral("Google/a/2"),
                                       QStringLiteral("Google/b/1"), QStringLiteral("Google/b/3")}));
    // Page text "x" sorts before "y" within each engine group.
    QCOMPARE(urls(true), (QStringList{QStringLiteral("Яндекс/b/1"), QStringLiteral("Яндекс/b/2"),
                                      QStringLiteral("Google/a/1"), QStringLiteral("Google/b/3"),
                                      QStringLiteral("Google/a/2"), QStringLiteral("Google/b/1")}));
    // One phrase's tab alike.
    ApplyTabFilter(fx.table(), QStringLiteral("b"));
    // On phrase b's tab the Google a rows drop out, and the remaining rows keep their order.
    QCOMPARE(urls(false), (QStringList{QStringLiteral("Яндекс/b/1"), QStringLiteral("Яндекс/b/2"),
                                       QStringLiteral("Google/b/1"), QStringLiteral("Google/b/3")}));
}

void TestCsvExport::exportBeforeFirstRun() {
    TFixture fx;
    // The fixture was never filled, so the table is not active.
    QVERIFY(!fx.table().Active());
    const QString path = fx.exportTo(dir.filePath(QStringLiteral("empty.csv")));
    // Not even the header is written: the file holds only the empty overall averages line and its
    // CR LF, with no byte-order mark.
    QCOMPARE(ReadAll(path), QByteArray("Average Values All SE" + QByteArray(35, ';') + "\r\n"));
}

void TestCsvExport::encodings_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("expectedRow");

    // "Яндекс" fits Windows-1251; "é", "€" fits; "ü" does not; an emoji is one character.
    QTest::addRow("default is windows-1251")
        << QByteArray()
        << QByteArray("1;\xDF\xED\xE4\xE5\xEA\xF1;200;k;u1;\xC0\xE1\x88?"
                      "? x;1;0;;0;0;;0;0;;0;0;;0;0;1;0;0;0;0;0;0;0;;;0;0;;0;0");
    // An encoding name the export does not know gives the same bytes as no setting at all.
    QTest::addRow("unknown value falls back to windows-1251")
        << QByteArray("[Export]\r\nCsvEncoding=latin-9\r\n")
        << QByteArray("1;\xDF\xED\xE4\xE5\xEA\xF1;200;k;u1;\xC0\xE1\x88?? "
                      "x;1;0;;0;0;;0;0;;0;0;;0;0;1;0;0;0;0;0;0;0;;;0;0;;0;0");
    // UTF-8 keeps every character. encodings() also expects a byte-order mark in front, which this
    // row leaves out.
    QTest::addRow("utf-8")
        << QByteArray("[Export]\r\nCsvEncoding=UTF-8\r\n")
        << (QStringLiteral("1;Яндекс;200;k;u1;Аб€ü😀 x;1;0;;0;0;;0;0;;0;0;;0;0;1;0;0;0;0;0;0;0;;;0;0;;0;0"))
               .toUtf8();
}

void TestCsvExport::encodings() {
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, expectedRow);

    TFixture fx;
    fx.config.write(config);
    TRow row{kYandex, QStringLiteral("k"), 200, 1, 1};
    row.title = QStringLiteral("Аб€ü😀 x");
    fx.fill({row});
    const QByteArray bytes = ReadAll(fx.exportTo(dir.filePath(QStringLiteral("enc.csv"))));

    // Only the UTF-8 row spells the name this way; the "latin-9" row does not contain it.
    const bool utf8 = config.contains("UTF-8");
    const QByteArray bom("\xEF\xBB\xBF");
    QCOMPARE(bytes.startsWith(bom), utf8);
    const QList<QByteArray> lines = bytes.mid(utf8 ? bom.size() : 0).split('\n');
    QCOMPARE(lines.size(), 5); // header, row, two averages lines, and nothing after the last CR LF
    QVERIFY(lines.last().isEmpty());
    // Each of the four lines ends in CR, so every line, the last included, ends in CR LF.
    for (const QByteArray& line : lines.first(4))
        QVERIFY(line.endsWith('\r'));
    // chopped(1) removes the CR before the row bytes are compared.
    QCOMPARE(lines[1].chopped(1), expectedRow);
    // The Яндекс averages label is encoded too: UTF-8 in one case, single-byte Windows-1251 in the
    // other.
    const QByteArray label =
        utf8 ? kYandexLabel.toUtf8() : QByteArray("Average Values \xDF\xED\xE4\xE5\xEA\xF1");
    QVERIFY(lines[2].startsWith(QByteArray(label + ';')));
}

void TestCsvExport::batchesJoinToWholeFile_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("tab");

    // Lower-case spelling; batchesJoinToWholeFile tests for exactly this text.
    const QByteArray utf8("[Export]\r\nCsvEncoding=utf-8\r\n");
    const QByteArray unguarded("[Export]\r\nCsvFormulaGuard=0\r\n");
    // Row counts of 0 and 1 cover the smallest files. 999 and 1000 sit at the thousand-line batch
    // boundary, and 2500 spans several batches. The k1 tab keeps the 1250 odd-numbered rows.
    QTest::addRow("windows-1251, header only") << QByteArray() << 0 << QStringLiteral("All");
    QTest::addRow("windows-1251, one row") << QByteArray() << 1 << QStringLiteral("All");
    QTest::addRow("windows-1251, batch boundary") << QByteArray() << 1000 << QStringLiteral("All");
    QTest::addRow("utf-8, batch boundary") << utf8 << 999 << QStringLiteral("All");
    QTest::addRow("utf-8, several batches") << utf8 << 2500 << QStringLiteral("All");
    QTest::addRow("utf-8, several batches, phrase tab") << utf8 << 2500 << QStringLiteral("k1");
    QTest::addRow("windows-1251, several batches, no guard") << unguarded << 2500 << QStringLiteral("All");
}

// The file written batch by batch holds exactly the bytes of its lines written at once: one
// byte-order mark (UTF-8 only), every line behind CR LF, the formula guard as set. The expected
// bytes come from Qt's own encoders, not from the export's.
void TestCsvExport::batchesJoinToWholeFile() {
    QFETCH(QByteArray, config);
    QFETCH(int, rows);
    QFETCH(QString, tab);

    TFixture fx;
    fx.config.write(config);
    QList<TRow> many;
    for (int i = 0; i < rows; ++i) {
        // Every third row is Яндекс, and the keyword is k0 or k1 by parity. Each title starts with
        // '=', and every fifth description starts with '-' and also needs quoting for its ';' and
        // quotes.
        TRow row{i % 3 == 0 ? kYandex : kGoogle, QStringLiteral("k%1").arg(i % 2), 200, i % 70, i};
        row.title = QStringLiteral("=SUM(A%1) Яндекс €").arg(i);
        row.description = i % 5 == 0 ? QStringLiteral("-строка; \"%1\"").arg(i) : QString();
        many << row;
    }
    fx.fill(many);
    ApplyTabFilter(fx.table(), tab);
    const bool utf8 = config.contains("utf-8");
    const bool guard = !config.contains("CsvFormulaGuard=0");

    const QStringList lines = BuildCsvLines(fx.table(), ComputeAverages(fx.table()), kYandex, guard);
    // Worked: 2500 rows on the k1 tab give 1 header + 1250 rows + 3 averages lines = 1254. 0 rows
    // give the header and the overall line only. 1 row (i = 0, Яндекс) gives one group line plus
    // the overall line.
    QCOMPARE(lines.size(), 1 + (tab == u"All" ? rows : rows / 2) + (rows == 0 ? 1 : rows == 1 ? 2 : 3));
    // With the guard on, every title gains the apostrophe; with no rows there is nothing to guard.
    QCOMPARE(lines.filter(QStringLiteral("'=SUM(")).isEmpty(), !guard || rows == 0);
    const QString text = lines.join(u"\r\n") + u"\r\n";
    // hasError confirms that Windows-1251 holds every character of the lines (Cyrillic and €), so
    // the comparison never rests on replaced characters.
    QStringEncoder cp1251("windows-1251");
    const QByteArray expected = utf8 ? "\xEF\xBB\xBF" + text.toUtf8() : QByteArray(cp1251.encode(text));
    QVERIFY(!cp1251.hasError());

    const QByteArray written = ReadAll(fx.exportTo(dir.filePath(QStringLiteral("batches.csv"))));
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
    // EncodeCsv must give the same bytes as the written file, including the mark and the line
    // ends.
    QCOMPARE(EncodeCsv(lines, utf8 ? TCsvEncoding::Utf8 : TCsvEncoding::Windows1251), expected);
}

void TestCsvExport::fileNames_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");

    // Only a file name with no dot at all gets .csv. A dot in the folder part does not count,
    // while a leading or trailing dot in the name does.
    QTest::addRow("no dot gets .csv") << QStringLiteral("out") << QStringLiteral("out.csv");
    QTest::addRow("ending in a dot stays") << QStringLiteral("out.") << QStringLiteral("out.");
    QTest::addRow("other extension stays") << QStringLiteral("out.txt") << QStringLiteral("out.txt");
    QTest::addRow("hidden name stays") << QStringLiteral(".out") << QStringLiteral(".out");
    QTest::addRow("dot only in the folder") << QStringLiteral("sub.d/out") << QStringLiteral("sub.d/out.csv");
}

void TestCsvExport::fileNames() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);

    TFixture fx;
    // sub.d must exist for the dot-in-folder row to be written.
    QDir(dir.path()).mkpath(QStringLiteral("sub.d"));
    const QString base = dir.path() + u'/';
    // The shared folder may still hold this name from an earlier row; removing it means the read
    // below sees this export's file.
    QFile::remove(base + written);
    QCOMPARE(fx.exportTo(base + chosen), base + written);
    // The unfilled table writes only the overall averages line, and its label is these 21 bytes.
    QCOMPARE(ReadAll(base + written).left(21), QByteArray("Average Values All SE"));
    // When .csv was appended, nothing may be created under the bare chosen name.
    if (chosen != written)
        QVERIFY(!QFile::exists(base + chosen));
}

void TestCsvExport::writeFailures_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    // Each reason is the system's error text, matched as a substring; "directory" covers the
    // wording for a folder standing at the file name.
    QTest::addRow("folder is missing")
        << QStringLiteral("missing/out.csv") << QStringLiteral("No such file or directory");
    QTest::addRow("folder is a file")
        << QStringLiteral("plain.txt/out.csv") << QStringLiteral("Not a directory");
    QTest::addRow("a folder stands at the name")
        << QStringLiteral("taken.csv") << QStringLiteral("directory");
    if (geteuid() != 0) // root writes anywhere, whatever the permission bits say
        QTest::addRow("folder not writable")
            << QStringLiteral("locked/out.csv") << QStringLiteral("Permission denied");
}

void TestCsvExport::writeFailures() {
    QFETCH(QString, target);
    QFETCH(QString, reason);

    // The setup repeats for every data row: mkpath succeeds when the folder exists, and opening
    // plain.txt for writing just empties it.
    QDir d(dir.path());
    {
        QFile plain(d.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    d.mkpath(QStringLiteral("taken.csv"));
    d.mkpath(QStringLiteral("locked"));
    // The owner may read and enter locked but cannot create files in it.
    QFile::setPermissions(d.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);

    TFixture fx;
    fx.fill({{kGoogle, QStringLiteral("k"), 200, 1, 1}});
    const QString path = d.filePath(target);
    // exportTo must throw ECsvExportError; returning normally fails the row.
    try {
        fx.exportTo(path);
        QFAIL("the export did not fail");
    } catch (const ECsvExportError& e) {
        QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
    }
    // The failed export leaves the table's one row in place.
    QCOMPARE(fx.table().RecordCount(), 1);
    // Gives owner write permission on locked back at the end of the row.
    QFile::setPermissions(d.filePath(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestCsvExport::secondExportReplacesFirst() {
    TFixture fx;
    const QString path = dir.filePath(QStringLiteral("twice.csv"));
    QList<TRow> many;
    for (int i = 0; i < 50; ++i)
        many << TRow{kGoogle, QStringLiteral("k"), 200, i, i};
    fx.fill(many);
    fx.exportTo(path);
    // Fifty rows make the first file larger than 2000 bytes, far longer than the second.
    QVERIFY(ReadAll(path).size() > 2000);

    // fill reopens the table, so the second export describes only this one Яндекс row.
    fx.fill({{kYandex, QStringLiteral("k"), 200, 4, 2}});
    fx.exportTo(path);
    QStringDecoder cp1251("windows-1251");
    const QString text = cp1251.decode(ReadAll(path));
    // The exact match shows the second file fully replaced the first, with no tail of the longer
    // file left behind.
    QCOMPARE(text, kHeader + u"\r\n" + RowLine(1, {kYandex, QStringLiteral("k"), 200, 4, 2}) + u"\r\n" +
                       AvgLine(kYandexLabel, QStringLiteral("4"), QStringLiteral("2")) + u"\r\n" +
                       AvgLine(kAllLabel, QStringLiteral("4"), QStringLiteral("2")) + u"\r\n");
}

void TestCsvExport::fullDiskKeepsPreviousFile_data() {
    QTest::addColumn<bool>("lines"); // WriteCsvLines (the comparison's way) instead of ExportCsv
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("limit"); // the largest file the disk takes
    // A file smaller than one batch fails at its only write; a longer one after whole batches
    // went out, part of it already in the temporary file.
    QTest::addRow("export of the table") << false << 100 << qint64(2048);
    QTest::addRow("lines of another export") << true << 100 << qint64(2048);
    QTest::addRow("export of the table, mid-stream") << false << 2500 << qint64(100000);
    QTest::addRow("lines of another export, mid-stream") << true << 2500 << qint64(100000);
}

// The disk fills up while the export is written (a file-size limit stands in for it, failing
// the write as ENOSPC would): the export fails with the system's reason, the previous file stays
// byte for byte and no temporary file is left.
void TestCsvExport::fullDiskKeepsPreviousFile() {
    QFETCH(bool, lines);
    QFETCH(int, rows);
    QFETCH(qint64, limit);
    TFixture fx;
    QList<TRow> many;
    for (int i = 0; i < rows; ++i)
        many << TRow{kGoogle, QStringLiteral("k"), 200, i, i};
    fx.fill(many);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("full.csv"));
    {
        QFile previous(path);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous;file\r\n");
    }
    // Built once, the lines feed both the size checks and, in the lines rows, WriteCsvLines.
    const QStringList csv = BuildCsvLines(fx.table(), ComputeAverages(fx.table()), kYandex);
    // The first batch (a thousand lines) fits under the limit when the file is longer than one.
    const qsizetype size = csv.join(QString()).size() + 2 * csv.size();
    // The whole file must exceed the limit, or the write would succeed.
    QVERIFY(size > limit);
    // For the mid-stream rows the first thousand lines and their CR LFs must fit, so the failure
    // comes after a whole batch has been written.
    if (rows > 1000)
        QVERIFY(csv.mid(0, 1000).join(QString()).size() + 2000 < limit);
    QString message;
    {
        // The limit object lives only for this block, around the single write.
        const TFileSizeLimit sizeLimit(limit);
        try {
            if (lines)
                WriteCsvLines(csv, path);
            else
                fx.exportTo(path);
        } catch (const ECsvExportError& e) {
            // A failed write must throw ECsvExportError; the message is checked after the block.
            message = e.Message();
        }
    }
    QVERIFY2(message.contains(path), qPrintable(message));
    // The message must end with the system's text for EFBIG, the error a write beyond the
    // process's file-size limit gets.
    QVERIFY2(message.endsWith(qt_error_string(EFBIG)), qPrintable(message));
    QCOMPARE(ReadAll(path), QByteArray("previous;file\r\n"));
    // Hidden files are listed too, so a leftover temporary file of any name fails the comparison.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("full.csv")});
}

// The HTML report on a full disk, as the CSV files: the system's reason (not "Unknown error"), the
// previous report byte for byte and no temporary file left.
void TestCsvExport::fullDiskKeepsPreviousReport() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.html"));
    {
        QFile previous(path);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("<p>previous</p>");
    }
    // Four thousand copies of an eleven-character paragraph give 44000 characters plus the frame,
    // well over the 12 * 1024 = 12288-byte limit below in any encoding.
    const QString html = QStringLiteral("<html><body>") + QStringLiteral("<p>слон</p>").repeated(4000) +
                         QStringLiteral("</body></html>");
    QString message;
    {
        const TFileSizeLimit sizeLimit(12 * 1024);
        try {
            // The report writer signals failure with EReportError, not with the CSV exception.
            WriteReportHtml(html, path);
        } catch (const EReportError& e) {
            message = e.Message();
        }
    }
    QVERIFY2(message.contains(path) && message.endsWith(qt_error_string(EFBIG)), qPrintable(message));
    QCOMPARE(ReadAll(path), QByteArray("<p>previous</p>"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("report.html")});
}

void TestCsvExport::formulaGuard_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");

    // Both configs choose UTF-8, so any text is written unchanged apart from the guard and
    // quoting, and formulaGuard can decode it after the mark.
    const QByteArray on("[Export]\r\nCsvEncoding=utf-8\r\n");
    const QByteArray off("[Export]\r\nCsvEncoding=utf-8\r\nCsvFormulaGuard=0\r\n");
    // The text contains quotes, so the guarded cell is also quoted, with each inner quote doubled.
    QTest::addRow("link formula") << on << QStringLiteral("=HYPERLINK(\"http://evil.example/x\",\"Click\")")
                                  << QStringLiteral(
                                         "\"'=HYPERLINK(\"\"http://evil.example/x\"\",\"\"Click\"\")\"");
    // A leading '@', '+', '-' or tab each gets the apostrophe, just as '=' does.
    QTest::addRow("at sign") << on << QStringLiteral("@SUM(A1:A9)") << QStringLiteral("'@SUM(A1:A9)");
    QTest::addRow("plus") << on << QStringLiteral("+7 495 000") << QStringLiteral("'+7 495 000");
    QTest::addRow("minus") << on << QStringLiteral("-1") << QStringLiteral("'-1");
    QTest::addRow("tab") << on << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
    // A carriage return is a line break, so this guarded cell is quoted as well.
    QTest::addRow("carriage return") << on << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
    // Only the first character decides: a sign later in the text, or after a leading space, leaves
    // the cell as it is.
    QTest::addRow("sign inside") << on << QStringLiteral("a=b-c") << QStringLiteral("a=b-c");
    QTest::addRow("space first") << on << QStringLiteral(" =1") << QStringLiteral(" =1");
    QTest::addRow("Cyrillic") << on << QStringLiteral("купить слона") << QStringLiteral("купить слона");
    // Empty text stays an empty cell, with no apostrophe.
    QTest::addRow("empty") << on << QString() << QString();
    QTest::addRow("guard off") << off << QStringLiteral("=1+1") << QStringLiteral("=1+1");
    // With the guard off the cell keeps its '=' but is still quoted for its quotes and separator.
    QTest::addRow("guard off, quoting kept")
        << off << QStringLiteral("=\"a\";1") << QStringLiteral("\"=\"\"a\"\";1\"");
}

// The text stands in the phrase, the snippet title and the description; the numbers of the row
// (a response code of -1 among them) and the averages line come out as before.
void TestCsvExport::formulaGuard() {
    QFETCH(QByteArray, config);
    QFETCH(QString, text);
    QFETCH(QString, cell);

    TFixture fx;
    fx.config.write(config);
    // Response code -1 makes the row failed, so the Google and overall lines are empty, yet the
    // counts 3 and 4 are still written in the row.
    TRow row{kGoogle, text, -1, 3, 4};
    row.title = text;
    row.description = text;
    fx.fill({row});
    // Both configs choose UTF-8, so the file must start with the three-byte mark, which mid(3)
    // skips before decoding.
    const QByteArray bytes = ReadAll(fx.exportTo(dir.filePath(QStringLiteral("guard.csv"))));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The same cell fills the keyword, title and description positions.
    const QString expected =
        kHeader + QStringLiteral("\r\n") +
        QStringLiteral("1;Google;-1;%1;u1;%1;3;0;%1;0;0;;0;0;;0;0;;0;0;4;0;0;0;0;0;0;0;;;0;0;;0;0\r\n")
            .arg(cell) +
        AvgLine(kGoogleLabel, QString(), QString()) + QStringLiteral("\r\n") +
        AvgLine(kAllLabel, QString(), QString()) + QStringLiteral("\r\n");
    QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
}

void TestCsvExport::targetChecked_data() {
    QTest::addColumn<QString>("name");  // under the test's folder unless absolute
    QTest::addColumn<QString>("error"); // empty: the check passes
    // Names that do not exist yet, or that hold a plain file, pass the check.
    QTest::addRow("new file") << QStringLiteral("new") << QString();
    QTest::addRow("existing file") << QStringLiteral("existing.csv") << QString();
    // A folder at the name, a /proc path where no file can be created and a name ending in '/'
    // each fail with the given part of the message.
    QTest::addRow("folder at the name")
        << QStringLiteral("folder.csv") << QStringLiteral("Cannot write the file");
    QTest::addRow("nothing can be made there")
        << QStringLiteral("/proc/pk-check.csv")
        << QStringLiteral("Cannot write the file \"/proc/pk-check.csv\"");
    QTest::addRow("names no file") << QStringLiteral("sub/") << QStringLiteral("names no file");
}

// The check before a batch run: it raises what the export would, and leaves the folder as it
// found it (no new file, an existing one byte for byte).
void TestCsvExport::targetChecked() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    QTemporaryDir folder;
    // Each data row gets a fresh folder holding folder.csv and sub as folders and existing.csv
    // with known content.
    QDir(folder.path()).mkdir(QStringLiteral("folder.csv"));
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    QFile existing(folder.filePath(QStringLiteral("existing.csv")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old;content\r\n");
    existing.close();
    // A snapshot of the entries, compared after the check to show that nothing was created or
    // removed.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Only the /proc row is absolute; every other name resolves under the fresh folder.
    const QString target = name.startsWith(u'/') ? name : folder.filePath(name);
    QString message;
    // A passing check throws nothing and leaves message empty.
    try {
        CheckCsvExportTarget(target);
    } catch (const ECsvExportError& e) {
        message = e.Message();
    }
    if (error.isEmpty())
        QVERIFY2(message.isEmpty(), qPrintable(message));
    else
        QVERIFY2(message.contains(error), qPrintable(message));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(ReadAll(existing.fileName()), QByteArray("old;content\r\n"));
    // The check must not leave a file under /proc either.
    QVERIFY(!QFile::exists(QStringLiteral("/proc/pk-check.csv")));
}

// Runs the slots with a QCoreApplication and no GUI; the moc include adds the meta-object code for
// the Q_OBJECT class defined here.
QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csv_export.moc"
