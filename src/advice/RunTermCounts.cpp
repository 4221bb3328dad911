#include "advice/RunTermCounts.h"

#include "advice/TermsTables.h"
#include "analysis/TermsCodec.h"
#include "pages/SiteInfo.h"
#include "platform/tables/TextStore.h"
#include "run/ResultFields.h"
#include "run/RunTables.h"

namespace {

// A text field of a result row as the result table stores it: ResultRow's text (trimmed), cut
// to the field's size.
QString StoredText(const QVariantList& row, TResultField field) {
    const QString text = row.at(FieldIndexOf(field)).toString();
    const int size = kResultFields[size_t(field)].size;
    return size > 0 && text.size() > size ? text.left(size) : text;
}

} // namespace

TPageTexts StoredPageTextsOf(const TSiteInfo& record) {
    TPageTexts texts = PageTextsOf(record);
    const QVariantList row = ResultRow(record);
    texts.title = StoredText(row, TResultField::SiteTitle);
    texts.description = StoredText(row, TResultField::MetaDescr);
    texts.text = StoredText(row, TResultField::Content);
    for (QString& heading : texts.headings) {
        if (heading.size() > kTagValueChars)
            heading.truncate(kTagValueChars);
    }
    return texts;
}

QString IntakeTermCounts(const TSiteInfo& record) {
    return PackPageTerms(CountPageTerms(StoredPageTextsOf(record), record.url));
}

TRunTermCounts::~TRunTermCounts() {
    Clear();
}

qint64 TRunTermCounts::KeyOf(int row) {
    return (qint64(kTermCountsSpace) << 56) | qint64(row);
}

void TRunTermCounts::Keep(int row, QString packed) {
    if (!store || packed.isNull() || row < 0)
        return;
    if (kept.size() <= size_t(row))
        kept.resize(size_t(row) + 1, false);
    kept[size_t(row)] = true;
    waiting.emplace_back(KeyOf(row), std::move(packed));
    if (waiting.size() >= kBatchRows)
        Flush();
}

void TRunTermCounts::Flush() {
    if (waiting.empty())
        return;
    anyStored = true;
    if (!store->Put(waiting)) {
        // A store that cannot take them: those rows are counted from their texts.
        for (const auto& [key, packed] : waiting)
            kept[size_t(key & 0xFFFFFFFF)] = false;
    }
    waiting.clear();
}

bool TRunTermCounts::Has(int row) const {
    return row >= 0 && size_t(row) < kept.size() && kept[size_t(row)];
}

std::optional<TPageTerms> TRunTermCounts::Of(int row) const {
    if (!Has(row))
        return std::nullopt;
    const qint64 key = KeyOf(row);
    for (const auto& [waitingKey, packed] : waiting) {
        if (waitingKey == key)
            return UnpackPageTerms(packed);
    }
    return UnpackPageTerms(store->Get(key));
}

void TRunTermCounts::NoteRow(int row, const QString& phrase) {
    if (row != notedRows) {
        notesBroken = true;
        return;
    }
    rowsOfPhrase[phrase].push_back(row);
    ++notedRows;
}

const std::vector<int>* TRunTermCounts::RowsOfPhrase(const QString& phrase, int rowCount) const {
    static const std::vector<int> kNone;
    if (notesBroken || notedRows != rowCount)
        return nullptr;
    const auto found = rowsOfPhrase.constFind(phrase);
    return found == rowsOfPhrase.constEnd() ? &kNone : &*found;
}

void TRunTermCounts::Clear() {
    waiting.clear();
    kept.clear();
    rowsOfPhrase.clear();
    notedRows = 0;
    notesBroken = false;
    if (store && anyStored)
        store->Remove(KeyOf(0), qint64(kTermCountsSpace + 1) << 56);
    anyStored = false;
}
