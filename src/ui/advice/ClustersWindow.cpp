/*
 * Builds the Clusters dialog: a settings box, a status line, a tree of clusters beside the list of
 * URLs common to the selected cluster, and a button that opens a brief of that cluster. Recompute
 * reads the settings, asks `shown` for the run on screen, turns its phrases into cluster input
 * against the main table, groups them and rebuilds the tree from scratch. Each top-level row
 * stores its cluster's index in kClusterRole, and SelectedCluster reads it back to fill the URL
 * list and enable the button. The button passes that cluster's phrases, taken from `keywords`, to
 * the brief maker and shows the result in one reused dialog; `clusters` and `keywords` must stay
 * in step with the model, so Recompute clears all of them together.
 */
#include "ui/advice/ClustersWindow.h"

#include "advice/ClusterRun.h"
#include "platform/files/IniFile.h"
#include "ui/advice/BriefPanel.h"
#include "ui/dialogs/ClusterSettingsBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The item role that carries a top-level row's cluster index.
constexpr int kClusterRole = Qt::UserRole + 1;

// A read-only cell; every cell of the model is made here or in NumberCell, so nothing in the tree
// can be edited in place.
QStandardItem* Cell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// The number is stored as text and only aligned to the right like a figure column.
QStandardItem* NumberCell(int value) {
    QStandardItem* item = Cell(QString::number(value));
    item->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    return item;
}

// "1 phrase", "3 phrases" in the catalogues' plural forms.
QString PhraseCount(qsizetype n) {
    // Both branches hand n to tr as %n, so a catalogue can pick its own plural form; the test on 1
    // only chooses the source text.
    return n == 1 ? TClustersForm::tr("%n phrase", nullptr, int(n))
                  : TClustersForm::tr("%n phrases", nullptr, int(n));
}

} // namespace

// Builds the widgets and wires the settings box, the tree's current row and the brief button, then
// loads the saved settings and computes the clusters once, so the window is filled as soon as it
// exists.
TClustersForm::TClustersForm(const TMemTable& mainTable, std::function<TClusterRunView()> shown,
                             std::function<void(const QString&)> logError, QWidget* parent)
    : QDialog(parent), table(mainTable), shown(std::move(shown)), logError(std::move(logError)) {
    setObjectName(QStringLiteral("frmClusters"));
    setWindowTitle(tr("Clusters"));
    setSizeGripEnabled(true);
    resize(760, 560);

    settingsBox = new TClusterSettingsBox;
    status = new QLabel;
    status->setObjectName(QStringLiteral("lblClusterStatus"));
    status->setWordWrap(true);

    model = new QStandardItemModel(this);
    model->setHorizontalHeaderLabels({tr("Cluster / phrase"), tr("Shared URLs"), tr("Kind of query")});
    tree = new QTreeView;
    tree->setObjectName(QStringLiteral("tvClusters"));
    tree->setModel(model);
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 0 takes all spare width, the shared-URL count keeps a fixed 100 pixels, and the kind
    // of query starts at 260 pixels but can be dragged.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    tree->header()->resizeSection(1, 100);
    tree->header()->setSectionResizeMode(2, QHeaderView::Interactive);
    tree->header()->resizeSection(2, 260);

    auto* commonPanel = new QWidget;
    auto* commonColumn = new QVBoxLayout(commonPanel);
    commonColumn->setContentsMargins(0, 0, 0, 0);
    commonColumn->addWidget(new QLabel(tr("URLs common to the whole cluster")));
    commonList = new QListWidget;
    commonList->setObjectName(QStringLiteral("lstClusterUrls"));
    commonColumn->addWidget(commonList);
    briefButton = new QPushButton(tr("Brief for this cluster"));
    briefButton->setObjectName(QStringLiteral("btnClusterBrief"));
    // Disabled until a cluster is current and a brief maker is set; ShowCommonUrls and
    // SetBriefMaker both check the two conditions again.
    briefButton->setEnabled(false);
    commonColumn->addWidget(briefButton);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tree);
    splitter->addWidget(commonPanel);
    // Extra width is shared 3 to 2 between the tree and the URL panel.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* column = new QVBoxLayout(this);
    column->addWidget(settingsBox);
    column->addWidget(status);
    column->addWidget(splitter, 1);

    // Each change is saved and applied at once; a failed write is only logged, and Recompute runs
    // either way.
    connect(settingsBox, &TClusterSettingsBox::changed, this, [this] {
        try {
            settingsBox->Save();
        } catch (const EIniWriteError& e) {
            this->logError(e.Message());
        }
        Recompute();
    });
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TClustersForm::ShowCommonUrls);
    connect(briefButton, &QPushButton::clicked, this, &TClustersForm::ShowClusterBrief);
    // Load comes before the first Recompute, so the box shows the saved settings the grouping is
    // about to use.
    settingsBox->Load();
    Recompute();
}

