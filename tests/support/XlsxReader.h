#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A small reader of the parts of an .xlsx file that the export tests look at. It unpacks the
// package's XML with the system's `unzip -p` (installed by ./pk) and reads it with
// QXmlStreamReader; it knows shared and inline strings (with Excel's "_xHHHH_" escapes), links,
// panes, autofilter, column widths and the bold and fill of cell styles.
struct TXlsxCell {
    QString type; // the "t" attribute: "" (number), "s", "inlineStr", "str", "b", "e"
    QString text; // the number as written, or the string (shared strings resolved)
    bool formula = false;
    bool bold = false;
    QString fill; // fill colour as written ("FFE7E9F2"), empty for none
};

struct TXlsxSheet {
    QString name;
    QHash<QString, TXlsxCell> cells; // by reference, "A1"
    QHash<QString, QString> links;   // cell reference -> link target
    QString frozenTopLeft;           // topLeftCell of a frozen pane, empty when none
    QString autoFilter;              // its range, "A1:V5"
    QList<double> columnWidths;      // of the columns A, B, ... as set
    int rowCount = 0;                // the last row that holds a cell

    // The cells of one row (1-based) from column A to the last one given, "" where empty.
    QStringList Row(int row, int columns) const;
    const TXlsxCell Cell(int row, int column) const;
};

// Every sheet in workbook order; an empty list when the file cannot be read.
QList<TXlsxSheet> ReadXlsx(const QString& path, QString* error = nullptr);

// "A", "B", ..., "Z", "AA" for the 0-based column.
QString XlsxColumnName(int column);
