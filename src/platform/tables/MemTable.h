#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/tables/ChunkedVector.h"
#include "platform/tables/TextCells.h"
#include "platform/tables/TextPool.h"
#include "platform/tables/TextStore.h"

#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

enum class TFieldType : quint8 { Integer, SmallInt, String, DateTime };

struct TFieldDef {
    QString name;
    TFieldType type = TFieldType::String;
    // Longest text a String field keeps (longer texts are cut on Post); 0 = no limit.
    int size = 0;
};

// Misuse of a table (unknown field, append to a closed table, Post without Append). The
// intake handlers catch it so that a failed store never keeps a lock.
class EMemTableError final : public std::runtime_error {
public:
    explicit EMemTableError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Outcome of LoadFromLines: the lines (1-based, header = line 1) skipped for a wrong part count.
struct TLoadResult {
    QList<int> skippedLines;
    QString error;
    bool ok() const { return skippedLines.isEmpty(); }
};

// An in-memory table: named typed fields, an automatic "RecId" (1, 2, 3... in order of
// appending, restarting whenever the table is reopened), append-only rows, a filter switch
// with a per-row callback, a current row and suspension of bound views.
//
// Rows are addressed by their physical index (0-based, RecId - 1); the filter decides which of
// them are "visible", always in appending order. Values live column by column in chunks that
// never move, and texts are packed in the table's text pool, so a row costs 4 or 8 bytes a
// field beyond its texts' characters.
//
// Single-threaded: the owner thread (the GUI thread) is the only one that touches it.
class TMemTable final : public QObject {
    Q_OBJECT
public:
    // Decides for one physical row whether it is visible while the filter is on.
    using TFilterFunc = std::function<bool(const TMemTable& table, int row)>;

    explicit TMemTable(const QString& name, QObject* parent = nullptr);
    ~TMemTable() override;
    Q_DISABLE_COPY_MOVE(TMemTable)

    QString Name() const { return tableName; }

    // Schema: fields may only be added while the table is closed.
    int AddField(const QString& name, TFieldType type, int size = 0);
    int FieldCount() const { return static_cast<int>(fields.size()); }
    const TFieldDef& Field(int index) const { return fields.at(static_cast<size_t>(index)); }
    // Case-insensitive; -1 when there is no such field ("RecId" is not a field).
    int FieldIndex(const QString& name) const;
    // As FieldIndex, but raises EMemTableError for an unknown name.
    int FieldByName(const QString& name) const;

    // Opening a closed table starts it empty; closing drops every row.
    void Open();
    void Close();
    bool Active() const { return active; }

    // All rows, filter or not.
    int RecordCount() const { return rowCount; }
    static qint32 RecIdOf(int row) { return row + 1; }

    // Values of a physical row; an empty field gives a null QVariant.
    QVariant Value(int row, int field) const;
    QVariant Value(int row, const QString& name) const { return Value(row, FieldByName(name)); }
    bool IsNull(int row, int field) const;
    qint32 IntValue(int row, int field) const;
    QString TextValue(int row, int field) const;
    QDateTime DateTimeValue(int row, int field) const;

    // Long texts out of memory: from now on, the texts of `fields` (String fields) longer than
    // `minChars` characters go to `store` in batches once a few newer rows are posted, and
    // TextValue/Value read them back from it; the texts of the newest rows stay in memory until
    // then. Each row keeps the TextDigest of the `digestFields` (some of `fields`) in memory.
    // `space` (0 to 127) keeps the keys of tables that share a store apart. The store must
    // outlive the table's rows; a null store keeps every text in memory (the default). Replaces
    // the choice of an earlier call.
    void MoveTextsOut(ITextStore* store, int space, const std::vector<int>& fields,
                      const std::vector<int>& digestFields = {},
                      qsizetype minChars = TTextDigest::kHeadChars);
    // Texts of `field` (a String field) repeat from row to row (an engine name, a phrase, a tag
    // name): a text equal to one of the last few kept in that column shares its characters
    // instead of adding a copy to the pool. Reading is the same either way; texts added before
    // the call keep their own copies.
    void SetRepeatingTexts(int field);
    // Puts every text still waiting in memory into the store now.
    void SpillTexts();
    // True when the text of this row and field is kept in the store, not in memory.
    bool TextOutside(int row, int field) const;
    // The digest of a text: kept at intake for fields moved out with digests, else computed.
    TTextDigest TextDigest(int row, int field) const;

