#include "run/TabFilter.h"

#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"

bool TabShowsRow(const QString& caption, const TMemTable& mainTable, int row) {
    if (caption == kAllTabCaption)
        return true;
    return mainTable.TextValue(row, FieldIndexOf(TResultField::Keyword)) == caption;
}

void ApplyTabFilter(TMemTable& mainTable, const QString& caption) {
    if (caption == kAllTabCaption) {
        mainTable.SetFiltered(false);
        return;
    }
    mainTable.SetOnFilterRecord(
        [caption](const TMemTable& table, int row) { return TabShowsRow(caption, table, row); });
    // Switching the filter on does not re-evaluate it when it was on already (going from one
    // phrase tab to another), so the rows are evaluated again explicitly.
    if (mainTable.Filtered())
        mainTable.Refilter();
    else
        mainTable.SetFiltered(true);
}
