#pragma once

#include "run/Averages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

class TMemTable;

// Text encoding of the export file, setting "CsvEncoding" of section "Export".
enum class TCsvEncoding : quint8 {
    Windows1251, // "windows-1251", the default: what Russian spreadsheet installs expect
    Utf8,        // "utf-8": every character survives; a byte-order mark tells spreadsheets so
};

// The setting from the current config.ini; an absent or unknown value gives Windows1251.
TCsvEncoding CsvEncodingSetting();

// The file could not be created or written. The message names the file and the system's
// reason, ready for an error box or standard error.
class ECsvExportError final : public std::runtime_error {
public:
    explicit ECsvExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// The file name actually used for a chosen one: ".csv" is appended only when the last path
// part holds no dot at all ("out" -> "out.csv", "out." and "a.b" stay as they are).
QString CsvFileName(const QString& chosen);

// Every line of the export without line ends: the header and the rows the table's filter lets
// through (none when the table is not open), then one averages line per engine group of
// `averages` and the overall line. `yandexName` is the Yandex parser's name; its group gets the
// Yandex label, any other group the Google one. With `formulaGuard` every text cell of the rows
// and the averages labels passes through FormulaGuardedText (files/CsvFormulaGuard.h);
// numbers are never touched.
QStringList BuildCsvLines(TMemTable& mainTable, const TAverages& averages, const QString& yandexName,
                          bool formulaGuard = true);

// The lines, each followed by CR LF, in `encoding`: Windows-1251 with "?" for a character it
// cannot hold and no byte-order mark, or UTF-8 behind a byte-order mark.
QByteArray EncodeCsv(const QStringList& lines, TCsvEncoding encoding);

// Writes the lines (built with TCsvLine, files/CsvLine.h) as ExportCsv writes its own: the
// encoding setting, through a temporary file renamed over the target only when the whole file
// is written (platform/files/SafeFile.h), so a failure leaves the previous file. Every CSV file of the
// program goes out here. Returns the file name used (CsvFileName); raises ECsvExportError with
// the system's reason.
QString WriteCsvLines(const QStringList& lines, const QString& chosenFileName);

// The whole export of what the table shows, replacing what the file held. The lines are built,
// encoded and written a batch of rows at a time, so that a table of any size needs no more
// memory than one batch; the file is still whole or untouched, as with WriteCsvLines. The
// settings "CsvEncoding" and "CsvFormulaGuard" of section "Export" choose the encoding and the
// formula guard. Returns the file name used (CsvFileName). Raises ECsvExportError when the file
// cannot be written; the table is unchanged in every case.
QString ExportCsv(TMemTable& mainTable, const TAverages& averages, const QString& yandexName,
                  const QString& chosenFileName);
