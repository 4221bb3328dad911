#pragma once

#include "advice/QueryTables.h"
#include "analysis/Brief.h"
#include "analysis/PhraseClusters.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableWidget;
class QTreeView;
class TClusterSettingsBox;
class TMemTable;

// What the main window shows: the phrase list of the run on screen, live or stored.
struct TClusterRunView {
    QStringList phrases;
    QList<std::optional<qint64>> frequencies;
    QString yandexName;
};

// Makes the brief of a group of phrases (head first) on the run on screen, one per engine.
using TClusterBriefMaker = std::function<QList<TBrief>(const QStringList& phrases)>;

// "Clusters": the phrases of the run on screen grouped by the results they share. A tree of
// clusters (number and head, then each phrase with its shared URLs with the head), the URLs
// common to the whole selected cluster, and the [Clusters] settings, saved and applied at
// every change. Recomputed when a setting changes and whenever the owner calls Recompute (a
// run has finished, a stored run is shown, the Options dialog saved). GUI thread; the table
// and the callbacks outlive the window.
class TClustersForm final : public QDialog {
    Q_OBJECT
public:
    // `shown` gives the phrases of the run on screen; `logError` adds an error row to the
    // event log.
    TClustersForm(const TMemTable& mainTable, std::function<TClusterRunView()> shown,
                  std::function<void(const QString&)> logError, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TClustersForm)

    // Reads the settings and groups the phrases again. Bad settings: an error row per bad key
    // in the log, the same in the window, and no clusters.
    void Recompute();
    // Rereads the settings box from config.ini (after the Options dialog saved), then Recompute.
    void Reload();
    // Where "Brief for this cluster" gets its briefs; without one the button stays disabled.
    void SetBriefMaker(TClusterBriefMaker maker);
    // Where the clusters get their heads' query kinds (the column "Kind of query"); without one
    // it stays empty. Takes effect at the next Recompute.
    void SetQueryKinds(std::function<QList<TQueryRow>()> kinds);
    // The selected cluster's brief in a window of its own ("Brief for this cluster").
    void ShowClusterBrief();

    QTreeView* Tree() const { return tree; }
    QListWidget* CommonUrls() const { return commonList; }
    TClusterSettingsBox* SettingsBox() const { return settingsBox; }
    QLabel* Status() const { return status; }
    QPushButton* BriefButton() const { return briefButton; }
    // The window of the last cluster brief, none before the first.
    QDialog* BriefDialog() const { return briefDialog; }

private:
    void ShowCommonUrls();
    // The index of the selected cluster, -1 for none.
    int SelectedCluster() const;

    const TMemTable& table;
    std::function<TClusterRunView()> shown;
    std::function<void(const QString&)> logError;
    TClusterSettingsBox* settingsBox = nullptr;
    QLabel* status = nullptr;
    QTreeView* tree = nullptr;
    QStandardItemModel* model = nullptr;
    QListWidget* commonList = nullptr;
    QList<TCluster> clusters;
    QStringList keywords; // the phrases the clusters' members index
    TClusterBriefMaker briefMaker;
    std::function<QList<TQueryRow>()> queryKinds;
    QPushButton* briefButton = nullptr;
    QDialog* briefDialog = nullptr;
    QLabel* briefCaption = nullptr;
    QTableWidget* briefTable = nullptr;
};
