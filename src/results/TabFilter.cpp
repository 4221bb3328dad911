#include "results/TabFilter.h"

#include "platform/MemTable.h"
#include "results/ResultFields.h"

bool TabShowsRow(const QString& caption, const TMemTable& dxmdtMain, int row) {
    if (caption == kAllTabCaption)
        return true;
    return dxmdtMain.TextValue(row, FieldIndexOf(TResultField::Keyword)) == caption;
}

void ApplyTabFilter(TMemTable& dxmdtMain, const QString& caption) {
    if (caption == kAllTabCaption) {
        dxmdtMain.SetFiltered(false);
        return;
    }
    dxmdtMain.SetOnFilterRecord(
        [caption](const TMemTable& table, int row) { return TabShowsRow(caption, table, row); });
    // Switching the filter on does not re-evaluate it when it was on already (going from one
    // phrase tab to another), so the rows are evaluated again explicitly.
    if (dxmdtMain.Filtered())
        dxmdtMain.Refilter();
    else
        dxmdtMain.SetFiltered(true);
}
