// The workbook export: sheets, cell types, links and formats, read back from the file and
// compared with the CSV export of the same tabs.

#include "control/RunController.h"
#include "files/CsvExport.h"
#include "files/DeflateStream.h"
#include "files/WorkbookExport.h"
#include "run/Averages.h"
#include "run/ExportRows.h"
#include "run/TabFilter.h"
#include "support/FileSizeLimit.h"
#include "support/ResultRows.h"
#include "support/TempConfig.h"
#include "support/TestEngineParser.h"
#include "support/XlsxReader.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <numeric>

#include <zlib.h>

#include <cerrno>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");
constexpr int kColumns = 35;

struct TRow {
    QString engine;
    QString keyword;
    int respcode = 200;
    int titleChars = 0;
    QString title = QStringLiteral("T");
    QString url = QString();
};

struct TFixture : TResultTableFixture {
    void fill(const QList<TRow>& rows) const {
        reopen();
        int n = 0;
        for (const TRow& r : rows) {
            ++n;
            const QString url = r.url.isNull() ? QStringLiteral("https://site%1.example/page").arg(n) : r.url;
            table().AppendRecord(TResultRow()
                                     .Set(TResultField::Num, n)
                                     .Set(TResultField::Engine, r.engine)
                                     .Set(TResultField::RespCode, r.respcode)
                                     .Set(TResultField::Keyword, r.keyword)
                                     .Set(TResultField::Url, url)
                                     .Set(TResultField::Title, r.title)
                                     .Set(TResultField::TitleChars, r.titleChars)
                                     .Set(TResultField::TitleWords, n * 2)
                                     .Set(TResultField::Description, QStringLiteral("descr %1").arg(n))
                                     .Set(TResultField::DescriptionChars, 5)
                                     .Set(TResultField::DescriptionWords, 1)
                                     .Set(TResultField::SiteTitle, QStringLiteral("Site %1").arg(n))
                                     .Set(TResultField::SiteTitleChars, 7)
                                     .Set(TResultField::SiteTitleWords, 2)
                                     .Set(TResultField::MetaDescr, QStringLiteral("meta"))
                                     .Set(TResultField::MetaDescrChars, 4)
                                     .Set(TResultField::MetaDescrWords, 1)
                                     .Set(TResultField::Content, QStringLiteral("text"))
                                     .Set(TResultField::ContentChars, 100 * n)
                                     .Set(TResultField::ContentWords, 10 * n));
        }
    }
};

// The CSV lines of one tab, each split into its cells (no fixture text holds a separator).
QList<QStringList> CsvCells(TMemTable& table, const QString& tab) {
    ApplyTabFilter(table, tab);
    QList<QStringList> cells;
    for (const QString& line : BuildCsvLines(table, ComputeAverages(table), kYandex))
        cells.append(line.split(u';').mid(0, kColumns));
    ApplyTabFilter(table, QStringLiteral("All"));
    return cells;
}

bool IsTextColumn(int column) {
    // engine, keyword, url, title, description, SiteTitle, sitemeta_keyword, sitemeta_descr
    return QList<int>{1, 3, 4, 5, 8, 11, 14, 17}.contains(column);
}

} // namespace

Q_DECLARE_METATYPE(TRow)

class TestWorkbookExport : public QObject {
    Q_OBJECT
private slots:
    void sheetNames_data();
    void sheetNames();
    void sheetsHoldTheCsvOfTheirTabs();
    void textsAreNeverFormulas();
    void textsComeBackAsTheyWere_data();
    void textsComeBackAsTheyWere();
    void manyRowsComeBackWhole();
    void links_data();
    void links();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void fullDiskKeepsPreviousFile();
    void compressedRowsPastTheBoundGoToAFile();
    void tabsRowsFromOneWalk();
    void briefAndTermsSheets_data();
    void briefAndTermsSheets();

private:
    QTemporaryDir dir;
};

