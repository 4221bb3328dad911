#pragma once

#include "analysis/Terms.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QTableWidget;
class TRunController;

// The terms of the active phrase tab, beside its brief: a zone filter ("all zones", "title",
// "description", "headings", "text") above one table of the terms and pairs of every engine,
// sortable by any column, with my page's count and the verdict coloured as the brief colours its
// verdicts. Follows the controller's rows, its pages of one's own and the rows left out,
// refreshing at most every kRefreshMsecs. Lives on the GUI thread; the controller outlives it.
class TTermsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TTermsPanel(TRunController* controller, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TTermsPanel)

    // The phrase whose terms are shown; "All" (or any caption that is no phrase) shows none.
    void SetPhrase(const QString& caption);
    QString Phrase() const { return phrase; }
    // Builds the terms now (the timer does so after a change).
    void Refresh();
    // The terms last built, one entry per engine of the phrase.
    const QList<TTerms>& Terms() const { return terms; }

    static constexpr int kRefreshMsecs = 150;

private:
    void ScheduleRefresh();
    void Fill();

    TRunController* controller;
    QString phrase;
    QList<TTerms> terms;
    QComboBox* zoneBox = nullptr;
    QLabel* caption = nullptr;
    QTableWidget* table = nullptr;
    QTimer refreshTimer;
};

// Fills `table` with the rows of `terms` whose term some page uses in `zone` (every row
// without one), in the given order: engine, term, forms, pages, share, total, Q1, median, Q3,
// in titles, in headings, highlighted, my page, verdict. The cells of numbers sort as numbers;
// my page's cell and the verdict's carry the verdict's colour. Returns the rows shown.
int FillTermsTable(QTableWidget* table, const QList<TTerms>& terms, std::optional<TTermZone> zone);
