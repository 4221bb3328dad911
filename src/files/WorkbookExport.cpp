#include "files/WorkbookExport.h"

#include "advice/BriefTables.h"
#include "advice/TermsTables.h"
#include "files/FeaturesCsv.h"
#include "files/SheetRowsXml.h"
#include "files/WorkbookAssembly.h"
#include "files/ZipPackage.h"
#include "platform/files/SafeFile.h"
#include "platform/tables/MemTable.h"
#include "run/ExportRows.h"
#include "run/ResultColours.h"
#include "run/TabFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(WorkbookExport)
};

constexpr int kSheetNameMax = 31;
// Column widths in characters: fitted to the longest cell, within these bounds.
constexpr double kMinColumnWidth = 6;
constexpr double kMaxColumnWidth = 60;

EWorkbookExportError Failure(const QString& fileName, const QString& reason) {
    return EWorkbookExportError(TText::tr("Cannot write the file \"%1\": %2").arg(fileName, reason));
}

struct TFormats {
    lxw_format* header;
    lxw_format* average;
    TSheetRowStyles data; // those two, the failed code's and the link's, as indexes into the styles
};

TFormats MakeFormats(lxw_workbook* workbook) {
    TFormats f{};
    f.header = workbook_add_format(workbook);
    format_set_bold(f.header);
    f.average = workbook_add_format(workbook);
    format_set_bold(f.average);
    format_set_bg_color(f.average, kFooterColour);
    lxw_format* failed = workbook_add_format(workbook);
    format_set_bg_color(failed, kFailedCellColour);
    // Our rows name these styles by index, so the library must write them whether or not one
    // of its own cells uses them; asking for the index does that.
    f.data.failed = lxw_format_get_xf_index(failed);
    f.data.link = lxw_format_get_xf_index(workbook_get_default_url_format(workbook));
    f.data.header = lxw_format_get_xf_index(f.header);
    f.data.average = lxw_format_get_xf_index(f.average);
    return f;
}

// What libxlsxwriter writes of a sheet whose rows our code wrote: its name, and for a tab's
// sheet its frozen header, its filter and its column widths. The library's sheets are made only
// once every table has been read (AddFramedSheet), so that a caller done with its tables can free
// them first: ten thousand library sheets take some 4.5 KB each.
struct TSheetFrame {
    QString name;
    bool tab = false;
    bool active = false;
    lxw_row_t filterRows = 0; // the data rows under the header that the filter covers
    std::vector<double> widths;
};

// Writes one tab's sheet rows (the header, the data rows, the averages lines) into `part`, which
// AssembleWorkbook puts into the sheet's part later, and returns the frame its library sheet
// gets. Cells of the library's would stay in its memory until the workbook closes, some 15 KB a
// sheet. The rows' compressed bytes beyond `memoryBound` go to `spillFile`.
TSheetFrame WriteTabRows(const TMemTable& table, const TSheetRowStyles& styles, const std::vector<int>& rows,
                         const QList<TExportAverageRow>& averages, TSheetRowsPart& part, qint64 memoryBound,
                         const std::shared_ptr<QTemporaryFile>& spillFile) {
    const std::vector<int> fields = ExportedFields(table);
    TSheetFrame frame;
    frame.tab = true;
    frame.filterRows = static_cast<lxw_row_t>(rows.size());
    frame.widths.assign(fields.size(), 0);
    TDeflateStream stream(memoryBound, spillFile);
    TSheetRowsXml xml(table, fields, styles, frame.widths);
    xml.WriteHeader(stream);
    xml.Write(rows, 2, stream);
    xml.WriteAverages(averages, int(rows.size()) + 2, stream);
    part.rows = stream.Finish(false);
    if (xml.LinkCount() > 0) {
        const QByteArray links = xml.HyperlinksXml();
        part.hyperlinks = DeflatePiece(links.constData(), links.size(), false);
        const QByteArray relationships = xml.RelationshipsXml();
        part.relationships = DeflatePiece(relationships.constData(), relationships.size(), true);
    }
    return frame;
}