    // Edit cycle: Append starts an empty pending row, SetFieldValue fills it, Post stores it
    // (cutting over-long texts) and makes it current if it passes the filter; Cancel drops it.
    void Append();
    void SetFieldValue(int field, const QVariant& value);
    void SetFieldValue(const QString& name, const QVariant& value) {
        SetFieldValue(FieldByName(name), value);
    }
    qint32 Post();
    void Cancel();
    bool Inserting() const { return inserting; }
    // Append, set every field in field order, Post: one call. Returns the new RecId.
    qint32 AppendRecord(const QVariantList& values);

    // Filter. Switching it on evaluates every row; switching it on again while on does not
    // (call Refilter for that). The current row stays where it is if still visible, else
    // moves to the first visible row.
    void SetOnFilterRecord(TFilterFunc filter);
    void SetFiltered(bool on);
    bool Filtered() const { return filtered; }
    void Refilter();

    // The visible rows in appending order.
    int VisibleCount() const;
    int VisibleRow(int index) const;
    // Index among the visible rows, or -1.
    int VisibleIndexOf(qint32 recId) const;

    // Current row's RecId; 0 when there is none.
    qint32 CurrentRecId() const { return currentRow < 0 ? 0 : RecIdOf(currentRow); }
    // Makes the visible row with this RecId current; false (nothing changes) if there is none.
    bool Locate(qint32 recId);
    void First();

    // Suspends bound views (nestable): they catch up once the last EnableControls comes.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount > 0; }

    // Empties the table and loads delimited lines: the first names the columns (matched to
    // fields without regard to letter case; unknown names are ignored columns), every further
    // line is one row. Lines with another part count than the header are skipped and
    // reported; empty parts leave their field empty. An empty list leaves the table as it is.
    TLoadResult LoadFromLines(const QStringList& lines, QChar delimiter);

signals:
    // A row was stored; `visible` says whether it passed the filter (it is then the last
    // visible row).
    void rowPosted(qint32 recId, bool visible);
    // Around every change of the visible set other than an append (close, filter change).
    void aboutToReset();
    void resetDone();
    // The current row changed.
    void afterScroll();
    // The last EnableControls came.
    void controlsEnabled();

private:
    using THandle = TTextPool::THandle;
    // The mark of a text kept in the store, in place of its handle.
    static constexpr THandle kStoredText = TTextPool::kFirstOwnerHandle;

    // What a row keeps of a text moved out with its digest: the hash and the text's start that
    // gives its head and label (DigestSourceOf), packed.
    struct TDigestCells {
        quint64 hash = 0;
        THandle source = TTextPool::kNoText;
    };

    struct TColumn {
        TTextCells texts{kStoredText}; // String: a handle in `pool`, or kStoredText
        TChunkedVector<qint32> ints;
        TChunkedVector<QDateTime> times;
        std::vector<bool> nulls; // Integer and SmallInt only
        // Fields whose texts go out of memory: a long text waits in a slot of the pool until
        // its batch goes to the store; `digestOf` holds each row's digest when kept.
        bool outside = false;
        bool digests = false;
        TChunkedVector<TDigestCells> digestOf;
        // SetRepeatingTexts: the packed handles of the last distinct texts kept, newest at
        // `recentNext - 1`; emptied with the pool.
        bool repeating = false;
        std::array<THandle, 8> recent{};
        size_t recentNext = 0;
    };

    // The field's column once the row is known to exist (std::out_of_range if not).
    const TColumn& ColumnOf(int row, int field) const;
    void PushText(TColumn& column, const QString& text);
    TDigestCells DigestCellsOf(const QString& text);
    void RequireOpen() const;
    qint64 TextKey(int field, int row) const;
    void ForgetStoredTexts();
    qint32 Commit();
    void RebuildVisible();
    // Notes whether `row`, appended or walked in order while filtered, passed the filter.
    void NoteVisible(int row, bool shown);
    bool Passes(int row) const;
    void SetCurrent(int row);
    void ChooseCurrentAfterReset();

    QString tableName;
    std::vector<TFieldDef> fields;
    QHash<QString, int> fieldIndex; // lower-case name -> index
    std::vector<TColumn> columns;
    TTextPool pool;
    int rowCount = 0;
    bool active = false;

    bool inserting = false;
    std::vector<QVariant> pending;

    TFilterFunc onFilterRecord;
    bool filtered = false;
    // Used only while filtered: the rows that passed, in order, unless every row did so far
    // (`everyRowVisible`, the list then empty). A filter that passes every row (a table filtered
    // without a filter function, the tag table in batch mode) so lists nothing, where it would
    // hold four bytes a row in a vector that doubles.
    std::vector<int> visible;
    bool everyRowVisible = true;

    int currentRow = -1;
    int disableCount = 0;

    ITextStore* textStore = nullptr;
    int textSpace = 0;
    int spilledRows = 0; // rows [0, spilledRows) have offered their long texts to the store
    qsizetype spillMinChars = TTextDigest::kHeadChars;
};
