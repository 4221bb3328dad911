/*
 * Provides a dialog that groups the shown run's phrases into clusters and displays them as a
 * two-level tree, with the URLs common to the selected cluster listed beside it. Recompute reads
 * the cluster settings, takes the run from the `shown` callback, calls ClusterPhrases and rebuilds
 * the model. `clusters` keeps that result so ShowCommonUrls can find a cluster through the index
 * stored in its top row. A settings change is saved and then recomputed; a write failure is only
 * logged through logError.
 */
#include "ui/ClustersWindow.h"

#include "platform/IniFile.h"
#include "results/ClusterRun.h"
#include "ui/ClusterSettingsBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The item role that carries a top-level row's cluster index.
constexpr int kClusterRole = Qt::UserRole + 1;

// Creates a read-only cell; the model owns it once it is appended.
QStandardItem* Cell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// Right-aligns the number so counts line up.
QStandardItem* NumberCell(int value) {
    QStandardItem* item = Cell(QString::number(value));
    item->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    return item;
}

} // namespace

TClustersForm::TClustersForm(const TMemTable& mainTable, std::function<TClusterRunView()> shown,
                             std::function<void(const QString&)> logError, QWidget* parent)
    : QDialog(parent), table(mainTable), shown(std::move(shown)), logError(std::move(logError)) {
    setObjectName(QStringLiteral("frmClusters"));
    setWindowTitle(QStringLiteral("Clusters"));
    setSizeGripEnabled(true);
    resize(760, 560);

    settingsBox = new TClusterSettingsBox;
    status = new QLabel;
    status->setObjectName(QStringLiteral("lblClusterStatus"));
    status->setWordWrap(true);

    model = new QStandardItemModel(this);
    model->setHorizontalHeaderLabels({QStringLiteral("Cluster / phrase"), QStringLiteral("Shared URLs")});
    tree = new QTreeView;
    tree->setObjectName(QStringLiteral("tvClusters"));
    tree->setModel(model);
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The shared-URL column stays 100 pixels wide, and the phrase column takes the rest.
    tree->header()->resizeSection(1, 100);

    auto* commonPanel = new QWidget;
    auto* commonColumn = new QVBoxLayout(commonPanel);
    commonColumn->setContentsMargins(0, 0, 0, 0);
    commonColumn->addWidget(new QLabel(QStringLiteral("URLs common to the whole cluster")));
    commonList = new QListWidget;
    commonList->setObjectName(QStringLiteral("lstClusterUrls"));
    commonColumn->addWidget(commonList);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tree);
    splitter->addWidget(commonPanel);
    // Gives the tree three parts of spare width for every two given to the URL list.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* column = new QVBoxLayout(this);
    column->addWidget(settingsBox);
    column->addWidget(status);
    column->addWidget(splitter, 1);

    // A failed save is logged and the window still regroups, using whatever ReadClusterSettings
    // finds.
    connect(settingsBox, &TClusterSettingsBox::changed, this, [this] {
        try {
            settingsBox->Save();
        } catch (const EIniWriteError& e) {
            this->logError(e.Message());
        }
        Recompute();
    });
    // Uses currentChanged, so keyboard movement updates the URL list as well as clicks do.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TClustersForm::ShowCommonUrls);
    // Fills the box before the first grouping.
    settingsBox->Load();
    Recompute();
}

// Re-reads the settings and regroups the run that `shown` returns now.
void TClustersForm::Reload() {
    settingsBox->Load();
    Recompute();
}

void TClustersForm::Recompute() {
    // Clears the model, the list and `clusters` together, so that no top row keeps an index into a
    // stale cluster list.
    model->removeRows(0, model->rowCount());
    commonList->clear();
    clusters.clear();
    QStringList errors;
    const std::optional<TClusterSettings> settings = ReadClusterSettings(errors);
    // With invalid settings the tree stays empty, and the status shows one error per line.
    if (!settings) {
        // Nothing is grouped on a guess: the log and the window say which key is wrong.
        for (const QString& error : errors)
            logError(error);
        status->setText(errors.join(u'\n'));
        return;
    }
    const TClusterRunView run = shown();
    const QList<TClusterPhrase> phrases =
        ClusterInputOfRun(table, run.phrases, run.frequencies, run.yandexName);
    clusters = ClusterPhrases(phrases, *settings);
    // Builds each label from the first member's phrase. Example: the third cluster, headed by "buy
    // bike" with 4 members, reads "3. buy bike (4 phrases)".
    for (qsizetype c = 0; c < clusters.size(); ++c) {
        const TCluster& cluster = clusters[c];
        const qsizetype size = cluster.members.size();
        QStandardItem* top = Cell(QStringLiteral("%1. %2 (%3 %4)")
                                      .arg(c + 1)
                                      .arg(phrases[cluster.members[0].phrase].keyword)
                                      .arg(size)
                                      .arg(size == 1 ? QStringLiteral("phrase") : QStringLiteral("phrases")));
        // The cluster index travels in the item, so ShowCommonUrls does not depend on row
        // positions.
        top->setData(int(c), kClusterRole);
        for (const TClusterMember& m : cluster.members)
            top->appendRow({Cell(phrases[m.phrase].keyword), NumberCell(m.common)});
        // The empty second cell keeps the top row as wide as the two columns.
        model->appendRow({top, Cell(QString())});
    }
    status->setText(QStringLiteral("%1 phrases in %2 clusters (%3, %4, Strength %5 of Depth %6)")
                        .arg(phrases.size())
                        .arg(clusters.size())
                        .arg(ClusterEngineLabel(settings->engine), ClusterModeKey(settings->mode))
                        .arg(settings->strength)
                        .arg(settings->depth));
    // Selecting the first cluster triggers currentChanged, so its common URLs appear at once.
    tree->expandAll();
    if (model->rowCount() > 0)
        tree->setCurrentIndex(model->index(0, 0));
}

void TClustersForm::ShowCommonUrls() {
    commonList->clear();
    // Only column 0 carries the role, and a phrase row maps to its parent, so selecting a phrase
    // shows its cluster's URLs.
    QModelIndex index = tree->currentIndex().siblingAtColumn(0);
    if (index.parent().isValid())
        index = index.parent();
    const QVariant c = index.data(kClusterRole);
    // With no current row, or an index beyond the current clusters, the list stays empty.
    if (!c.isValid() || c.toInt() >= clusters.size())
        return;
    commonList->addItems(clusters[c.toInt()].commonUrls);
}
