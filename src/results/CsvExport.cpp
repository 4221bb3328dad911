#include "results/CsvExport.h"

#include "platform/MemTable.h"
#include "platform/SafeFile.h"
#include "results/CsvFormulaGuard.h"
#include "results/CsvLine.h"
#include "results/ExportRows.h"
#include "settings/Settings.h"

#include <QStringDecoder>

#include <array>
#include <vector>

namespace {

QString RowLine(const TMemTable& table, int row, const std::vector<int>& fields, bool formulaGuard) {
    TCsvLine line(formulaGuard);
    for (const int field : fields) {
        if (table.Field(field).type == TFieldType::String)
            line.Text(table.TextValue(row, field));
        else if (table.IsNull(row, field))
            line.Empty();
        else
            line.Number(table.IntValue(row, field));
    }
    return line.Line();
}

// One cell per column, each followed by ";": the label in the first column when it has no
// average, the rounded averages under their columns, every other cell empty.
QString AverageLine(const std::vector<int>& fields, const TExportAverageRow& averages, bool formulaGuard) {
    TCsvLine line(formulaGuard);
    bool first = true;
    for (const int field : fields) {
        const int averaged = AveragedIndexOf(static_cast<TResultField>(field));
        if (averaged < 0) {
            if (first)
                line.Text(averages.label);
            else
                line.Empty();
        } else if (const auto& value = averages.values[static_cast<size_t>(averaged)]) {
            line.Value(QString::number(*value));
        } else {
            line.Empty();
        }
        first = false;
    }
    line.Empty(); // the ";" after the last cell
    return line.Line();
}

// Unicode -> Windows-1251 for every UTF-16 code unit ("?" where the code page has no byte),
// taken from the codec so that it matches the decoding of pages. Our own table rather than the
// encoder, which writes 0x1A instead of "?" for what it lacks; a flat one, since the export
// looks up every character of every row.
const std::array<char, 0x10000>& Cp1251Table() {
    static const std::array<char, 0x10000> table = [] {
        std::array<char, 0x10000> map;
        map.fill('?');
        QStringDecoder decoder("windows-1251");
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const QString text = decoder.decode(QByteArrayView(&c, 1));
            if (text.size() == 1 && text[0] != QChar::ReplacementCharacter)
                map[text[0].unicode()] = c;
        }
        return map;
    }();
    return table;
}

// Writes `text` in Windows-1251 at `out`, at most one byte per code unit; returns the end.
char* ToCp1251(QStringView text, char* out) {
    const std::array<char, 0x10000>& table = Cp1251Table();
    const qsizetype n = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = units[i];
        // A character outside the basic plane is two code units but one "?".
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]))
            ++i;
        *out++ = table[unit];
    }
    return out;
}

} // namespace

TCsvEncoding CsvEncodingSetting() {
    const QString value = ReadSetting(SettingsKeys::CsvEncoding).trimmed();
    if (value.compare(u"utf-8", Qt::CaseInsensitive) == 0 || value.compare(u"utf8", Qt::CaseInsensitive) == 0)
        return TCsvEncoding::Utf8;
    return TCsvEncoding::Windows1251;
}

QString CsvFileName(const QString& chosen) {
    const qsizetype slash = chosen.lastIndexOf(u'/');
    const QStringView lastPart = QStringView(chosen).mid(slash + 1);
    return lastPart.contains(u'.') ? chosen : chosen + u".csv";
}

QStringList BuildCsvLines(TMemTable& mainTable, const TAverages& averages, const QString& yandexName,
                          bool formulaGuard) {
    const std::vector<int> fields = ExportedFields(mainTable);
    QStringList lines;
    if (mainTable.Active()) {
        const TTableWalkGuard guard(mainTable);
        TCsvLine header(formulaGuard);
        for (const int field : fields)
            header.Text(mainTable.Field(field).name);
        lines.append(header.Line());
        const int count = mainTable.VisibleCount();
        lines.reserve(count + averages.groups.size() + 2);
        for (int i = 0; i < count; ++i)
            lines.append(RowLine(mainTable, mainTable.VisibleRow(i), fields, formulaGuard));
    }
    for (const TExportAverageRow& averagesRow : ExportAverageRows(averages, yandexName))
        lines.append(AverageLine(fields, averagesRow, formulaGuard));
    return lines;
}

QByteArray EncodeCsv(const QStringList& lines, TCsvEncoding encoding) {
    if (encoding == TCsvEncoding::Utf8) {
        QString text;
        for (const QString& line : lines)
            text += line + u"\r\n";
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    }
    // One byte at most per code unit, so the whole file fits what is reserved here.
    qsizetype units = 0;
    for (const QString& line : lines)
        units += line.size() + 2;
    QByteArray bytes(units, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : lines) {
        out = ToCp1251(line, out);
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QString ExportCsv(TMemTable& mainTable, const TAverages& averages, const QString& yandexName,
                  const QString& chosenFileName) {
    if (chosenFileName.isEmpty() || chosenFileName.endsWith(u'/'))
        throw ECsvExportError(
            QStringLiteral("Cannot write the export: \"%1\" names no file").arg(chosenFileName));
    return WriteCsvLines(BuildCsvLines(mainTable, averages, yandexName, CsvFormulaGuardSetting()),
                         chosenFileName);
}

QString WriteCsvLines(const QStringList& lines, const QString& chosenFileName) {
    if (chosenFileName.isEmpty() || chosenFileName.endsWith(u'/'))
        throw ECsvExportError(
            QStringLiteral("Cannot write the export: \"%1\" names no file").arg(chosenFileName));
    const QString fileName = CsvFileName(chosenFileName);
    const QByteArray bytes = EncodeCsv(lines, CsvEncodingSetting());

    // Written beside the target and renamed over it on success, so a failed export (a full disk
    // included) leaves the previous file whole.
    if (const QString reason = WriteFileSafely(fileName, bytes); !reason.isEmpty())
        throw ECsvExportError(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, reason));
    return fileName;
}
