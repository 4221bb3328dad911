#include "results/CsvExport.h"

#include "platform/IniFile.h"
#include "platform/MemTable.h"
#include "settings/ConfigFile.h"

#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <vector>

namespace {

// Suspends the views bound to the table and keeps its current row for the walk.
class TTableWalkGuard final {
public:
    explicit TTableWalkGuard(TMemTable& t) : table(t), currentRecId(t.CurrentRecId()) {
        table.DisableControls();
    }
    ~TTableWalkGuard() {
        if (currentRecId != 0 && table.CurrentRecId() != currentRecId)
            table.Locate(currentRecId);
        table.EnableControls();
    }
    Q_DISABLE_COPY_MOVE(TTableWalkGuard)

private:
    TMemTable& table;
    qint32 currentRecId;
};

// The columns of the file: every field of the result table except the page text.
std::vector<int> ExportedFields(const TMemTable& table) {
    const int plaintext = table.FieldIndex(QStringLiteral("plaintext"));
    std::vector<int> result;
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (i != plaintext)
            result.push_back(i);
    }
    return result;
}

// A field that holds the separator, a quote or a line break is quoted, so that no row shifts
// or splits; every other field goes out exactly as stored.
QString CsvField(const QString& text) {
    const bool needsQuotes =
        text.contains(u';') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString RowLine(const TMemTable& table, int row, const std::vector<int>& fields) {
    QStringList cells;
    cells.reserve(static_cast<qsizetype>(fields.size()));
    for (const int field : fields) {
        if (table.Field(field).type == TFieldType::String)
            cells.append(CsvField(table.TextValue(row, field)));
        else if (table.IsNull(row, field))
            cells.append(QString());
        else
            cells.append(QString::number(table.IntValue(row, field)));
    }
    return cells.join(u';');
}

// Nearest whole number, a half going to the even neighbour (10.5 -> 10, 11.5 -> 12).
qint64 RoundHalfToEven(double value) {
    const double lower = std::floor(value);
    const double rest = value - lower;
    double rounded = lower;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0.0))
        rounded = lower + 1.0;
    return static_cast<qint64>(rounded);
}

// One cell per column, each followed by ";": the label in place of the first column without
// an average, the rounded averages under their columns, every other cell empty.
QString AverageLine(const TMemTable& table, const std::vector<int>& fields, const TAverageLine& averages,
                    const QString& label) {
    QHash<QString, int> averaged;
    for (int i = 0; i < kAveragedFieldCount; ++i)
        averaged.insert(AveragedFields()[static_cast<size_t>(i)].toLower(), i);

    QString line;
    for (const int field : fields) {
        const auto it = averaged.constFind(table.Field(field).name.toLower());
        if (it == averaged.constEnd()) {
            if (line.isEmpty())
                line = label;
        } else if (const auto& value = averages.values[static_cast<size_t>(it.value())]) {
            line += QString::number(RoundHalfToEven(*value));
        }
        line += u';';
    }
    return line;
}

// Unicode -> Windows-1251, taken from the codec so that it matches the decoding of pages.
// Our own table rather than the encoder, which writes 0x1A instead of "?" for what it lacks.
const QHash<char16_t, char>& Cp1251Table() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> map;
        QStringDecoder decoder("windows-1251");
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const QString text = decoder.decode(QByteArrayView(&c, 1));
            if (text.size() == 1 && text[0] != QChar::ReplacementCharacter)
                map.insert(text[0].unicode(), c);
        }
        return map;
    }();
    return table;
}

QByteArray ToCp1251(const QString& text) {
    const QHash<char16_t, char>& table = Cp1251Table();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            out.append(static_cast<char>(unit));
            continue;
        }
        // A character outside the basic plane is two code units but one "?".
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(table.value(unit, '?'));
    }
    return out;
}

} // namespace

TCsvEncoding CsvEncodingSetting() {
    const QString value = TIniFile(ConfigFilePath())
                              .ReadString(QStringLiteral("Export"), QStringLiteral("CsvEncoding"),
                                          QStringLiteral("windows-1251"))
                              .trimmed();
    if (value.compare(u"utf-8", Qt::CaseInsensitive) == 0 || value.compare(u"utf8", Qt::CaseInsensitive) == 0)
        return TCsvEncoding::Utf8;
    return TCsvEncoding::Windows1251;
}

QString CsvFileName(const QString& chosen) {
    const qsizetype slash = chosen.lastIndexOf(u'/');
    const QStringView lastPart = QStringView(chosen).mid(slash + 1);
    return lastPart.contains(u'.') ? chosen : chosen + u".csv";
}

QStringList BuildCsvLines(TMemTable& dxmdtMain, const TAverages& averages, const QString& yandexName) {
    const std::vector<int> fields = ExportedFields(dxmdtMain);
    QStringList lines;
    if (dxmdtMain.Active()) {
        const TTableWalkGuard guard(dxmdtMain);
        QStringList header;
        for (const int field : fields)
            header.append(dxmdtMain.Field(field).name);
        lines.append(header.join(u';'));
        const int count = dxmdtMain.VisibleCount();
        lines.reserve(count + averages.groups.size() + 2);
        for (int i = 0; i < count; ++i)
            lines.append(RowLine(dxmdtMain, dxmdtMain.VisibleRow(i), fields));
    }
    for (const TAverageLine& group : averages.groups) {
        const QString label = group.engine == yandexName ? QStringLiteral("Average Values Яндекс")
                                                         : QStringLiteral("Average Values Google");
        lines.append(AverageLine(dxmdtMain, fields, group, label));
    }
    lines.append(AverageLine(dxmdtMain, fields, averages.overall, QStringLiteral("Average Values All SE")));
    return lines;
}

QByteArray EncodeCsv(const QStringList& lines, TCsvEncoding encoding) {
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n";
    if (encoding == TCsvEncoding::Utf8)
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    return ToCp1251(text);
}

QString ExportCsv(TMemTable& dxmdtMain, const TAverages& averages, const QString& yandexName,
                  const QString& chosenFileName) {
    if (chosenFileName.isEmpty() || chosenFileName.endsWith(u'/'))
        throw ECsvExportError(
            QStringLiteral("Cannot write the export: \"%1\" names no file").arg(chosenFileName));
    const QString fileName = CsvFileName(chosenFileName);
    const QByteArray bytes = EncodeCsv(BuildCsvLines(dxmdtMain, averages, yandexName), CsvEncodingSetting());

    const auto fail = [&fileName](const QString& reason) {
        return ECsvExportError(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, reason));
    };
    // Written beside the target and renamed over it on success, so a failed export leaves the
    // previous file whole; a folder that only allows writing the file itself is written directly.
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        throw fail(file.errorString());
    if (!file.commit())
        throw fail(file.errorString());
    return fileName;
}
