#include "files/CsvExport.h"

#include "files/CsvFormulaGuard.h"
#include "files/CsvLine.h"
#include "platform/files/SafeFile.h"
#include "platform/tables/MemTable.h"
#include "run/ExportRows.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(CsvExport)
};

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

namespace {

// Every line of the export in order, each handed to `take` as soon as it is built, so that a
// caller may write it out before the next one exists.
void ForEachCsvLine(TMemTable& mainTable, const TAverages& averages, const QString& yandexName,
                    bool formulaGuard, const std::function<void(const QString&)>& take) {
    const std::vector<int> fields = ExportedFields(mainTable);
    if (mainTable.Active()) {
        const TTableWalkGuard guard(mainTable);
        TCsvLine header(formulaGuard);
        for (const int field : fields)
            header.Text(mainTable.Field(field).name);
        take(header.Line());
        // In the grid's order; its averages tell whether it groups by page text (every engine
        // group then has sub-groups).
        const bool byContent = std::any_of(averages.groups.cbegin(), averages.groups.cend(),
                                           [](const TAverageLine& g) { return !g.subGroups.isEmpty(); });
        for (const int row : InViewOrder(mainTable, VisibleRows(mainTable), byContent))
            take(RowLine(mainTable, row, fields, formulaGuard));
    }
    for (const TExportAverageRow& averagesRow : ExportAverageRows(averages, yandexName))
        take(AverageLine(fields, averagesRow, formulaGuard));
}

// `text` in `encoding` appended to `out`, without a byte-order mark.
void AppendEncoded(QByteArray& out, QStringView text, TCsvEncoding encoding) {
    if (encoding == TCsvEncoding::Utf8) {
        out += text.toUtf8();
        return;
    }
    // One byte at most per code unit, so the text fits what is reserved here.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* const end = ToCp1251(text, out.data() + start);
    out.truncate(end - out.constData());
}

void CheckFileName(const QString& chosenFileName) {
    if (chosenFileName.isEmpty() || chosenFileName.endsWith(u'/'))
        throw ECsvExportError(TText::tr("Cannot write the export: \"%1\" names no file").arg(chosenFileName));
}

// Writes a CSV file line by line without holding it whole: lines gather in a batch that is
// encoded and appended to a temporary file beside the target once it holds kRowsPerBatch lines
// (or kBatchChars characters, for long rows); Commit() writes the rest and renames the
// temporary over the target. A failure anywhere raises ECsvExportError with the system's
// reason, and the temporary is removed, so the previous file stays whole. One object per file,
// used from the thread that builds the lines.
class TCsvFileWriter final {
public:
    TCsvFileWriter(const QString& fileName, TCsvEncoding encoding)
        : file(fileName), fileName(fileName), encoding(encoding) {
        if (!file.Open())
            Fail();
        if (encoding == TCsvEncoding::Utf8)
            bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    }
    Q_DISABLE_COPY_MOVE(TCsvFileWriter)

    void Line(const QString& line) {
        batch += line;
        batch += u"\r\n";
        if (++batchLines >= kRowsPerBatch || batch.size() >= kBatchChars)
            Flush();
    }

    void Commit() {
        Flush();
        if (!file.Commit())
            Fail();
    }

private:
    static constexpr int kRowsPerBatch = 1000;
    static constexpr qsizetype kBatchChars = qsizetype(4) << 20;

    void Flush() {
        AppendEncoded(bytes, batch, encoding);
        if (!file.Write(bytes))
            Fail();
        batch.clear();
        bytes.clear();
        batchLines = 0;
    }

    [[noreturn]] void Fail() const {
        throw ECsvExportError(
            TText::tr("Cannot write the file \"%1\": %2").arg(fileName, file.ErrorString()));
    }

    TSafeFile file;
    QString fileName;
    TCsvEncoding encoding;
    QString batch;
    int batchLines = 0;
    QByteArray bytes;
};

} // namespace

QStringList BuildCsvLines(TMemTable& mainTable, const TAverages& averages, const QString& yandexName,
                          bool formulaGuard) {
    QStringList lines;
    ForEachCsvLine(mainTable, averages, yandexName, formulaGuard,
                   [&lines](const QString& line) { lines.append(line); });
    return lines;
}

QByteArray EncodeCsv(const QStringList& lines, TCsvEncoding encoding) {
    QByteArray bytes;
    if (encoding == TCsvEncoding::Utf8)
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        AppendEncoded(bytes, line, encoding);
        bytes += "\r\n";
    }
    return bytes;
}

QString ExportCsv(TMemTable& mainTable, const TAverages& averages, const QString& yandexName,
                  const QString& chosenFileName) {
    CheckFileName(chosenFileName);
    const QString fileName = CsvFileName(chosenFileName);
    TCsvFileWriter writer(fileName, CsvEncodingSetting());
    ForEachCsvLine(mainTable, averages, yandexName, CsvFormulaGuardSetting(),
                   [&writer](const QString& line) { writer.Line(line); });
    writer.Commit();
    return fileName;
}

QString WriteCsvLines(const QStringList& lines, const QString& chosenFileName) {
    CheckFileName(chosenFileName);
    const QString fileName = CsvFileName(chosenFileName);
    TCsvFileWriter writer(fileName, CsvEncodingSetting());
    for (const QString& line : lines)
        writer.Line(line);
    writer.Commit();
    return fileName;
}