// Adds the library's sheet of `frame` to the workbook; returns the first libxlsxwriter error.
lxw_error AddFramedSheet(lxw_workbook* workbook, const TSheetFrame& frame) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, frame.name.toUtf8().constData());
    if (!sheet)
        return LXW_ERROR_SHEETNAME_ALREADY_USED;
    if (frame.active)
        worksheet_activate(sheet);
    if (!frame.tab)
        return LXW_NO_ERROR;
    // The filter range covers the header and the data rows, not the averages under them.
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_error error =
        worksheet_autofilter(sheet, 0, 0, frame.filterRows, static_cast<lxw_col_t>(frame.widths.size() - 1));
    for (size_t c = 0; c < frame.widths.size() && error == LXW_NO_ERROR; ++c) {
        const double width = std::clamp(frame.widths[c] + 2.0, kMinColumnWidth, kMaxColumnWidth);
        error =
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
    }
    return error;
}

// The sheet of the phrase clusters: small, so libxlsxwriter writes every cell itself.
lxw_error WriteClusterSheet(lxw_worksheet* sheet, const TFormats& formats, const QList<TClusterRow>& rows) {
    lxw_error error = LXW_NO_ERROR;
    const auto check = [&error](lxw_error result) {
        if (error == LXW_NO_ERROR)
            error = result;
    };
    const QStringList names = ClusterColumnNames();
    std::vector<double> widths(size_t(names.size()), 0);
    for (const TClusterRow& r : rows) {
        widths[1] = std::max(widths[1], double(r.head.size()));
        widths[2] = std::max(widths[2], double(r.keyword.size()));
    }
    for (qsizetype c = 0; c < names.size(); ++c) {
        const double width = std::clamp(std::max(widths[size_t(c)], double(names[c].size())) + 2.0,
                                        kMinColumnWidth, kMaxColumnWidth);
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr));
    }
    worksheet_freeze_panes(sheet, 1, 0);
    check(worksheet_autofilter(sheet, 0, 0, lxw_row_t(rows.size()), lxw_col_t(names.size() - 1)));
    for (qsizetype c = 0; c < names.size(); ++c)
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), names[c].toUtf8().constData(), formats.header));
    // Texts are string cells, never formulas, whatever they start with.
    const auto text = [&](lxw_row_t r, lxw_col_t c, const QString& t) {
        if (!t.isEmpty())
            check(worksheet_write_string(sheet, r, c, t.toUtf8().constData(), nullptr));
    };
    lxw_row_t r = 0;
    for (const TClusterRow& row : rows) {
        ++r;
        check(worksheet_write_number(sheet, r, 0, row.cluster, nullptr));
        text(r, 1, row.head);
        text(r, 2, row.keyword);
        check(worksheet_write_number(sheet, r, 3, row.common, nullptr));
        text(r, 4, row.engine);
        text(r, 5, row.intent);
        text(r, 6, row.commerciality);
        check(worksheet_write_number(sheet, r, 7, row.split ? 1 : 0, nullptr));
        text(r, 8, row.region);
    }
    return error;
}

// A name beside the target that no other file has, for the package the library writes and
// ours reads back.
QString TemporaryNameFor(const QString& fileName) {
    const QFileInfo info(fileName);
    for (;;) {
        const QString candidate = info.dir().filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(info.fileName(), QString::number(QRandomGenerator::global()->generate(), 16)));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

struct TWorkbookCloser {
    void operator()(lxw_workbook* workbook) const {
        if (workbook)
            workbook_close(workbook);
    }
};

} // namespace

namespace {

// The data rows of the sheets that our code fills, in workbook order, and the one memory bound
// and temporary file that their compressed bytes share: ten thousand phrase sheets of a few rows
// each would each stay under a bound of their own and together hold as much as the sheet "All".
struct TSheetParts {
    std::vector<TSheetRowsPart> parts;
    std::vector<TSheetFrame> frames; // one per part, in the same order
    std::shared_ptr<QTemporaryFile> spillFile = std::make_shared<QTemporaryFile>();
    qint64 heldBytes = 0;

    // What the next sheet's rows may keep in memory.
    qint64 Room() const { return std::max<qint64>(0, TDeflatedPiece::kMemoryBound - heldBytes); }
    void Add(TSheetRowsPart part, TSheetFrame frame) {
        heldBytes += part.MemoryBytes();
        parts.push_back(std::move(part));
        frames.push_back(std::move(frame));
    }
};

// The sheets of the program's own rows, "Brief" or "Terms": the library writes each sheet's
// frame, our code its header and data rows (WriteCellRow) as they come. A full sheet is closed and
// the rows go on in a further one, named by `nextName` like every sheet before.
class TRowsSheets final {
public:
    TRowsSheets(TSheetParts& parts, QStringList header, qsizetype firstNumber, qsizetype lastNumber,
                int maxRows, std::function<QString()> nextName)
        : parts(parts), header(std::move(header)), firstNumber(firstNumber), lastNumber(lastNumber),
          maxRows(std::max(2, maxRows)), nextName(std::move(nextName)) {}
    Q_DISABLE_COPY_MOVE(TRowsSheets)