void TestWorkbookExport::sheetNames_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("names");

    QTest::addRow("plain and Cyrillic") << QStringList{QStringLiteral("All"), QStringLiteral("купить слона")}
                                        << QStringList{QStringLiteral("All"), QStringLiteral("купить слона")};
    QTest::addRow("forbidden characters")
        << QStringList{QStringLiteral("a[b]:c*d?e/f\\g")} << QStringList{QStringLiteral("a_b__c_d_e_f_g")};
    QTest::addRow("cut at 31 characters")
        << QStringList{QStringLiteral("0123456789012345678901234567890123456789")}
        << QStringList{QStringLiteral("0123456789012345678901234567890")};
    QTest::addRow("repeats without regard to case")
        << QStringList{QStringLiteral("All"), QStringLiteral("all"), QStringLiteral("ALL")}
        << QStringList{QStringLiteral("All"), QStringLiteral("all (2)"), QStringLiteral("ALL (3)")};
    QTest::addRow("long repeats stay within 31")
        << QStringList{QString(40, u'x'), QString(35, u'x')}
        << QStringList{QString(31, u'x'), QString(27, u'x') + QStringLiteral(" (2)")};
    QTest::addRow("empty, blank and apostrophes")
        << QStringList{QString(), QStringLiteral("  "), QStringLiteral("'quoted'")}
        << QStringList{QStringLiteral("(empty)"), QStringLiteral("(empty) (2)"), QStringLiteral("quoted")};
    // Excel keeps "History" for itself, in any letter case: it is numbered like a repeat.
    QTest::addRow("History is reserved")
        << QStringList{QStringLiteral("All"), QStringLiteral("History"), QStringLiteral("history"),
                       QStringLiteral("History of art")}
        << QStringList{QStringLiteral("All"), QStringLiteral("History (2)"), QStringLiteral("history (3)"),
                       QStringLiteral("History of art")};
}

void TestWorkbookExport::sheetNames() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, names);
    QCOMPARE(WorkbookSheetNames(captions), names);
}

