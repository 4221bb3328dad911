#pragma once

#include "files/DeflateStream.h"
#include "run/ExportRows.h"

#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <string_view>
#include <vector>

class TMemTable;

// Style indexes (the workbook's cellXfs) that data cells use.
struct TSheetRowStyles {
    int failed = 0;  // a failed response code
    int link = 0;    // a cell with a link
    int header = 0;  // the header row's cells
    int average = 0; // the averages lines' cells, empty ones included
};

// The data rows of one sheet as its XML part holds them, written straight into a compressor:
// texts are inline strings (never formulas), numbers are numbers, failed codes get their
// style, web and mail addresses become links (collected for the sheet's <hyperlinks> and its
// relationships part). Written by our code rather than libxlsxwriter's cell calls for speed;
// the cells are those that the library would write for the same calls. Runs on the thread that
// owns the table.
class TSheetRowsXml final {
public:
    // `fields`: the exported columns in order; `widths`: per column, the widest content so far
    // (in characters), raised by every cell written.
    TSheetRowsXml(const TMemTable& table, const std::vector<int>& fields, TSheetRowStyles styles,
                  std::vector<double>& widths);
    Q_DISABLE_COPY_MOVE(TSheetRowsXml)

    // Writes the fields' names as sheet row 1.
    void WriteHeader(TDeflateStream& out);
    // Writes `rows` (physical table rows) as sheet rows firstRow, firstRow + 1, ... (1-based).
    void Write(const std::vector<int>& rows, int firstRow, TDeflateStream& out);
    // Writes the averages lines from sheet row `firstRow` on: the label under the first column
    // without an average, the values under theirs, the average style across the whole line.
    void WriteAverages(const QList<TExportAverageRow>& lines, int firstRow, TDeflateStream& out);

    int LinkCount() const { return links; }
    // "<hyperlinks>...</hyperlinks>" for the sheet part; empty without links.
    QByteArray HyperlinksXml() const;
    // The sheet's relationships part with one external target per link.
    QByteArray RelationshipsXml() const;

private:
    // Sets the number of the row being written.
    void StartRow(int sheetRow);
    // Each writes at `p`, where Write made room, and returns the end of what it wrote.
    // The cell reference of `column` in the row being written.
    char* Ref(char* p, size_t column) const;
    char* CellStart(char* p, size_t column, int style) const;
    char* Text(char* p, size_t column, QStringView text, int style);
    char* Number(char* p, size_t column, qint64 value, int style);
    char* Link(char* p, size_t column, const QString& url);

    const TMemTable& table;
    const std::vector<int>& fields;
    TSheetRowStyles styles;
    std::vector<double>& widths;
    std::vector<QByteArray> columnNames;
    char rowDigits[16] = {};
    std::string_view rowNumber; // of the row being written, in rowDigits
    int urlField;
    int respCodeField;
    int links = 0;
    QByteArray hyperlinks;
    QByteArray relationships;
};

// Writes `cells` as sheet row `sheetRow` (1-based), cell c in column c: a cell of the columns
// `firstNumber` to `lastNumber` that reads as a number is a number, any other an inline string
// (never a formula); an empty cell is left out.
void WriteCellRow(const QStringList& cells, int sheetRow, qsizetype firstNumber, qsizetype lastNumber,
                  TDeflateStream& out);

// Appends `text` as UTF-8 to `out`, escaped for XML element content and attribute values,
// and in Excel's way for characters XML cannot carry (_xHHHH_, a literal "_xHHHH_" guarded).
void AppendXmlText(QByteArray& out, QStringView text);
// The same at `p`, which has room for seven bytes per UTF-16 unit; returns the end.
char* PutXmlText(char* p, QStringView text);
