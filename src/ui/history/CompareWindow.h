#pragma once

#include "history/HistoryStore.h"
#include "history/RunComparison.h"

#include <QDialog>
#include <QSet>

class QComboBox;
class QTableWidget;
class TMemTable;

// "Compare": two stored runs side by side per phrase, engine and region (an engine asked in
// several regions shows its region beside its name). Each URL's place in both,
// an arrow and a colour for its move (green up, red down, blue new, grey lost; a phrase one
// run did not collect "not collected"), and the change of its title and text words and its
// response codes. "Export" writes the comparison as CSV, as the batch mode's --compare does.
// Under it, the blocks of the results pages (ads, answers, AI overviews...) that came or went per
// phrase and engine, once SetFeatures gave them.
class TCompareForm final : public QDialog {
    Q_OBJECT
public:
    // The runs are read once, here; `a` is the older run.
    TCompareForm(const THistoryRunInfo& infoA, const TComparedRun& a, const THistoryRunInfo& infoB,
                 const TComparedRun& b, QWidget* parent = nullptr);
    // Two result tables that count as whole runs.
    TCompareForm(const THistoryRunInfo& infoA, const TMemTable& a, const THistoryRunInfo& infoB,
                 const TMemTable& b, QWidget* parent = nullptr);

    // A response code as the window shows it: "failed" for a page without one, else the number.
    static QString ResponseText(const std::optional<int>& code);

    const QList<TComparisonRow>& Rows() const { return rows; }
    QTableWidget* Table() const { return table; }
    // The features of the two runs' results pages: lists those that came or went.
    void SetFeatures(const QList<TSerpFeature>& a, const QList<TSerpFeature>& b);
    QTableWidget* FeaturesTable() const { return featuresTable; }
    // Writes the whole comparison; the file written, empty after a failure (shown in a box).
    QString ExportTo(const QString& chosenFileName);

private:
    void Fill(const QString& phrase);
    void Export();
    // The engine's caption, with the region where the runs asked the engine in several.
    QString EngineCell(const QString& engine, const QString& region) const;

    QList<TComparisonRow> rows;
    QSet<QString> regionalEngines;
    QComboBox* phraseBox = nullptr;
    QTableWidget* table = nullptr;
    QList<TFeatureChange> featureChanges;
    QTableWidget* featuresTable = nullptr;
};