void TestWorkbookExport::sheetsHoldTheCsvOfTheirTabs() {
    TFixture fx;
    const QString one = QStringLiteral("kw one");
    const QString two = QStringLiteral("kw/two");
    fx.fill({{kGoogle, one, 200, 10},
             {kYandex, one, 200, 21},
             {kGoogle, two, 404, 99},
             {kYandex, two, -1, 50},
             {kGoogle, two, 200, 30},
             {kYandex, one, 200, 22}});
    const QString path = dir.filePath(QStringLiteral("tabs.xlsx"));
    ExportWorkbook(fx.table(), {one, two}, two, kYandex, path);

    QString error;
    const QList<TXlsxSheet> sheets = ReadXlsx(path, &error);
    QVERIFY2(sheets.size() == 3, qPrintable(error));
    QCOMPARE(sheets[0].name, QStringLiteral("All"));
    QCOMPARE(sheets[1].name, one);
    QCOMPARE(sheets[2].name, QStringLiteral("kw_two"));

    const QStringList tabs{QStringLiteral("All"), one, two};
    for (int s = 0; s < sheets.size(); ++s) {
        const TXlsxSheet& sheet = sheets[s];
        const QList<QStringList> csv = CsvCells(fx.table(), tabs[s]);
        QCOMPARE(sheet.rowCount, csv.size());
        for (int r = 0; r < csv.size(); ++r)
            QCOMPARE(sheet.Row(r + 1, kColumns), csv[r]);

        // Every tab has both engines: two engine lines and the overall line under the rows.
        const int dataRows = static_cast<int>(csv.size()) - 1 - 3;
        // Header bold and frozen, autofilter over header and rows, widths fitted within bounds.
        for (int c = 0; c < kColumns; ++c)
            QVERIFY(sheet.Cell(1, c).bold);
        QCOMPARE(sheet.frozenTopLeft, QStringLiteral("A2"));
        QCOMPARE(sheet.autoFilter, QStringLiteral("A1:AI%1").arg(dataRows + 1));
        QCOMPARE(sheet.columnWidths.size(), kColumns);
        for (const double width : sheet.columnWidths)
            QVERIFY2(width >= 6 && width <= 60, qPrintable(QString::number(width)));
        QVERIFY(sheet.columnWidths[4] > sheet.columnWidths[0]); // the URLs are wider than "num"

        // Numbers are numbers, texts strings, URLs links; failed codes on the failed colour.
        for (int r = 2; r <= dataRows + 1; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const TXlsxCell cell = sheet.Cell(r, c);
                QVERIFY(!cell.formula);
                // An empty text leaves its cell empty.
                if (!cell.text.isEmpty())
                    QCOMPARE(cell.type.isEmpty(), !IsTextColumn(c));
            }
            const TXlsxCell code = sheet.Cell(r, 2);
            const bool failed = code.text == u"-1" || code.text.toInt() >= 400;
            QCOMPARE(code.fill, failed ? QStringLiteral("FFFE9A9A") : QString());
            const QString ref = QStringLiteral("E%1").arg(r);
            QCOMPARE(sheet.links.value(ref), sheet.Cell(r, 4).text);
        }
        // The averages lines: bold on the footer colour across the line, values as numbers.
        for (int r = dataRows + 2; r <= sheet.rowCount; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                QVERIFY(sheet.Cell(r, c).bold);
                QCOMPARE(sheet.Cell(r, c).fill, QStringLiteral("FFE7E9F2"));
            }
            QCOMPARE(sheet.Cell(r, 6).type, QString());
        }
    }
    // The averages of a phrase sheet are that phrase's own: Google's only counted row has 30.
    QCOMPARE(sheets[2].Row(sheets[2].rowCount - 1, 7).last(), QStringLiteral("30"));

    // Grouped by page text (every row here has "text"), each engine line gets its sub-group's.
    ExportWorkbook(fx.table(), {one, two}, two, kYandex, path, true);
    const QList<TXlsxSheet> grouped = ReadXlsx(path);
    QCOMPARE(grouped.size(), 3);
    QStringList labels;
    for (int r = 8; r <= grouped[0].rowCount; ++r)
        labels << grouped[0].Cell(r, 0).text;
    QCOMPARE(
        labels,
        (QStringList{QStringLiteral("Average Values Яндекс"), QStringLiteral("Average Values Яндекс: text"),
                     QStringLiteral("Average Values Google"), QStringLiteral("Average Values Google: text"),
                     QStringLiteral("Average Values All SE")}));
}

void TestWorkbookExport::textsAreNeverFormulas() {
    TFixture fx;
    TRow row{kGoogle, QStringLiteral("=HYPERLINK(\"http://x\")"), 200, 1};
    row.title = QStringLiteral("=1+2");
    TRow second{kYandex, QStringLiteral("+A1"), 200, 1};
    second.title = QStringLiteral("@SUM(1)");
    fx.fill({row, second});
    const QString path = dir.filePath(QStringLiteral("formulas.xlsx"));
    ExportWorkbook(fx.table(), {row.keyword, second.keyword}, QStringLiteral("All"), kYandex, path);

    const QList<TXlsxSheet> sheets = ReadXlsx(path);
    QCOMPARE(sheets.size(), 3);
    // In the grid's order: the Yandex row first.
    const TXlsxCell title = sheets[0].Cell(3, 5);
    QCOMPARE(title.text, QStringLiteral("=1+2"));
    QVERIFY(!title.formula);
    QVERIFY(!title.type.isEmpty());
    QCOMPARE(sheets[0].Cell(3, 3).text, row.keyword);
    QCOMPARE(sheets[0].Cell(2, 5).text, QStringLiteral("@SUM(1)"));
    for (const TXlsxSheet& sheet : sheets) {
        for (const TXlsxCell& cell : sheet.cells)
            QVERIFY(!cell.formula);
    }
}