    void Add(const QStringList& cells) {
        if (!stream || rowsInSheet >= maxRows) {
            Close();
            Open();
        }
        WriteCellRow(cells, ++rowsInSheet, firstNumber, lastNumber, *stream);
    }

    // Closes the last sheet, or writes a sheet of the header alone when no row came.
    void Finish() {
        if (!stream)
            Open();
        Close();
    }

private:
    void Open() {
        sheetName = nextName();
        stream.emplace(parts.Room(), parts.spillFile);
        // The header's cells are texts (no column of numbers starts at 0).
        WriteCellRow(header, 1, header.size(), -1, *stream);
        rowsInSheet = 1;
    }

    void Close() {
        if (!stream)
            return;
        TSheetRowsPart part;
        part.rows = stream->Finish(false);
        stream.reset();
        TSheetFrame frame;
        frame.name = sheetName;
        parts.Add(std::move(part), std::move(frame));
    }

    TSheetParts& parts;
    const QStringList header;
    const qsizetype firstNumber;
    const qsizetype lastNumber;
    const int maxRows;
    const std::function<QString()> nextName;
    std::optional<TDeflateStream> stream; // of the open sheet
    QString sheetName;                    // the open sheet's
    int rowsInSheet = 0;                  // the open sheet's, its header included
};

} // namespace

TWorkbookExtras RunWorkbookExtras(const TMemTable& mainTable, const TMemTable& tagTable,
                                  const QStringList& phrases, const QHash<QString, TMyPage>& myPages,
                                  const QSet<qint32>& leftOut, const TRunTermCounts* counts,
                                  const QList<TClusterRow>* clusters) {
    const TBriefSettings brief = BriefSettingsFromConfig(nullptr);
    const TTermsSettings terms = TermsSettingsFromConfig(nullptr);
    TWorkbookExtras extras;
    extras.clusters = clusters;
    extras.briefs = [&mainTable, &tagTable, phrases, myPages, leftOut, brief](const TBriefSink& sink) {
        ForEachRunBrief(mainTable, tagTable, phrases, myPages, leftOut, brief, false, sink);
    };
    extras.terms = [&mainTable, &tagTable, phrases, myPages, leftOut, brief, terms,
                    counts](const TTermsSink& sink) {
        ForEachRunTerms(mainTable, tagTable, phrases, myPages, leftOut, brief, terms, false, counts, sink);
    };
    return extras;
}

bool IsWorkbookFileName(const QString& fileName) {
    return fileName.endsWith(u".xlsx", Qt::CaseInsensitive);
}

QStringList WorkbookSheetNames(const QStringList& captions) {
    QStringList names;
    // Excel keeps "History" (any letter case) for itself and refuses a workbook with such a
    // sheet: it counts as taken, so a tab of that name gets a number like a repeat.
    QSet<QString> folded{QStringLiteral("History").toCaseFolded()};
    const auto taken = [&folded](const QString& name) { return folded.contains(name.toCaseFolded()); };
    for (const QString& caption : captions) {
        QString base;
        for (const QChar c : caption) {
            const bool forbidden =
                QStringView(u"[]:*?/\\").contains(c) || c.category() == QChar::Other_Control;
            base += forbidden ? u'_' : c;
        }
        while (base.startsWith(u'\''))
            base.remove(0, 1);
        base = base.left(kSheetNameMax);
        // Cutting may have split a surrogate pair or left an apostrophe or blank at the end.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
        while (base.endsWith(u'\''))
            base.chop(1);
        if (base.trimmed().isEmpty())
            base = QStringLiteral("(empty)");

        QString name = base;
        for (int n = 2; taken(name); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            QString stem = base.left(kSheetNameMax - suffix.size());
            if (!stem.isEmpty() && stem.back().isHighSurrogate())
                stem.chop(1);
            name = stem + suffix;
        }
        names.append(name);
        folded.insert(name.toCaseFolded());
    }
    return names;
}

