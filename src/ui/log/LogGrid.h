#pragma once

#include <QTableView>

class TLogModel;

// The event log grid `cxgrdLog`: read-only, one line per message, the message and error
// columns sharing the width that time and type leave. The focused row stays where it is while
// messages arrive; the very first message gets the focus. The view follows the newest row
// unless the user has scrolled up; scrolling back to the end follows again.
class TLogGrid final : public QTableView {
    Q_OBJECT
public:
    explicit TLogGrid(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TLogGrid)

    void SetLogModel(TLogModel* model);
    // Shows only the error rows (true) or every row.
    void SetErrorsOnly(bool on);
    bool ErrorsOnly() const { return errorsOnly; }
    // The rows before `row` belong to earlier runs: while only errors are shown, theirs are
    // hidden too, so that the rows listed are the errors the status bar counts.
    void SetErrorsFrom(int row);

private:
    void FocusFirstRowIfNone();
    // Hides the non-error rows among [first, last] while only errors are shown.
    void FilterRows(int first, int last);

    bool errorsOnly = false;
    int errorsFrom = 0;
    bool followNewest = true; // the view was at its last row when rows last arrived
};
