#pragma once

#include "files/DeflateStream.h"
#include "platform/files/SafeFile.h"

#include <QByteArray>

#include <vector>

// What our own code writes of one sheet: the XML of its data rows and of its links, compressed,
// so that a workbook of many sheets holds each sheet's links in a fraction of their size.
struct TSheetRowsPart {
    TDeflatedPiece rows;          // all its <row> elements, a piece that is not the last
    TDeflatedPiece hyperlinks;    // "<hyperlinks>...</hyperlinks>", not the last; empty without links
    TDeflatedPiece relationships; // the sheet's whole relationships part, used when it has links

    bool HasLinks() const { return hyperlinks.size > 0; }
    // The compressed bytes this part keeps in memory (not in a temporary file).
    qint64 MemoryBytes() const;
};

// Writes the final package to `file`. `libraryPackage` is the workbook that libxlsxwriter wrote:
// every part but the sheets goes over as the library compressed it; the sheet parts
// (xl/worksheets/sheetN.xml, N in workbook order, each without cells of the library's) get the
// rows of `sheets[N - 1]` as their sheet data and the links before their page margins, and a
// relationships part each when they have links. Sheets after the last of `sheets` go over as
// they are.
// Raises EZipError (a package in a form we do not expect, or the file cannot be written).
void AssembleWorkbook(const QByteArray& libraryPackage, const std::vector<TSheetRowsPart>& sheets,
                      TSafeFile& file);
