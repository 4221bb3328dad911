#pragma once

#include "control/RunController.h"

#include <QLabel>
#include <QStatusBar>

class QProgressBar;
class TStatusTextPanel;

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
// phrases" as its text, and a full bar that says how the run ended once it has, in the colour
// of that end (RunEndColour).
void ShowRunProgress(QProgressBar& bar, const TRunCounts& counts, bool running, TRunEnd end);

// The progress bar's colour for a run going (None: the palette's highlight) and for each end:
// green for Finished, amber for Stopped, red for Failed, each a shade that suits `palette` (deeper
// on a dark one).
QColor RunEndColour(TRunEnd end, const QPalette& palette);

// The main window's status bar ("sbMain"): a text panel ("sbMainText") with the run's summary
// on the left and a notice beside it ("lblNotice": where an export went, why Start did nothing),
// and the progress bar ("cxprgrsbrMain") at the right. The notice stays until the next one.
class TRunStatusBar final : public QStatusBar {
    Q_OBJECT
public:
    explicit TRunStatusBar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TRunStatusBar)

    // The summary and the progress of a run with `counts`, going on or ended as `end` says.
    void ShowCounts(const TRunCounts& counts, bool running, TRunEnd end);
    // Whether the log shows only its errors; the summary's link follows.
    void SetErrorsOnly(bool on);
    // Shows `text` as the notice; with `folder`, the text is a link that opens that folder.
    void ShowNotice(const QString& text, const QString& folder = QString());
    QString Notice() const;
    // The window's FormResize: the text panel takes the bar's width but the right 300 pixels,
    // which the progress bar fills.
    void FitPanels();

signals:
    // The summary's errors part (true) or its "show all" (false) was clicked.
    void errorsOnlyRequested(bool on);

private:
    TStatusTextPanel* statusText;
    QProgressBar* progressBar;
    TRunSummaryLabel* runSummary;
    QLabel* notice;
};
