#pragma once

#include "platform/SafeFile.h"
#include "results/DeflateStream.h"

#include <QByteArray>

#include <vector>

// What our own code writes of one sheet: the XML of its data rows, compressed, and its links.
struct TSheetRowsPart {
    TDeflatedPiece rows;      // <row> elements, a piece that is not the last
    QByteArray hyperlinks;    // "<hyperlinks>...</hyperlinks>", empty without links
    QByteArray relationships; // the sheet's relationships part, used when it has links
};

// Writes the final package to `file`. `libraryPackage` is the workbook that libxlsxwriter wrote:
// every part but the sheets goes over as the library compressed it; the sheet parts
// (xl/worksheets/sheetN.xml, N in workbook order, each holding the header row and the averages
// rows) get the data rows of `sheets[N - 1]` after their header row and the links before
// their page margins, and a relationships part each when they have links.
// Raises EZipError (a package in a form we do not expect, or the file cannot be written).
void AssembleWorkbook(const QByteArray& libraryPackage, const std::vector<TSheetRowsPart>& sheets,
                      TSafeFile& file);