void TestWorkbookExport::textsComeBackAsTheyWere_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");

    const QString markup = QStringLiteral("<b>\"A\" & 'B'</b>");
    QTest::addRow("markup and quotes") << markup << markup;
    QTest::addRow("Excel's escape written literally")
        << QStringLiteral("a_x0041_b _x12_") << QStringLiteral("a_x0041_b _x12_");
    QTest::addRow("control characters") << QStringLiteral("a\x01b\x1f") << QStringLiteral("a\x01b\x1f");
    QTest::addRow("line breaks and tabs") << QStringLiteral("a\r\nb\tc") << QStringLiteral("a\r\nb\tc");
    const QString outsideBmp = QString::fromUtf8("\xF0\x9F\x98\x80 слон");
    QTest::addRow("outside the BMP") << outsideBmp << outsideBmp;
    QTest::addRow("blanks at both ends") << QStringLiteral("\t x\t") << QStringLiteral("\t x\t");
}

void TestWorkbookExport::textsComeBackAsTheyWere() {
    QFETCH(QString, title);
    QFETCH(QString, expected);

    TFixture fx;
    TRow row{kGoogle, QStringLiteral("k"), 200, 1};
    row.title = title;
    fx.fill({row});
    const QString path = dir.filePath(QStringLiteral("texts.xlsx"));
    ExportWorkbook(fx.table(), {}, QStringLiteral("All"), kYandex, path);
    const QList<TXlsxSheet> sheets = ReadXlsx(path);
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets[0].Cell(2, 5).text, expected);
    QVERIFY(!sheets[0].Cell(2, 5).type.isEmpty());
}

void TestWorkbookExport::manyRowsComeBackWhole() {
    // Several MiB of sheet XML: compressed in many chunks, joined into one zip member.
    constexpr int kRows = 6000;
    TFixture fx;
    QList<TRow> rows;
    for (int i = 0; i < kRows; ++i) {
        TRow row{i % 2 ? kGoogle : kYandex, QStringLiteral("k%1").arg(i % 7), i % 5 ? 200 : 404, i % 90};
        row.title = QStringLiteral("title %1 ").arg(i).repeated(1 + i % 40);
        rows.append(row);
    }
    fx.fill(rows);
    const QString path = dir.filePath(QStringLiteral("many.xlsx"));
    ExportWorkbook(fx.table(), {QStringLiteral("k3")}, QStringLiteral("All"), kYandex, path);

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    QVERIFY(unzip.waitForFinished(60000));
    QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());

    const QList<TXlsxSheet> sheets = ReadXlsx(path);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].rowCount, 1 + kRows + 3);
    // The rows stand as the grid shows them: "Яндекс" (the even ones) before "Google", then by
    // phrase, then by position (the fixture's num is the row's place plus one).
    std::vector<int> order(kRows);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) {
        if (rows[a].engine != rows[b].engine)
            return rows[a].engine > rows[b].engine;
        if (rows[a].keyword != rows[b].keyword)
            return rows[a].keyword < rows[b].keyword;
        return a < b;
    });
    for (int place = 0; place < kRows; ++place) {
        const int i = order[size_t(place)];
        const int r = place + 2;
        QCOMPARE(sheets[0].Cell(r, 0).text, QString::number(i + 1));
        QCOMPARE(sheets[0].Cell(r, 5).text, rows[i].title);
        QCOMPARE(sheets[0].Cell(r, 2).fill, i % 5 ? QString() : QStringLiteral("FFFE9A9A"));
        QCOMPARE(sheets[0].links.value(QStringLiteral("E%1").arg(r)), sheets[0].Cell(r, 4).text);
    }
    // The phrase sheet holds its own rows, in the same order: Yandex's 11 and 25 first.
    QCOMPARE(sheets[1].rowCount, 1 + (kRows + 3) / 7 + 3);
    QCOMPARE(sheets[1].Cell(2, 3).text, QStringLiteral("k3"));
    QCOMPARE(sheets[1].Cell(2, 0).text, QStringLiteral("11"));
    QCOMPARE(sheets[1].Cell(3, 0).text, QStringLiteral("25"));
}

