#pragma once

#include "control/RunController.h"

#include <QLabel>

class QProgressBar;

// The status bar's account of the current or latest run: "12 of 40 phrases, 230 pages,
// 3 errors", where "3 errors" is a link that shows only the log's error rows (and "show all"
// undoes it), followed by how a finished run ended ("failed: " and its first error).
class TRunSummaryLabel final : public QLabel {
    Q_OBJECT
public:
    explicit TRunSummaryLabel(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TRunSummaryLabel)

    // GUI thread, on every change of the controller's counts.
    void ShowCounts(const TRunCounts& counts, TRunEnd end);
    // Whether the log shows only its errors; the link's wording follows.
    void SetErrorsOnly(bool on);
    bool ErrorsOnly() const { return errorsOnly; }

    // The summary as plain text, without links.
    static QString SummaryText(const TRunCounts& counts, TRunEnd end);

signals:
    // The user clicked the errors part (true) or "show all" (false).
    void errorsOnlyRequested(bool on);

private:
    void Render();

    TRunCounts shown;
    TRunEnd shownEnd = TRunEnd::None;
    bool any = false;
    bool errorsOnly = false;
};

// The status bar's progress: the share of the run done (pages measured against the pages
// expected once every phrase is queried) with "pages done / pages found" and "phrases done /
// phrases" as its text, and a full bar that says how the run ended once it has.
void ShowRunProgress(QProgressBar& bar, const TRunCounts& counts, bool running, TRunEnd end);
