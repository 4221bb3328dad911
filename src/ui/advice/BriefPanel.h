#pragma once

#include "analysis/Brief.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QHeaderView;
class QLabel;
class QLineEdit;
class QTableWidget;
class TRunController;

// Makes `panel` call `schedule` whenever the run changes what a panel of one phrase shows: a
// result row of the phrase `phrase()` gives (none of a null phrase), the rows left out, the run
// starting or ending, the phrase's page of one's own. Only the phrase's own rows count: each
// refresh walks the whole run, which many thousand rows of other phrases would otherwise set off
// several times a second. The controller outlives the panel.
void FollowPhraseChanges(QObject* panel, TRunController* controller, std::function<QString()> phrase,
                         std::function<void()> schedule);

// The brief of the active phrase tab: the field "My page (URL or file)" above a table of every
// measure (my page, min, Q1, median, Q3, max, mean, verdict) for each engine, and a one-row
// strip "My page" that the window shows at the top of the tab. Follows the controller's rows,
// its pages of one's own and the rows left out, refreshing at most every kRefreshMsecs.
// Lives on the GUI thread; the controller outlives it.
class TBriefPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TBriefPanel(TRunController* controller, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TBriefPanel)

    // The phrase whose brief is shown; "All" (or any caption that is no phrase) shows none.
    void SetPhrase(const QString& caption);
    QString Phrase() const { return phrase; }
    // The strip "My page" for the top of the tab; owned by whoever places it.
    QWidget* MyPageRow() const;
    // Keeps the strip's column widths those of the results view's `header`.
    void FollowColumns(QHeaderView* header);
    // Builds the briefs now (the timer does so after a change).
    void Refresh();
    // The briefs last shown, one per engine of the phrase.
    const QList<TBrief>& Briefs() const { return briefs; }

    static constexpr int kRefreshMsecs = 150;

private:
    void ScheduleRefresh();
    void OnMyPageEdited();
    void FillMyPageRow();

    TRunController* controller;
    QString phrase;
    QList<TBrief> briefs;
    QLabel* caption = nullptr;
    QLineEdit* myPageEdit = nullptr;
    QTableWidget* table = nullptr;
    QTableWidget* myPageRow = nullptr;
    QTimer refreshTimer;
};

// Fills `table` with the briefs as the panel shows them: per brief a bold row "ENGINE (N pages,
// score S)", then one row per measure (measure by the grid's caption with its key as tool tip and
// in Qt::UserRole, verdict coloured and, for "no data", why in its tool tip, my page, min, Q1,
// median, Q3, max, mean). Returns one "ENGINE: N pages[, score S]" per brief, for a caption. With
// `aboveFirst`, a row under each brief's bold row gives what it returns for the brief (what stands
// above the engine's first result), unless that is empty.
QStringList FillBriefTable(QTableWidget* table, const QList<TBrief>& briefs,
                           const std::function<QString(const TBrief&)>& aboveFirst = {});

// A measure as the results grid captions it ("Content Words" for plaintext_words; "H1 headings"
// for h1_count, which has no column), in the language in force.
QString BriefMeasureGridCaption(int measure);
// Why a line's verdict is "no data": my page has no snippet, too few pages, no page of my own;
// empty for any other verdict.
QString NoDataReason(const TBriefLine& line);

// The colour of a verdict's cell for a palette: green for ok, amber for add, red for cut,
// lightened on a dark palette so that the text stays readable; invalid for "no data".
QColor VerdictColor(TVerdict verdict, const QPalette& palette);
