#include "support/XlsxReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

QByteArray Member(const QString& path, const QString& member, bool* ok) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    const bool done =
        unzip.waitForFinished(30000) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
    if (ok)
        *ok = done;
    return done ? unzip.readAllStandardOutput() : QByteArray();
}

// A string as Excel reads it: "_xHHHH_" stands for the UTF-16 unit HHHH (how characters
// that XML cannot hold are written).
QString ExcelUnescaped(const QString& text) {
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + QStringView(text).mid(from);
}

// The text of an <si> or <is> element: all its <t> pieces.
QString StringItem(QXmlStreamReader& xml) {
    const QString end = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            text += ExcelUnescaped(xml.readElementText());
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

QStringList SharedStrings(const QByteArray& bytes) {
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(StringItem(xml));
    }
    return strings;
}

struct TStyle {
    bool bold = false;
    QString fill;
};

QList<TStyle> Styles(const QByteArray& bytes) {
    QList<bool> fonts;
    QStringList fills;
    QList<TStyle> styles;
    QXmlStreamReader xml(bytes);
    QString section;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView n = xml.name();
            if (n == u"fonts" || n == u"fills" || n == u"cellXfs" || n == u"cellStyleXfs")
                section = n.toString();
            else if (section == u"fonts" && n == u"font")
                fonts.append(false);
            else if (section == u"fonts" && n == u"b" && !fonts.isEmpty())
                fonts.last() = true;
            else if (section == u"fills" && n == u"fill")
                fills.append(QString());
            else if (section == u"fills" && n == u"fgColor" && !fills.isEmpty())
                fills.last() = xml.attributes().value(QLatin1String("rgb")).toString();
            else if (section == u"cellXfs" && n == u"xf") {
                const int font = xml.attributes().value(QLatin1String("fontId")).toInt();
                const int fill = xml.attributes().value(QLatin1String("fillId")).toInt();
                styles.append({fonts.value(font), fills.value(fill)});
            }
        } else if (xml.isEndElement() && xml.name() == section) {
            section.clear();
        }
    }
    return styles;
}

int RowOf(const QString& ref) {
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    return ref.mid(i).toInt();
}

QHash<QString, QString> Relationships(const QByteArray& bytes) {
    QHash<QString, QString> targets;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship")
            targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                           xml.attributes().value(QLatin1String("Target")).toString());
    }
    return targets;
}

void ReadSheet(TXlsxSheet& sheet, const QByteArray& bytes, const QStringList& shared,
               const QList<TStyle>& styles, const QHash<QString, QString>& rels) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView n = xml.name();
        if (n == u"pane" && xml.attributes().value(QLatin1String("state")) == u"frozen") {
            sheet.frozenTopLeft = xml.attributes().value(QLatin1String("topLeftCell")).toString();
        } else if (n == u"autoFilter") {
            sheet.autoFilter = xml.attributes().value(QLatin1String("ref")).toString();
        } else if (n == u"col") {
            const int min = xml.attributes().value(QLatin1String("min")).toInt();
            const int max = xml.attributes().value(QLatin1String("max")).toInt();
            for (int c = min; c <= max; ++c) {
                while (sheet.columnWidths.size() < c)
                    sheet.columnWidths.append(0);
                sheet.columnWidths[c - 1] = xml.attributes().value(QLatin1String("width")).toDouble();
            }
        } else if (n == u"hyperlink") {
            const QString id =
                xml.attributes()
                    .value(
                        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                        QStringLiteral("id"))
                    .toString();
            sheet.links.insert(xml.attributes().value(QLatin1String("ref")).toString(), rels.value(id));
        } else if (n == u"c") {
            const QString ref = xml.attributes().value(QLatin1String("r")).toString();
            TXlsxCell cell;
            cell.type = xml.attributes().value(QLatin1String("t")).toString();
            const TStyle style = styles.value(xml.attributes().value(QLatin1String("s")).toInt());
            cell.bold = style.bold;
            cell.fill = style.fill;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"c")
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"f") {
                    cell.formula = true;
                } else if (xml.name() == u"v") {
                    const QString v = xml.readElementText();
                    cell.text = cell.type == u"s" ? shared.value(v.toInt()) : v;
                } else if (xml.name() == u"is") {
                    cell.text = StringItem(xml);
                }
            }
            sheet.rowCount = qMax(sheet.rowCount, RowOf(ref));
            sheet.cells.insert(ref, cell);
        }
    }
}

} // namespace

QString XlsxColumnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

const TXlsxCell TXlsxSheet::Cell(int row, int column) const {
    return cells.value(XlsxColumnName(column) + QString::number(row));
}

QStringList TXlsxSheet::Row(int row, int columns) const {
    QStringList values;
    for (int c = 0; c < columns; ++c)
        values.append(Cell(row, c).text);
    return values;
}

QList<TXlsxSheet> ReadXlsx(const QString& path, QString* error) {
    bool ok = false;
    const QByteArray workbook = Member(path, QStringLiteral("xl/workbook.xml"), &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("no xl/workbook.xml in %1").arg(path);
        return {};
    }
    const QStringList shared = SharedStrings(Member(path, QStringLiteral("xl/sharedStrings.xml"), nullptr));
    const QList<TStyle> styles = Styles(Member(path, QStringLiteral("xl/styles.xml"), nullptr));

    QList<TXlsxSheet> sheets;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet") {
            TXlsxSheet sheet;
            sheet.name = xml.attributes().value(QLatin1String("name")).toString();
            sheets.append(sheet);
        }
    }
    // The writer names the parts sheet1.xml, sheet2.xml, ... in workbook order.
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QString part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        const QHash<QString, QString> rels = Relationships(
            Member(path, QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(i + 1), nullptr));
        ReadSheet(sheets[i], Member(path, part, nullptr), shared, styles, rels);
    }
    return sheets;
}
