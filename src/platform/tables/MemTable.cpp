#include "platform/tables/MemTable.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <numeric>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(MemTable)
};

// Long text values keep their producer's buffer when shared; a buffer with much unused room (a
// page text built by appending) is copied to its exact size so that 100,000 stored pages do
// not carry their growth slack. Short ones are copied into the table's pool anyway.
QString CompactText(QString text, int size) {
    if (size > 0 && text.size() > size)
        return text.left(size);
    if (text.size() > TTextPool::kPackedMaxChars && text.capacity() - text.size() > text.size() / 8 + 32)
        text.squeeze();
    return text;
}

QString TypeError(const TFieldDef& field, const QVariant& value) {
    return QStringLiteral("Field \"%1\": cannot store %2")
        .arg(field.name, QString::fromLatin1(value.typeName()));
}

// Converts a value to the field's type (cutting texts), raising EMemTableError if impossible.
QVariant Normalize(const TFieldDef& field, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case TFieldType::String: {
        if (value.typeId() == QMetaType::QString)
            return CompactText(value.toString(), field.size);
        if (!value.canConvert<QString>())
            throw EMemTableError(TypeError(field, value));
        return CompactText(value.toString(), field.size);
    }
    case TFieldType::Integer:
    case TFieldType::SmallInt: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        const qlonglong lo = field.type == TFieldType::SmallInt ? std::numeric_limits<qint16>::min()
                                                                : std::numeric_limits<qint32>::min();
        const qlonglong hi = field.type == TFieldType::SmallInt ? std::numeric_limits<qint16>::max()
                                                                : std::numeric_limits<qint32>::max();
        if (!ok || n < lo || n > hi)
            throw EMemTableError(TypeError(field, value));
        return QVariant(static_cast<qint32>(n));
    }
    case TFieldType::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QString) {
            const QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
            if (dt.isValid())
                return dt;
        }
        throw EMemTableError(TypeError(field, value));
    }
    return QVariant();
}

// Rows whose long texts wait in memory before they go to the store together: one write per
// batch, and the rows just posted (which the history copies at once) are still at hand.
constexpr int kSpillBatchRows = 32;

} // namespace

TMemTable::TMemTable(const QString& name, QObject* parent) : QObject(parent), tableName(name) {}

TMemTable::~TMemTable() = default;

int TMemTable::AddField(const QString& name, TFieldType type, int size) {
    if (active)
        throw EMemTableError(
            QStringLiteral("%1: fields can only be added while the table is closed").arg(tableName));
    if (FieldIndex(name) >= 0)
        throw EMemTableError(QStringLiteral("%1: duplicate field \"%2\"").arg(tableName, name));
    fields.push_back(TFieldDef{name, type, type == TFieldType::String ? qMax(0, size) : 0});
    columns.emplace_back();
    const int index = FieldCount() - 1;
    fieldIndex.insert(name.toLower(), index);
    return index;
}

int TMemTable::FieldIndex(const QString& name) const {
    return fieldIndex.value(name.toLower(), -1);
}

int TMemTable::FieldByName(const QString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        throw EMemTableError(QStringLiteral("%1: field \"%2\" not found").arg(tableName, name));
    return index;
}

void TMemTable::Open() {
    active = true;
}

void TMemTable::Close() {
    if (!active)
        return;
    if (inserting)
        Cancel();
    emit aboutToReset();
    ForgetStoredTexts();
    for (TColumn& c : columns) {
        TColumn emptied;
        emptied.outside = c.outside;
        emptied.digests = c.digests;
        emptied.repeating = c.repeating;
        c = std::move(emptied);
    }
    pool.Clear();
    rowCount = 0;
    visible.clear();
    visible.shrink_to_fit();
    everyRowVisible = true;
    active = false;
    emit resetDone();
    SetCurrent(-1);
}

void TMemTable::RequireOpen() const {
    if (!active)
        throw EMemTableError(QStringLiteral("%1: the table is not open").arg(tableName));
}

const TMemTable::TColumn& TMemTable::ColumnOf(int row, int field) const {
    const TColumn& c = columns.at(static_cast<size_t>(field));
    if (row < 0 || row >= rowCount)
        throw std::out_of_range("TMemTable: no such row");
    return c;
}