void TestWorkbookExport::links_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("linked");

    QTest::addRow("https") << QStringLiteral("https://example.com/a?b=1&c=2") << true;
    QTest::addRow("http, Cyrillic path") << QStringLiteral("http://пример.рф/страница") << true;
    QTest::addRow("Excel's escape sequence in a path")
        << QStringLiteral("https://a.example/p_x0041_q") << true;
    QTest::addRow("a lone percent sign") << QStringLiteral("https://a.example/50%off") << true;
    // 2,048 characters, but the spaces' escapes make the target longer than Excel allows.
    QTest::addRow("too long once escaped")
        << QStringLiteral("https://e.com/") + QString(2000 - 14, u'a') + QString(48, u' ') << false;
    QTest::addRow("a reference into the workbook stays text") << QStringLiteral("internal:'All'!A1") << false;
    QTest::addRow("a file stays text") << QStringLiteral("external:c:\\secret.xlsx") << false;
    QTest::addRow("javascript stays text") << QStringLiteral("javascript:alert(1)") << false;
    // The table keeps 2,048 characters of a URL, within Excel's limit of 2,079 characters.
    QTest::addRow("as long as the table keeps")
        << QStringLiteral("https://e.com/") + QString(2048 - 14, u'a') << true;
    QTest::addRow("as long, in Cyrillic")
        << QStringLiteral("https://e.com/") + QString(2048 - 14, u'я') << true;
}

void TestWorkbookExport::links() {
    QFETCH(QString, url);
    QFETCH(bool, linked);

    TFixture fx;
    TRow row{kGoogle, QStringLiteral("k"), 200, 1};
    row.url = url;
    fx.fill({row});
    const QString path = dir.filePath(QStringLiteral("links.xlsx"));
    ExportWorkbook(fx.table(), {}, QStringLiteral("All"), kYandex, path);
    const QList<TXlsxSheet> sheets = ReadXlsx(path);
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets[0].links.contains(QStringLiteral("E2")), linked);
    if (linked)
        QCOMPARE(QUrl::fromPercentEncoding(sheets[0].links.value(QStringLiteral("E2")).toUtf8()), url);
    // Linked or not, the cell shows the address as it was collected.
    QCOMPARE(sheets[0].Cell(2, 4).text, url);
    QVERIFY(!sheets[0].Cell(2, 4).type.isEmpty());
}

void TestWorkbookExport::failuresLeaveNoFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    QTest::addRow("folder is missing")
        << QStringLiteral("missing/out.xlsx") << QStringLiteral("No such file or directory");
    QTest::addRow("a folder stands at the name")
        << QStringLiteral("taken.xlsx") << QStringLiteral("directory");
}

void TestWorkbookExport::failuresLeaveNoFile() {
    QFETCH(QString, target);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    QDir d(folder.path());
    d.mkpath(QStringLiteral("taken.xlsx"));
    const QStringList before = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    TFixture fx;
    fx.fill({{kGoogle, QStringLiteral("k"), 200, 1}});
    const QString path = d.filePath(target);
    try {
        ExportWorkbook(fx.table(), {QStringLiteral("k")}, QStringLiteral("All"), kYandex, path);
        QFAIL("the export did not fail");
    } catch (const EWorkbookExportError& e) {
        QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
    }
    // No temporary file stays behind.
    QCOMPARE(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QCOMPARE(fx.table().RecordCount(), 1);
}

// The disk fills up while the package is written (a file-size limit one byte short of the
// whole workbook stands in for it, failing the write as ENOSPC would): the export fails with
// the system's reason, the previous file stays byte for byte, no temporary file is left.
void TestWorkbookExport::fullDiskKeepsPreviousFile() {
    QTemporaryDir folder;
    QDir d(folder.path());
    TFixture fx;
    QList<TRow> rows;
    for (int i = 0; i < 2000; ++i)
        rows << TRow{i % 2 ? kGoogle : kYandex, QStringLiteral("k%1").arg(i % 7), 200, i};
    fx.fill(rows);
    const QStringList tabs{QStringLiteral("k0"), QStringLiteral("k1")};
    const QString whole = d.filePath(QStringLiteral("whole.xlsx"));
    ExportWorkbook(fx.table(), tabs, QStringLiteral("All"), kYandex, whole);
    const qint64 size = QFileInfo(whole).size();
    QVERIFY(QFile::remove(whole));

    const QString path = d.filePath(QStringLiteral("full.xlsx"));
    {
        QFile previous(path);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous workbook");
    }
    QString message;
    {
        const TFileSizeLimit limit(size - 1);
        try {
            ExportWorkbook(fx.table(), tabs, QStringLiteral("All"), kYandex, path);
        } catch (const EWorkbookExportError& e) {
            message = e.Message();
        }
    }
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(message.endsWith(qt_error_string(EFBIG)), qPrintable(message));
    QFile previous(path);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("previous workbook"));
    QCOMPARE(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("full.xlsx")});
}

