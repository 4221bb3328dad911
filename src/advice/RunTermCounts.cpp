#include "advice/RunTermCounts.h"

#include "advice/TermsTables.h"
#include "analysis/TermCounter.h"
#include "analysis/TermsCodec.h"
#include "pages/SiteInfo.h"
#include "platform/tables/TextStore.h"
#include "run/ResultFields.h"
#include "run/RunTables.h"

TPageTexts StoredPageTextsOf(const TSiteInfo& record) {
    TPageTexts texts = PageTextsOf(record);
    texts.title = StoredFieldText(record, TResultField::SiteTitle).toString();
    texts.description = StoredFieldText(record, TResultField::MetaDescr).toString();
    texts.text = StoredFieldText(record, TResultField::Content).toString();
    for (QString& heading : texts.headings) {
        if (heading.size() > kTagValueChars)
            heading.truncate(kTagValueChars);
    }
    return texts;
}

QString IntakeTermCounts(const TSiteInfo& record) {
    // The texts StoredPageTextsOf gives, read where they stand, by the thread's counter.
    thread_local TTermCounter counter;
    counter.Clear();
    counter.Count(StoredFieldText(record, TResultField::SiteTitle), TTermZone::Title);
    counter.Count(StoredFieldText(record, TResultField::MetaDescr), TTermZone::Description);
    for (const TMetaInfo& tag : record.metainfo) {
        if (IsHeadingTag(tag.name))
            counter.Count(QStringView(tag.value).first(qMin(tag.value.size(), qsizetype(kTagValueChars))),
                          TTermZone::Headings);
    }
    counter.Count(StoredFieldText(record, TResultField::Content), TTermZone::Text);
    counter.Finish();
    if (counter.ReachedBound())
        LogTermsBounded(record.url);
    return PackCountedTerms(counter);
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