QVariant TMemTable::Value(int row, int field) const {
    const TColumn& c = ColumnOf(row, field);
    const auto r = static_cast<size_t>(row);
    switch (fields[static_cast<size_t>(field)].type) {
    case TFieldType::String: {
        const QString text = TextValue(row, field);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        return c.nulls[r] ? QVariant() : QVariant(c.ints[r]);
    case TFieldType::DateTime: {
        const QDateTime& dt = c.times[r];
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    }
    return QVariant();
}

bool TMemTable::IsNull(int row, int field) const {
    // What Value() would say, without building the value: exports ask this for every cell.
    const TColumn& c = ColumnOf(row, field);
    const auto r = static_cast<size_t>(row);
    switch (fields[static_cast<size_t>(field)].type) {
    case TFieldType::String:
        return c.texts.At(r) == TTextPool::kNoText;
    case TFieldType::Integer:
    case TFieldType::SmallInt:
        return c.nulls[r];
    case TFieldType::DateTime:
        return !c.times[r].isValid();
    }
    return true;
}

qint32 TMemTable::IntValue(int row, int field) const {
    const TColumn& c = columns.at(static_cast<size_t>(field));
    return c.ints.empty() ? 0 : ColumnOf(row, field).ints[static_cast<size_t>(row)];
}

QString TMemTable::TextValue(int row, int field) const {
    const TColumn& c = ColumnOf(row, field);
    if (fields[static_cast<size_t>(field)].type != TFieldType::String) {
        const QVariant v = Value(row, field);
        return v.isNull() ? QString() : v.toString();
    }
    const THandle handle = c.texts.At(static_cast<size_t>(row));
    if (handle == kStoredText)
        return textStore ? textStore->Get(TextKey(field, row)) : QString();
    return pool.Text(handle);
}

QDateTime TMemTable::DateTimeValue(int row, int field) const {
    const TColumn& c = columns.at(static_cast<size_t>(field));
    return c.times.empty() ? QDateTime() : ColumnOf(row, field).times[static_cast<size_t>(row)];
}

void TMemTable::Append() {
    RequireOpen();
    if (inserting)
        Cancel();
    pending.assign(fields.size(), QVariant());
    inserting = true;
}

void TMemTable::SetFieldValue(int field, const QVariant& value) {
    if (!inserting)
        throw EMemTableError(QStringLiteral("%1: no row is being appended").arg(tableName));
    if (field < 0 || field >= FieldCount())
        throw EMemTableError(QStringLiteral("%1: no field %2").arg(tableName).arg(field));
    pending[static_cast<size_t>(field)] = Normalize(fields[static_cast<size_t>(field)], value);
}

qint32 TMemTable::Post() {
    if (!inserting)
        throw EMemTableError(QStringLiteral("%1: no row is being appended").arg(tableName));
    return Commit();
}

void TMemTable::Cancel() {
    inserting = false;
    pending.clear();
}

qint32 TMemTable::AppendRecord(const QVariantList& values) {
    RequireOpen();
    if (values.size() > FieldCount())
        throw EMemTableError(QStringLiteral("%1: %2 values for %3 fields")
                                 .arg(tableName)
                                 .arg(values.size())
                                 .arg(FieldCount()));
    if (inserting)
        Cancel();
    // Convert everything before storing anything, so that a bad value leaves no half row.
    pending.assign(fields.size(), QVariant());
    inserting = true;
    try {
        for (qsizetype i = 0; i < values.size(); ++i)
            pending[static_cast<size_t>(i)] = Normalize(fields[static_cast<size_t>(i)], values[i]);
    } catch (...) {
        Cancel();
        throw;
    }
    return Commit();
}

void TMemTable::PushText(TColumn& column, const QString& text) {
    // A text on its way to the store waits in a slot, which it gives back when it goes; packed,
    // its characters would stay in the pool for good.
    if (column.outside && text.size() > spillMinChars) {
        column.texts.Push(pool.AddToSlot(text));
        return;
    }
    if (!column.repeating || text.isEmpty() || text.size() > TTextPool::kPackedMaxChars) {
        column.texts.Push(pool.Add(text));
        return;
    }
    // Packed characters never move nor change until the pool is cleared, so a handle may stand
    // for any number of rows.
    for (const THandle handle : column.recent) {
        if (handle != TTextPool::kNoText && pool.View(handle) == text) {
            column.texts.Push(handle, true);
            return;
        }
    }
    const THandle handle = pool.Add(text);
    column.recent[column.recentNext] = handle;
    column.recentNext = (column.recentNext + 1) % column.recent.size();
    column.texts.Push(handle, true);
}

void TMemTable::SetRepeatingTexts(int field) {
    if (field < 0 || field >= FieldCount() || fields[size_t(field)].type != TFieldType::String)
        throw EMemTableError(QStringLiteral("%1: no text field %2").arg(tableName).arg(field));
    columns[size_t(field)].repeating = true;
}

qint32 TMemTable::Commit() {
    if (textStore && rowCount - spilledRows >= kSpillBatchRows)
        SpillTexts();
    for (size_t i = 0; i < fields.size(); ++i) {
        TColumn& c = columns[i];
        QVariant& v = pending[i];
        switch (fields[i].type) {
        case TFieldType::String: {
            const QString text = v.isNull() ? QString() : v.toString();
            PushText(c, text);
            if (c.digests)
                c.digestOf.push_back(DigestCellsOf(text));
            break;
        }
        case TFieldType::Integer:
        case TFieldType::SmallInt:
            c.ints.push_back(v.isNull() ? 0 : v.toInt());
            c.nulls.push_back(v.isNull());
            break;
        case TFieldType::DateTime:
            c.times.push_back(v.isNull() ? QDateTime() : v.toDateTime());
            break;
        }
    }
    inserting = false;
    pending.clear();
    const int row = rowCount++;
    bool shown = true;
    if (filtered) {
        shown = Passes(row);
        NoteVisible(row, shown);
    }
    const qint32 recId = RecIdOf(row);
    emit rowPosted(recId, shown);
    if (shown)
        SetCurrent(row);
    return recId;
}

TMemTable::TDigestCells TMemTable::DigestCellsOf(const QString& text) {
    return {TextDigestOf(text).hash, pool.Add(DigestSourceOf(text))};
}

void TMemTable::MoveTextsOut(ITextStore* store, int space, const std::vector<int>& outsideFields,
                             const std::vector<int>& digestFields, qsizetype minChars) {
    const auto listed = [](const std::vector<int>& list, size_t field) {
        return std::find(list.begin(), list.end(), int(field)) != list.end();
    };
    // Texts in the old store come back into memory first; the new choice starts from there.
    for (size_t i = 0; i < columns.size(); ++i) {
        TColumn& c = columns[i];
        for (size_t row = 0; row < c.texts.size(); ++row) {
            if (c.texts.At(row) == kStoredText)
                c.texts.Set(row, pool.Add(textStore ? textStore->Get(TextKey(int(i), int(row))) : QString()));
        }
    }
    ForgetStoredTexts();
    textStore = store;
    textSpace = space;
    spillMinChars = minChars;
    for (size_t i = 0; i < columns.size(); ++i) {
        TColumn& c = columns[i];
        c.outside = store && fields[i].type == TFieldType::String && listed(outsideFields, i);
        const bool digests = c.outside && listed(digestFields, i);
        if (c.outside) {
            // The long texts there are wait for the next batch, in slots like those to come.
            for (size_t row = 0; row < c.texts.size(); ++row) {
                const THandle handle = c.texts.At(row);
                if (!TTextPool::IsSlot(handle) && pool.Size(handle) > minChars)
                    c.texts.Set(row, pool.AddToSlot(pool.Text(handle)));
            }
        }
        if (digests && !c.digests) {
            c.digestOf.clear();
            for (size_t row = 0; row < c.texts.size(); ++row)
                c.digestOf.push_back(DigestCellsOf(pool.Text(c.texts.At(row))));
        }
        if (!digests)
            c.digestOf.clear();
        c.digests = digests;
    }
    // The rows there are go out at the next batch, with the rows that follow.
    spilledRows = 0;
}

void TMemTable::SpillTexts() {
    if (!textStore || spilledRows >= rowCount) {
        spilledRows = rowCount;
        return;
    }
    std::vector<std::pair<qint64, QString>> batch;
    std::vector<std::pair<size_t, int>> placed; // column, row
    for (size_t i = 0; i < columns.size(); ++i) {
        const TColumn& c = columns[i];
        if (!c.outside)
            continue;
        for (int row = spilledRows; row < rowCount; ++row) {
            // Short texts are packed: they may cost less in memory than their reading back.
            const THandle handle = c.texts.At(static_cast<size_t>(row));
            if (!TTextPool::IsSlot(handle) || pool.Size(handle) <= spillMinChars)
                continue;
            batch.emplace_back(TextKey(int(i), row), pool.Text(handle));
            placed.emplace_back(i, row);
        }
    }
    spilledRows = rowCount;
    if (batch.empty() || !textStore->Put(batch))
        return; // a store that cannot take them leaves them in memory
    for (const auto& [column, row] : placed) {
        TTextCells& texts = columns[column].texts;
        pool.Release(texts.At(static_cast<size_t>(row)));
        texts.Set(static_cast<size_t>(row), kStoredText);
    }
}

bool TMemTable::TextOutside(int row, int field) const {
    const TColumn& c = ColumnOf(row, field);
    return !c.texts.empty() && c.texts.At(static_cast<size_t>(row)) == kStoredText;
}

TTextDigest TMemTable::TextDigest(int row, int field) const {
    const TColumn& c = ColumnOf(row, field);
    if (!c.digests)
        return TextDigestOf(TextValue(row, field));
    const TDigestCells& cells = c.digestOf[static_cast<size_t>(row)];
    return DigestFromSource(pool.Text(cells.source), cells.hash);
}

qint64 TMemTable::TextKey(int field, int row) const {
    return (qint64(textSpace) << 56) | (qint64(field) << 40) | qint64(row);
}

void TMemTable::ForgetStoredTexts() {
    if (textStore && spilledRows > 0)
        textStore->Remove(qint64(textSpace) << 56, (qint64(textSpace) + 1) << 56);
    spilledRows = 0;
}

void TMemTable::SetOnFilterRecord(TFilterFunc filter) {
    onFilterRecord = std::move(filter);
}

bool TMemTable::Passes(int row) const {
    return !onFilterRecord || onFilterRecord(*this, row);
}

void TMemTable::NoteVisible(int row, bool shown) {
    if (!everyRowVisible) {
        if (shown)
            visible.push_back(row);
    } else if (!shown) {
        // The first row left out: the rows before it are listed from now on.
        visible.resize(static_cast<size_t>(row));
        std::iota(visible.begin(), visible.end(), 0);
        everyRowVisible = false;
    }
}

void TMemTable::RebuildVisible() {
    visible.clear();
    everyRowVisible = true;
    if (!filtered)
        return;
    for (int row = 0; row < rowCount; ++row)
        NoteVisible(row, Passes(row));
}

void TMemTable::SetFiltered(bool on) {
    if (on == filtered)
        return;
    emit aboutToReset();
    filtered = on;
    RebuildVisible();
    emit resetDone();
    ChooseCurrentAfterReset();
}

void TMemTable::Refilter() {
    if (!filtered)
        return;
    emit aboutToReset();
    RebuildVisible();
    emit resetDone();
    ChooseCurrentAfterReset();
}

int TMemTable::VisibleCount() const {
    return filtered && !everyRowVisible ? static_cast<int>(visible.size()) : rowCount;
}

int TMemTable::VisibleRow(int index) const {
    if (!filtered)
        return index;
    if (!everyRowVisible)
        return visible.at(static_cast<size_t>(index));
    if (index < 0 || index >= rowCount)
        throw std::out_of_range("TMemTable: no such visible row");
    return index;
}

int TMemTable::VisibleIndexOf(qint32 recId) const {
    const int row = recId - 1;
    if (row < 0 || row >= rowCount)
        return -1;
    if (!filtered || everyRowVisible)
        return row;
    const auto it = std::lower_bound(visible.begin(), visible.end(), row);
    return it != visible.end() && *it == row ? static_cast<int>(it - visible.begin()) : -1;
}

void TMemTable::SetCurrent(int row) {
    if (row == currentRow)
        return;
    currentRow = row;
    emit afterScroll();
}

void TMemTable::ChooseCurrentAfterReset() {
    if (currentRow >= 0 && VisibleIndexOf(RecIdOf(currentRow)) >= 0)
        return;
    SetCurrent(VisibleCount() > 0 ? VisibleRow(0) : -1);
}

bool TMemTable::Locate(qint32 recId) {
    if (VisibleIndexOf(recId) < 0)
        return false;
    SetCurrent(recId - 1);
    return true;
}

void TMemTable::First() {
    SetCurrent(VisibleCount() > 0 ? VisibleRow(0) : -1);
}

void TMemTable::DisableControls() {
    ++disableCount;
}

void TMemTable::EnableControls() {
    if (disableCount == 0)
        return;
    if (--disableCount == 0)
        emit controlsEnabled();
}

TLoadResult TMemTable::LoadFromLines(const QStringList& lines, QChar delimiter) {
    TLoadResult result;
    if (lines.isEmpty())
        return result;
    Close();
    Open();
    const QStringList header = lines.first().split(delimiter);
    std::vector<int> target;
    target.reserve(static_cast<size_t>(header.size()));
    for (const QString& name : header)
        target.push_back(FieldIndex(name));

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(delimiter);
        bool good = parts.size() == header.size();
        if (good) {
            Append();
            try {
                for (qsizetype p = 0; p < parts.size(); ++p) {
                    if (target[static_cast<size_t>(p)] >= 0 && !parts[p].isEmpty())
                        SetFieldValue(target[static_cast<size_t>(p)], parts[p]);
                }
                Post();
            } catch (const EMemTableError&) {
                Cancel(); // a part that does not fit its field's type
                good = false;
            }
        }
        if (!good)
            result.skippedLines.append(static_cast<int>(i + 1));
    }
    First();
    if (!result.ok()) {
        result.error = TText::tr("%1: format error in line %2 (%3 line(s) skipped)")
                           .arg(tableName)
                           .arg(result.skippedLines.first())
                           .arg(result.skippedLines.size());
    }
    return result;
}