void TClustersForm::Reload() {
    settingsBox->Load();
    Recompute();
}

// Everything shown and held is cleared first, so bad settings leave the window empty rather than
// showing clusters from earlier settings.
void TClustersForm::Recompute() {
    model->removeRows(0, model->rowCount());
    commonList->clear();
    clusters.clear();
    keywords.clear();
    briefButton->setEnabled(false);
    QStringList errors;
    const std::optional<TClusterSettings> settings = ReadClusterSettings(errors);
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
    // `keywords` is filled in the order of `phrases`, because members refer to phrases by index
    // and ShowClusterBrief resolves them later through the same index.
    clusters = ClusterPhrases(phrases, *settings);
    for (const TClusterPhrase& phrase : phrases)
        keywords << phrase.keyword;
    QList<TClusterRow> rows = ClusterRows(clusters, phrases, settings->engine);
    // Without a source of query kinds the rows keep empty intent and commerciality, so the kind
    // column stays blank.
    if (queryKinds)
        MarkQueryKinds(rows, queryKinds(), settings->engine);
    // The kind of each cluster's head, and the mark of a cluster whose phrases disagree.
    QList<TClusterRow> heads(clusters.size());
    // Rows number clusters from 1, hence the -1. Where several rows name one cluster, the last one
    // stands; a cluster no row names keeps a default-constructed row with empty kinds.
    for (const TClusterRow& row : rows)
        heads[row.cluster - 1] = row;
    for (qsizetype c = 0; c < clusters.size(); ++c) {
        const TCluster& cluster = clusters[c];
        const qsizetype size = cluster.members.size();
        // The top row reads like "2. head phrase (3 phrases)": the 1-based number, the first
        // member's phrase as the head, and the member count; members[0] is read without a check,
        // so every cluster must have a member.
        QStandardItem* top = Cell(QStringLiteral("%1. %2 (%3)")
                                      .arg(c + 1)
                                      .arg(phrases[cluster.members[0].phrase].keyword, PhraseCount(size)));
        // This stored index, not the row's position, is what SelectedCluster reads back.
        top->setData(int(c), kClusterRole);
        // Each member row gives its phrase and its count of URLs shared with the head; the third
        // cell stays empty so that only the top row shows a kind.
        for (const TClusterMember& m : cluster.members)
            top->appendRow({Cell(phrases[m.phrase].keyword), NumberCell(m.common), Cell(QString())});
        const TClusterRow& head = heads[c];
        QStringList kind;
        if (!head.intent.isEmpty())
            kind << QueryWordCaption(head.intent);
        if (!head.commerciality.isEmpty())
            kind << QueryWordCaption(head.commerciality);
        QStandardItem* kindCell = Cell(kind.join(QStringLiteral(", ")));
        // A split cluster gets the warning appended to its kinds, as "<kinds> — informational and
        // commercial phrases: likely two pages", with an explaining tool tip and a bold font.
        if (head.split) {
            kindCell->setText(
                tr("%1 — informational and commercial phrases: likely two pages").arg(kindCell->text()));
            kindCell->setToolTip(tr("The phrases of this cluster disagree: one top informs, another sells. "
                                    "One page will hardly serve both."));
            QFont bold = kindCell->font();
            bold.setBold(true);
            kindCell->setFont(bold);
        }
        model->appendRow({top, Cell(QString()), kindCell});
    }
    // For example "40 phrases in 7 clusters (engine, mode, Strength 3 of Depth 10)", with the
    // engine and mode by their captions.
    status->setText(tr("%1 phrases in %2 clusters (%3, %4, Strength %5 of Depth %6)")
                        .arg(phrases.size())
                        .arg(clusters.size())
                        .arg(ClusterEngineCaption(settings->engine), ClusterModeCaption(settings->mode))
                        .arg(settings->strength)
                        .arg(settings->depth));
    tree->expandAll();
    // Making the first cluster current fires currentChanged, which fills the URL list and the
    // button for it; with no clusters both stay empty and disabled.
    if (model->rowCount() > 0)
        tree->setCurrentIndex(model->index(0, 0));
}

