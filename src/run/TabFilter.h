#pragma once

#include <QString>

class TMemTable;

// Caption of the results grid's first tab, which shows every row. A phrase tab with this
// caption behaves the same way.
inline constexpr QStringView kAllTabCaption = u"All";

// Whether the results tab with `caption` shows physical `row` of the result table: every row
// on "All", otherwise the rows whose "keyword" equals the caption exactly (letter case and
// blanks count, since the stored phrase is untrimmed like the caption).
bool TabShowsRow(const QString& caption, const TMemTable& mainTable, int row);

// Makes the result table show what the tab with `caption` shows. Every reader that walks the
// table (the view, the averages, the export) then sees exactly that tab's rows, and rows that
// arrive later are filtered as they are posted.
void ApplyTabFilter(TMemTable& mainTable, const QString& caption);
