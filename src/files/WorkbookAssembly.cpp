#include "files/WorkbookAssembly.h"

#include "files/ZipPackage.h"

#include <QList>
#include <QSet>

#include <string>

namespace {

// The sheet's number when `name` is a sheet part ("xl/worksheets/sheet3.xml" -> 3), else 0.
int SheetNumber(const QByteArray& name) {
    static const QByteArray prefix = "xl/worksheets/sheet";
    if (!name.startsWith(prefix) || !name.endsWith(".xml"))
        return 0;
    bool ok = false;
    const int n = name.mid(prefix.size(), name.size() - prefix.size() - 4).toInt(&ok);
    return ok ? n : 0;
}

// Where a sheet part of the library's is cut: at its empty sheet data, which our rows fill,
// and before the element that must follow <hyperlinks> in a sheet.
struct TSheetCuts {
    qsizetype data;
    qsizetype beforeMargins;
};

constexpr char kEmptySheetData[] = "<sheetData/>";

TSheetCuts CutsOf(const QByteArray& xml, const QByteArray& name) {
    const qsizetype data = xml.indexOf(kEmptySheetData);
    qsizetype margins = xml.indexOf("<printOptions");
    if (margins < 0)
        margins = xml.indexOf("<pageMargins");
    if (data < 0 || margins < data)
        throw EZipError("the sheet part " + name.toStdString() + " has cells of its own or no page margins");
    return {data, margins};
}

} // namespace

qint64 TSheetRowsPart::MemoryBytes() const {
    return rows.CompressedSize() - rows.spilledBytes + hyperlinks.CompressedSize() +
           relationships.CompressedSize();
}

void AssembleWorkbook(const QByteArray& libraryPackage, const std::vector<TSheetRowsPart>& sheets,
                      TSafeFile& file) {
    const QList<TZipMember> members = ReadZipMembers(libraryPackage);
    QSet<QByteArray> memberNames;
    for (const TZipMember& member : members)
        memberNames.insert(member.name);
    TZipWriter zip(file);
    for (const TZipMember& member : members) {
        const int n = SheetNumber(member.name);
        if (n < 1 || n > static_cast<int>(sheets.size())) {
            zip.Add(member);
            continue;
        }
        const TSheetRowsPart& part = sheets[static_cast<size_t>(n - 1)];
        const QByteArray xml = ZipMemberBytes(member);
        const TSheetCuts cuts = CutsOf(xml, member.name);
        const QByteArray head = xml.left(cuts.data) + "<sheetData>";
        const qsizetype afterData = cuts.data + qsizetype(sizeof(kEmptySheetData) - 1);
        const QByteArray middle = "</sheetData>" + xml.mid(afterData, cuts.beforeMargins - afterData);
        QList<TDeflatedPiece> pieces{DeflatePiece(head.constData(), head.size(), false), part.rows,
                                     DeflatePiece(middle.constData(), middle.size(), false)};
        if (part.HasLinks())
            pieces.append(part.hyperlinks);
        pieces.append(
            DeflatePiece(xml.constData() + cuts.beforeMargins, xml.size() - cuts.beforeMargins, true));
        zip.AddDeflated(member.name, pieces, member);
        if (part.HasLinks()) {
            // libxlsxwriter writes no relationships for a sheet without links or pictures of
            // its own, and the package's content types already cover every ".rels" part.
            const QByteArray rels = "xl/worksheets/_rels/sheet" + QByteArray::number(n) + ".xml.rels";
            if (memberNames.contains(rels))
                throw EZipError("the sheet part " + member.name.toStdString() + " has relationships");
            zip.AddDeflated(rels, {part.relationships}, member);
        }
    }
    zip.Close();
}