// Maps the current index, on a cluster row or on one of its phrase rows and in any column, to
// column 0 of its top row. An invalid index carries no role value, and a stored index is checked
// against `clusters`; either case yields -1.
int TClustersForm::SelectedCluster() const {
    QModelIndex index = tree->currentIndex().siblingAtColumn(0);
    if (index.parent().isValid())
        index = index.parent();
    const QVariant c = index.data(kClusterRole);
    return c.isValid() && c.toInt() < clusters.size() ? c.toInt() : -1;
}

void TClustersForm::ShowCommonUrls() {
    commonList->clear();
    const int c = SelectedCluster();
    // Runs on every change of the current row; the button needs both a cluster and a brief maker.
    briefButton->setEnabled(c >= 0 && bool(briefMaker));
    if (c >= 0)
        commonList->addItems(clusters[c].commonUrls);
}

void TClustersForm::SetQueryKinds(std::function<QList<TQueryRow>()> kinds) {
    queryKinds = std::move(kinds);
}

void TClustersForm::SetBriefMaker(TClusterBriefMaker maker) {
    briefMaker = std::move(maker);
    // The button is updated at once, so a maker set after the tree was filled enables it for the
    // cluster already current.
    briefButton->setEnabled(SelectedCluster() >= 0 && bool(briefMaker));
}

// Collects the selected cluster's phrases in member order, so the head shown in the tree comes
// first as the brief maker expects, then builds the brief window on first use and refills it.
void TClustersForm::ShowClusterBrief() {
    const int c = SelectedCluster();
    if (c < 0 || !briefMaker)
        return;
    QStringList phrases;
    for (const TClusterMember& m : clusters[c].members)
        phrases << keywords[m.phrase];
    const QList<TBrief> briefs = briefMaker(phrases);
    if (!briefDialog) {
        // One window, refilled for each cluster asked for; it lives as long as this one.
        briefDialog = new QDialog(this);
        briefDialog->setObjectName(QStringLiteral("frmClusterBrief"));
        briefDialog->setSizeGripEnabled(true);
        briefDialog->resize(720, 560);
        briefCaption = new QLabel;
        briefCaption->setObjectName(QStringLiteral("lblClusterBrief"));
        briefCaption->setWordWrap(true);
        briefTable = new QTableWidget;
        briefTable->setObjectName(QStringLiteral("tvClusterBrief"));
        briefTable->verticalHeader()->hide();
        briefTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        briefTable->horizontalHeader()->setStretchLastSection(true);
        auto* column = new QVBoxLayout(briefDialog);
        column->addWidget(briefCaption);
        column->addWidget(briefTable, 1);
    }
    // FillBriefTable replaces the table's rows and returns one caption part per brief; column 0 is
    // set to 170 pixels after each fill.
    const QStringList parts = FillBriefTable(briefTable, briefs);
    briefTable->setColumnWidth(0, 170);
    const QString head = phrases.first();
    briefDialog->setWindowTitle(tr("Brief for cluster %1: %2").arg(c + 1).arg(head));
    const QString phraseCount = PhraseCount(phrases.size());
    // With no brief the caption only says there are no pages; otherwise it reads like "Cluster 2
    // (3 phrases, head "x") on ENGINE: 10 pages, score S; ...".
    briefCaption->setText(parts.isEmpty() ? tr("Cluster %1 (%2): no pages").arg(c + 1).arg(phraseCount)
                                          : tr("Cluster %1 (%2, head \"%3\") on %4")
                                                .arg(c + 1)
                                                .arg(phraseCount, head, parts.join(QStringLiteral("; "))));
    // Show, raise and activate together, so a brief window left open behind this one comes to the
    // front with the new cluster.
    briefDialog->show();
    briefDialog->raise();
    briefDialog->activateWindow();
}