namespace {

// The piece's blocks, spilled ones included, inflated; "<broken>" when they do not inflate.
QByteArray Inflated(const TDeflatedPiece& piece) {
    QByteArray compressed;
    if (!piece.ForEachBlock([&compressed](const QByteArray& block) {
            compressed += block;
            return true;
        }))
        return "<unreadable>";
    if (compressed.size() != piece.CompressedSize())
        return "<short>";
    QByteArray inflated(piece.size + 1, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return "<broken>";
    z.next_in = reinterpret_cast<Bytef*>(compressed.data());
    z.avail_in = uInt(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(inflated.data());
    z.avail_out = uInt(inflated.size());
    const int result = inflate(&z, Z_FINISH);
    inflated.truncate(qsizetype(z.total_out));
    inflateEnd(&z);
    return result == Z_STREAM_END ? inflated : QByteArray("<broken>");
}

} // namespace

// A long sheet's compressed rows leave memory past the stream's bound and come back whole, in
// order, with the rows still in memory after them. A short sheet after it, whose stream has no
// room left in memory, goes to the same file at Finish, after the long one's blocks, and both
// read back whole.
void TestWorkbookExport::compressedRowsPastTheBoundGoToAFile() {
    QByteArray xml;
    quint32 seed = 7;
    while (xml.size() < 6 * TDeflateStream::kChunkBytes) {
        seed = seed * 1103515245u + 12345u; // rows that do not compress to nothing
        xml += "<row r=\"" + QByteArray::number(xml.size()) + "\"><c t=\"s\"><v>" + QByteArray::number(seed) +
               "</v></c></row>";
    }
    const auto shared = std::make_shared<QTemporaryFile>();
    TDeflatedPiece piece;
    {
        TDeflateStream stream(TDeflateStream::kChunkBytes / 4, shared);
        for (qsizetype at = 0; at < xml.size(); at += 4096) {
            stream.Buffer().append(xml.mid(at, 4096));
            stream.Pass();
        }
        piece = stream.Finish(true);
    }
    QCOMPARE(piece.spilled, shared);
    QCOMPARE(piece.spilledOffset, 0);
    QVERIFY(piece.spilledBytes > 0);
    QVERIFY(!piece.data.isEmpty());
    QCOMPARE(piece.size, xml.size());

    const QByteArray shortXml = xml.left(50000);
    TDeflatedPiece shortPiece;
    {
        TDeflateStream stream(0, shared);
        stream.Buffer() = shortXml;
        stream.Pass();
        shortPiece = stream.Finish(true);
    }
    QCOMPARE(shortPiece.spilled, shared);
    QCOMPARE(shortPiece.spilledOffset, piece.spilledBytes);
    QVERIFY(shortPiece.data.isEmpty());

    // Read back in either order: each piece finds its own stretch of the file.
    QCOMPARE(Inflated(shortPiece), shortXml);
    QCOMPARE(Inflated(piece), xml);
    QCOMPARE(piece.crc, quint32(crc32(0, reinterpret_cast<const Bytef*>(xml.constData()), uInt(xml.size()))));
}

// The rows of every sheet, found in one walk, are the rows each tab shows: a caption repeated
// or matching no phrase, "All" anywhere in the list, a phrase called "All".
void TestWorkbookExport::tabsRowsFromOneWalk() {
    TFixture fx;
    fx.fill({{kGoogle, QStringLiteral("a")},
             {kYandex, QStringLiteral("b")},
             {kGoogle, QStringLiteral("All")},
             {kYandex, QStringLiteral("a")},
             {kGoogle, QStringLiteral("a ")}});
    const QStringList captions{QStringLiteral("a"), QStringLiteral("All"),  QStringLiteral("b"),
                               QStringLiteral("a"), QStringLiteral("none"), QStringLiteral("All"),
                               QStringLiteral("a ")};
    const std::vector<std::vector<int>> rows = TabsRows(fx.table(), captions);
    QCOMPARE(rows.size(), size_t(captions.size()));
    for (qsizetype i = 0; i < captions.size(); ++i)
        QCOMPARE(rows[size_t(i)], TabRows(fx.table(), captions[i]));
    QCOMPARE(rows[0], (std::vector<int>{0, 3}));
    QCOMPARE(rows[1].size(), size_t(5));
}

namespace {

// Briefs of phrases "b1", "b2", ... with figures and verdicts that differ line by line.
QList<TBrief> SomeBriefs(int count) {
    QList<TBrief> briefs;
    for (int i = 1; i <= count; ++i) {
        TBrief& brief = briefs.emplace_back();
        brief.keyword = QStringLiteral("b%1").arg(i);
        brief.engine = i % 2 ? kYandex : kGoogle;
        brief.pages = 7;
        brief.score = i == 1 ? std::optional<int>() : 40 + i;
        for (int m = 0; m < kBriefMeasureCount; ++m) {
            TBriefLine& line = brief.lines[size_t(m)];
            line.measure = m;
            line.mine = m % 3 ? std::optional<double>(m * 1.25) : std::nullopt;
            line.figures = {7, true, 1.0 * m, 2.5, 3.75, 4.5, 10.0 + m, 5.125};
            line.verdict = m % 2 ? TVerdict::Add : TVerdict::Ok;
        }
    }
    return briefs;
}

// One phrase's terms with `count` rows, a formula-like term among them.
TTerms SomeTerms(int count) {
    TTerms terms{QStringLiteral("=phrase"), kYandex, 9, {}};
    for (int i = 0; i < count; ++i) {
        TTermRow& row = terms.rows.emplace_back();
        row.term = i == 0 ? QStringLiteral("=SUM(A1)") : QStringLiteral("term %1").arg(i);
        row.forms = {row.term, QStringLiteral("forms")};
        row.pages = i + 1;
        row.share = (i + 1) / 9.0;
        row.total = 3 * i;
        row.q1 = 0.5;
        row.median = i;
        row.q3 = i + 0.25;
        row.my = i % 2 ? std::optional<int>(i) : std::nullopt;
        row.verdict = TTermVerdict::Add;
    }
    return terms;
}

} // namespace

void TestWorkbookExport::briefAndTermsSheets_data() {
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("briefs");
    QTest::addColumn<int>("termRows");
    QTest::addColumn<QStringList>("tabs");
    // The sheets after "All" and the tabs', and the rows each holds (its header included).
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("rowCounts");

    QTest::addRow("one sheet each") << kWorkbookMaxRows << 2 << 5 << QStringList()
                                    << QStringList{QStringLiteral("Brief"), QStringLiteral("Terms")}
                                    << QList<int>{1 + 2 * (kBriefMeasureCount + 1), 1 + 5};
    QTest::addRow("nothing to write: the headers alone")
        << kWorkbookMaxRows << 0 << 0 << QStringList()
        << QStringList{QStringLiteral("Brief"), QStringLiteral("Terms")} << QList<int>{1, 1};
    // 29 brief rows in sheets of 9; 9 term rows fill one sheet exactly, and no empty one follows.
    QTest::addRow("full sheets go on in further ones")
        << 10 << 1 << 9 << QStringList()
        << QStringList{QStringLiteral("Brief"), QStringLiteral("Brief (2)"), QStringLiteral("Brief (3)"),
                       QStringLiteral("Brief (4)"), QStringLiteral("Terms")}
        << QList<int>{10, 10, 10, 3, 10};
    QTest::addRow("further names clear of the tabs'")
        << 10 << 0 << 12 << QStringList{QStringLiteral("terms (2)")}
        << QStringList{QStringLiteral("Brief"), QStringLiteral("Terms"), QStringLiteral("Terms (3)")}
        << QList<int>{1, 10, 4};
}

// The sheets "Brief" and "Terms" hold the rows of their files, figures and counts as numbers,
// texts as strings, in as many sheets as the row limit asks.
void TestWorkbookExport::briefAndTermsSheets() {
    QFETCH(int, maxRows);
    QFETCH(int, briefs);
    QFETCH(int, termRows);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, rowCounts);

    TFixture fx;
    fx.fill({{kGoogle, QStringLiteral("k"), 200, 1}});
    const QList<TBrief> briefList = SomeBriefs(briefs);
    const QList<TTerms> termList{SomeTerms(termRows)};
    TWorkbookExtras extras;
    extras.briefs = [&briefList](const TBriefSink& sink) {
        for (TBrief brief : briefList)
            sink(std::move(brief));
    };
    extras.terms = [&termList](const TTermsSink& sink) {
        for (TTerms terms : termList)
            sink(std::move(terms));
    };
    extras.maxSheetRows = maxRows;
    // A caller done with its table frees it before the package is made; the sheets are whole.
    int released = 0;
    extras.tablesDone = [&] {
        ++released;
        fx.table().Close();
    };
    const QString path = dir.filePath(QStringLiteral("extras.xlsx"));
    ExportWorkbook(fx.table(), tabs, QStringLiteral("All"), kYandex, path, false, extras);
    QCOMPARE(released, 1);

    QString error;
    const QList<TXlsxSheet> sheets = ReadXlsx(path, &error);
    QVERIFY2(sheets.size() == 1 + tabs.size() + names.size(), qPrintable(error));
    QVERIFY(sheets[0].Row(2, 8).contains(QStringLiteral("k")));
    QList<QStringList> expected[2] = {BriefRows(briefList), TermRows(termList)};
    const qsizetype numbers[2][2] = {{3, 10}, {4, 13}};
    qsizetype next[2] = {1, 1}; // the next data row of each file
    for (qsizetype s = 0; s < names.size(); ++s) {
        const TXlsxSheet& sheet = sheets[1 + tabs.size() + s];
        QCOMPARE(sheet.name, names[s]);
        QCOMPARE(sheet.rowCount, rowCounts[s]);
        const int file = names[s].startsWith(u"Brief") ? 0 : 1;
        const QList<QStringList>& rows = expected[file];
        const int columns = int(rows.first().size());
        QCOMPARE(sheet.Row(1, columns), rows.first());
        for (int r = 2; r <= sheet.rowCount; ++r) {
            const QStringList& want = rows[next[file]++];
            for (int c = 0; c < columns; ++c) {
                const TXlsxCell cell = sheet.Cell(r, c);
                const QString where = QStringLiteral("%1!%2:%3").arg(sheet.name).arg(r).arg(c + 1);
                if (want[c].isEmpty()) {
                    QVERIFY2(cell.text.isEmpty(), qPrintable(where));
                } else if (c >= numbers[file][0] && c <= numbers[file][1]) {
                    QVERIFY2(cell.type.isEmpty(), qPrintable(where));
                    QCOMPARE(cell.text.toDouble(), want[c].toDouble());
                } else {
                    QVERIFY2(!cell.type.isEmpty() && !cell.formula, qPrintable(where));
                    QCOMPARE(cell.text, want[c]);
                }
            }
        }
    }
    QCOMPARE(next[0], expected[0].size());
    QCOMPARE(next[1], expected[1].size());
}

QTEST_GUILESS_MAIN(TestWorkbookExport)
#include "test_workbook_export.moc"