void ExportWorkbook(TMemTable& mainTable, const QStringList& phraseTabs, const QString& activeTab,
                    const QString& yandexName, const QString& fileName, bool byContent,
                    const TWorkbookExtras& extras) {
    if (fileName.isEmpty() || fileName.endsWith(u'/'))
        throw EWorkbookExportError(TText::tr("Cannot write the export: \"%1\" names no file").arg(fileName));
    const QString temporary = TemporaryNameFor(fileName);
    {
        // The library only says "cannot create" when it fails; trying first gives the reason.
        QFile probe(temporary);
        if (!probe.open(QIODevice::WriteOnly))
            throw Failure(fileName, probe.errorString());
    }
    const auto removeTemporary = [&temporary] { QFile::remove(temporary); };

    const QStringList captions = QStringList{kAllTabCaption.toString()} + phraseTabs;
    // The sheets "Brief", "Terms" and "Clusters" come last, "Clusters" after every sheet that
    // AssembleWorkbook fills, and their names are made unique among the tabs' names like theirs
    // (a phrase called so keeps its name).
    QStringList extraSheets;
    if (extras.briefs)
        extraSheets << QStringLiteral("Brief");
    if (extras.terms)
        extraSheets << QStringLiteral("Terms");
    if (extras.features)
        extraSheets << QStringLiteral("Features");
    if (extras.queries)
        extraSheets << QStringLiteral("Queries");
    if (extras.positions)
        extraSheets << QStringLiteral("Positions");
    if (extras.visibility)
        extraSheets << QStringLiteral("Visibility");
    if (extras.clusters)
        extraSheets << QStringLiteral("Clusters");
    QStringList named = captions + extraSheets;
    const QStringList sheetNames = WorkbookSheetNames(named);
    // A sheet's name, then those of its further sheets: unique among all before them.
    const auto namesOf = [&named](const QString& base, const QString& first) {
        return [&named, base, first, used = false]() mutable {
            if (!std::exchange(used, true))
                return first;
            named.append(base);
            return WorkbookSheetNames(named).last();
        };
    };
    lxw_error error = LXW_NO_ERROR;
    // libxlsxwriter writes the workbook's structure: the workbook part with the sheet names and
    // the active sheet, the styles, the relationships and content types, the document
    // properties, and in each sheet its frame (TSheetFrame). Its packager compresses at zlib's
    // default level with no way to lower it, which made the data rows (nearly all of the file)
    // take ten times as long as the CSV export; so our code writes every sheet's rows and the
    // final package (WorkbookAssembly.h).
    TSheetParts parts;
    try {
        {
            std::optional<TTableWalkGuard> guard(std::in_place, mainTable);
            // The library keeps its own cells (the header and averages lines, the sheets "Brief",
            // "Terms" and "Clusters") in memory until it closes. Its constant-memory mode would
            // write them as they come but costs each sheet a row buffer of 128 KiB for as long as
            // the workbook is open: 1.25 GB for a run of 10,000 phrases.
            lxw_workbook_options options{};
            options.constant_memory = LXW_FALSE;
            const QByteArray path = QFile::encodeName(temporary);
            std::unique_ptr<lxw_workbook, TWorkbookCloser> workbook(
                workbook_new_opt(path.constData(), &options));
            if (!workbook)
                throw Failure(fileName, TText::tr("the workbook could not be started"));
            const TFormats formats = MakeFormats(workbook.get());
            bool activated = false;
            const std::vector<std::vector<int>> tabsRows = TabsRows(mainTable, captions);
            for (qsizetype i = 0; i < captions.size(); ++i) {
                // Each sheet in the order its tab shows its rows.
                const std::vector<int> rows =
                    InViewOrder(mainTable, tabsRows[static_cast<size_t>(i)], byContent);
                TSheetRowsPart part;
                TSheetFrame frame =
                    WriteTabRows(mainTable, formats.data, rows,
                                 ExportAverageRows(AveragesOf(mainTable, rows, byContent), yandexName), part,
                                 parts.Room(), parts.spillFile);
                frame.name = sheetNames[i];
                frame.active = !activated && captions[i] == activeTab;
                activated = activated || frame.active;
                parts.Add(std::move(part), std::move(frame));
            }
            qsizetype extra = captions.size();
            // Figures and counts are numbers; an empty "my" stays an empty cell.
            if (extras.briefs) {
                TRowsSheets sheets(parts, BriefColumnNames(), 3, 10, extras.maxSheetRows,
                                   namesOf(QStringLiteral("Brief"), sheetNames[extra++]));
                extras.briefs([&sheets](TBrief&& brief) {
                    for (const QStringList& row : BriefRowsOf(brief))
                        sheets.Add(row);
                });
                sheets.Finish();
            }
            if (extras.terms) {
                TRowsSheets sheets(parts, TermColumnNames(), 4, 13, extras.maxSheetRows,
                                   namesOf(QStringLiteral("Terms"), sheetNames[extra++]));
                extras.terms([&sheets](TTerms&& terms) {
                    for (const TTermRow& row : terms.rows)
                        sheets.Add(TermRowCells(terms, row));
                });
                sheets.Finish();
            }
            if (extras.features) {
                // Count and position are numbers.
                TRowsSheets sheets(parts, FeatureColumnNames(), 4, 5, extras.maxSheetRows,
                                   namesOf(QStringLiteral("Features"), sheetNames[extra++]));
                for (const TSerpFeature& feature : *extras.features)
                    sheets.Add(FeatureCells(feature));
                sheets.Finish();
            }
            if (extras.queries) {
                // Pages, commercial pages and the share are numbers.
                TRowsSheets sheets(parts, QueryColumnNames(), 3, 5, extras.maxSheetRows,
                                   namesOf(QStringLiteral("Queries"), sheetNames[extra++]));
                for (const TQueryRow& row : extras.queries())
                    sheets.Add(QueryRowCells(row));
                sheets.Finish();
            }
            if (extras.positions) {
                // Run, position, change and best are numbers (the date and URL between them stay texts).
                TRowsSheets sheets(parts, PositionColumnNames(), 5, 10, extras.maxSheetRows,
                                   namesOf(QStringLiteral("Positions"), sheetNames[extra++]));
                for (const TPositionRow& row : *extras.positions)
                    sheets.Add(PositionCells(row));
                sheets.Finish();
            }
            if (extras.visibility) {
                // The figures are numbers.
                TRowsSheets sheets(parts, VisibilityColumnNames(), 5, 9, extras.maxSheetRows,
                                   namesOf(QStringLiteral("Visibility"), sheetNames[extra++]));
                for (const TRunVisibility& run : *extras.visibility) {
                    for (const TDomainVisibility& domain : run.domains)
                        sheets.Add(VisibilityCells(run, domain));
                }
                sheets.Finish();
            }
            guard.reset();
            if (extras.tablesDone)
                extras.tablesDone();
            // Only now the library's sheets, in workbook order: the tables may be gone.
            for (const TSheetFrame& frame : parts.frames) {
                error = AddFramedSheet(workbook.get(), frame);
                if (error != LXW_NO_ERROR)
                    break;
            }
            if (extras.clusters && error == LXW_NO_ERROR) {
                lxw_worksheet* sheet =
                    workbook_add_worksheet(workbook.get(), sheetNames[extra++].toUtf8().constData());
                error = sheet ? WriteClusterSheet(sheet, formats, *extras.clusters)
                              : LXW_ERROR_MEMORY_MALLOC_FAILED;
            }
            const lxw_error closed = workbook_close(workbook.release());
            if (error == LXW_NO_ERROR)
                error = closed;
        }
        if (error != LXW_NO_ERROR)
            throw Failure(fileName, QString::fromUtf8(lxw_strerror(error)));
        QByteArray libraryPackage;
        {
            QFile scratch(temporary);
            if (!scratch.open(QIODevice::ReadOnly))
                throw Failure(fileName, scratch.errorString());
            libraryPackage = scratch.readAll();
        }
        removeTemporary();
        // The final package goes through a safe file of its own: every write checked, renamed
        // over the target only when whole, the system's reason on failure (a full disk).
        TSafeFile file(fileName);
        if (!file.Open())
            throw Failure(fileName, file.ErrorString());
        AssembleWorkbook(libraryPackage, parts.parts, file);
        if (!file.Commit())
            throw Failure(fileName, file.ErrorString());
    } catch (const EWorkbookExportError&) {
        removeTemporary();
        throw;
    } catch (const std::exception& e) {
        // EZipError, EDeflateError, or no memory for the rows.
        removeTemporary();
        throw Failure(fileName, QString::fromUtf8(e.what()));
    }
}
