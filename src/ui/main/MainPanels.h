#pragma once

#include <QString>

class QWidget;
class TLogGrid;
class TMemTableModel;

// The main window's panels around the results grid, built once with the window.

// A panel `name` with a caption strip (`name` + "Caption") above `content`, as the phrase and
// detail panels have.
QWidget* CaptionedPanel(const QString& name, const QString& caption, QWidget* content);
// The detail panel ("pnlDetail", "Extras. Information"): the tag grid ("tvTag") over the tag
// table's model, which shows the name and value pairs of the focused result.
QWidget* DetailPanel(TMemTableModel* tagModel);
// The event log's panel ("pnlLog") around its grid.
QWidget* LogPanel(TLogGrid* logView);
