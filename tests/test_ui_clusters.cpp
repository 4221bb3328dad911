// The Clusters window: the tree of a small run, the URLs common to a cluster, the clusters
// recomputed at once when a setting changes, bad settings named in the log, and the main
// window's Clusters following a run. Set PK_SCREENSHOT to a file name to write the README's
// picture there (docs/clusters-window.png); without it the picture only goes to a temporary
// folder.
#include "advice/BriefTables.h"
#include "collect/GoogleParser.h"
#include "collect/YandexParser.h"
#include "control/RunController.h"
#include "platform/tables/MemTable.h"
#include "platform/threads/ThreadPool.h"
#include "run/ResultFields.h"
#include "settings/TOptions.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/advice/ClustersWindow.h"
#include "ui/dialogs/ClusterSettingsBox.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

const QString kYandex = QStringLiteral("Яндекс");

// UTF-8 literals as a list: the build allows no implicit conversion from char strings.
QStringList L(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Core URLs of two topics; each phrase adds URLs of its own.
const QStringList kElephants = L({
    "https://slon-market.ru/",
    "https://www.zoo-torg.ru/slony/",
    "https://avito.ru/moskva/slony",
    "https://ru.wikipedia.org/wiki/Слоны",
    "https://slony.ru/kupit/",
    "https://zoopt.ru/slon/",
});
const QStringList kAudits = L({
    "https://ahrefs.com/seo-audit",
    "https://www.semrush.com/siteaudit/",
    "https://moz.com/learn/seo/audit",
    "https://backlinko.com/seo-audit",
    "https://neilpatel.com/seo-analyzer/",
    "https://sitechecker.pro/",
});

// `count` URLs that no other label gives.
QStringList Own(const char* label, int count) {
    QStringList urls;
    for (int i = 1; i <= count; ++i)
        urls << QStringLiteral("https://%1.example.org/%2").arg(QLatin1StringView(label)).arg(i);
    return urls;
}

struct TPhraseRun {
    const char* phrase; // UTF-8
    qint64 frequency;
    QStringList urls; // Yandex, positions 1, 2, ...
};

// Shares: within each topic the core's 6, and "купить слона недорого" 2 more with
// "купить слона"; "где купить слона в москве" has 4 of the core only.
QList<TPhraseRun> SmallRun() {
    const QStringList extra = Own("shared", 2);
    return {
        {"купить слона", 1200, kElephants + extra + Own("a1", 2)},
        {"seo audit tools", 900, kAudits + Own("b1", 4)},
        {"купить слона недорого", 800, kElephants + extra + Own("a2", 2)},
        {"website seo audit", 400, kAudits + Own("b2", 4)},
        {"слон цена", 300, kElephants + Own("a3", 4)},
        {"где купить слона в москве", 150, kElephants.mid(0, 4) + Own("a4", 6)},
        {"seo audit checklist", 250, kAudits + Own("b3", 4)},
        {"аренда велосипеда", 50, Own("bike", 10)},
    };
}

// The phrases of `run` as the window sees a run: in list order, with their frequencies.
TClusterRunView ViewOf(const QList<TPhraseRun>& run) {
    TClusterRunView view;
    for (const TPhraseRun& p : run) {
        view.phrases << QString::fromUtf8(p.phrase);
        view.frequencies << p.frequency;
    }
    view.yandexName = kYandex;
    return view;
}

void Fill(TMemTable& table, const QList<TPhraseRun>& run) {
    AddResultFields(table);
    table.Open();
    for (const TPhraseRun& p : run) {
        for (int i = 0; i < p.urls.size(); ++i) {
            QVariantList v(kResultFieldCount);
            for (int f = 0; f < kResultFieldCount; ++f)
                v[f] = kResultFields[size_t(f)].isText ? QVariant(QString()) : QVariant(0);
            v[FieldIndexOf(TResultField::Num)] = i + 1;
            v[FieldIndexOf(TResultField::Engine)] = kYandex;
            v[FieldIndexOf(TResultField::Keyword)] = QString::fromUtf8(p.phrase);
            v[FieldIndexOf(TResultField::Url)] = p.urls[i];
            // Fetched, with a word count the brief can read; the clusters never look at them.
            v[FieldIndexOf(TResultField::RespCode)] = 200;
            v[FieldIndexOf(TResultField::ContentWords)] = 100 * (i + 1);
            table.AppendRecord(v);
        }
    }
}

// "N. head (K phrases): phrase common, phrase common | ..." as the tree shows it.
QString TreeText(const QTreeView* tree) {
    const QAbstractItemModel* m = tree->model();
    QStringList clusters;
    for (int c = 0; c < m->rowCount(); ++c) {
        const QModelIndex top = m->index(c, 0);
        QStringList members;
        for (int r = 0; r < m->rowCount(top); ++r)
            members << m->index(r, 0, top).data().toString() + u' ' + m->index(r, 1, top).data().toString();
        clusters << top.data().toString() + QStringLiteral(": ") + members.join(QStringLiteral(", "));
    }
    return clusters.join(QStringLiteral(" | "));
}

} // namespace

class TestClustersWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        TDMMain::ApplyDarkSkin(*qApp);
        DMMain = new TDMMain;
    }
    void treeFollowsSettings();
    void clusterBriefShown();
    void mainWindowFollowsRun();
    void optionsDialogSavesClusters();
};

void TestClustersWindow::treeFollowsSettings() {
    TempConfig config;
    config.write("[Clusters]\nStrength=3\n");
    TMemTable table(QStringLiteral("dxmdtMain"));
    const QList<TPhraseRun> run = SmallRun();
    Fill(table, run);
    const TClusterRunView view = ViewOf(run);
    QStringList logged;
    TClustersForm form(
        table, [&view] { return view; }, [&logged](const QString& e) { logged << e; });
    form.resize(980, 620);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Heads by frequency; within a cluster the list order; each with its shared URLs.
    QCOMPARE(
        TreeText(form.Tree()),
        QStringLiteral("1. купить слона (4 phrases): купить слона 10, купить слона недорого 8, слон цена 6, "
                       "где купить слона в москве 4"
                       " | 2. seo audit tools (3 phrases): seo audit tools 10, website seo audit 6, seo "
                       "audit checklist 6"
                       " | 3. аренда велосипеда (1 phrase): аренда велосипеда 10"));
    // The first cluster is selected: the four core URLs that all of it holds.
    QCOMPARE(form.CommonUrls()->count(), 4);
    QCOMPARE(form.CommonUrls()->item(0)->text(), QStringLiteral("slon-market.ru"));
    QCOMPARE(form.CommonUrls()->item(3)->text(), QStringLiteral("ru.wikipedia.org/wiki/Слоны"));

    QTemporaryDir dir;
    const QString target = qEnvironmentVariableIsSet("PK_SCREENSHOT")
                               ? qEnvironmentVariable("PK_SCREENSHOT")
                               : dir.filePath(QStringLiteral("clusters-window.png"));
    QTest::qWait(100);
    const QImage shot = form.grab().toImage();
    QVERIFY(shot.save(target));
    qInfo("screenshot written to %s", qPrintable(target));

    // A stronger link at once leaves the phrase that shares only 4 on its own, and is saved.
    form.findChild<QSpinBox*>(QStringLiteral("edtClusterStrength"))->setValue(5);
    QVERIFY(
        TreeText(form.Tree())
            .startsWith(QStringLiteral(
                "1. купить слона (3 phrases): купить слона 10, купить слона недорого 8, слон цена 6 | ")));
    QVERIFY(TreeText(form.Tree()).contains(QStringLiteral(" | 3. где купить слона в москве (1 phrase): ")));
    QVERIFY(config.read().contains("Strength=5"));
    // Google gave nothing: every phrase alone.
    auto* engine = form.findChild<QComboBox*>(QStringLiteral("cbClusterEngine"));
    engine->setCurrentIndex(engine->findData(QStringLiteral("google")));
    QCOMPARE(form.Tree()->model()->rowCount(), int(run.size()));
    QVERIFY(logged.isEmpty());

    // A bad value in the file: named in the log and the window, nothing grouped.
    config.write("[Clusters]\nStrength=11\n");
    form.Reload();
    QCOMPARE(form.Tree()->model()->rowCount(), 0);
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged[0].contains(QStringLiteral("[Clusters] Strength=11")) &&
                 logged[0].contains(QStringLiteral("1 to Depth (10)")),
             qPrintable(logged[0]));
    QCOMPARE(form.Status()->text(), logged[0]);
}

void TestClustersWindow::clusterBriefShown() {
    // "Brief for this cluster" over the selected cluster: the union of its tops, each URL once.
    TempConfig config;
    config.write("[Clusters]\nStrength=3\n");
    TMemTable table(QStringLiteral("dxmdtMain"));
    TMemTable tags(QStringLiteral("dxmdtTag"));
    const QList<TPhraseRun> run = SmallRun();
    Fill(table, run);
    const TClusterRunView view = ViewOf(run);
    TClustersForm form(
        table, [&view] { return view; }, [](const QString&) {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* button = form.findChild<QPushButton*>(QStringLiteral("btnClusterBrief"));
    QVERIFY(button);
    QVERIFY(!button->isEnabled()); // nothing to make a brief from yet

    TBriefSettings settings;
    settings.excludeDomains = {QStringLiteral("wikipedia.org")};
    QStringList asked;
    form.SetBriefMaker([&](const QStringList& phrases) {
        asked = phrases;
        return ClusterBriefs(table, tags, phrases, {}, {}, settings);
    });
    QVERIFY(button->isEnabled());
    button->click();
    QDialog* dialog = form.BriefDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(asked, L({"купить слона", "купить слона недорого", "слон цена", "где купить слона в москве"}));
    // The core's 6 and the 2 shared once each, the 2 + 2 + 4 + 6 of the phrases' own, less the
    // excluded wikipedia page: 21 pages.
    auto* caption = dialog->findChild<QLabel*>(QStringLiteral("lblClusterBrief"));
    QCOMPARE(caption->text(),
             QString::fromUtf8("Cluster 1 (4 phrases, head \"купить слона\") on Яндекс: 21 pages"));
    auto* brief = dialog->findChild<QTableWidget*>(QStringLiteral("tvClusterBrief"));
    QCOMPARE(brief->item(0, 0)->text(), QString::fromUtf8("Яндекс (21 pages)"));
    QCOMPARE(brief->rowCount(), 1 + kBriefMeasureCount);
    // Each measure by the grid's caption, the verdict beside it.
    QCOMPARE(brief->item(1 + 11, 0)->text(), QStringLiteral("Content Words"));
    QCOMPARE(brief->item(1 + 11, 3)->text(), QStringLiteral("100"));  // min
    QCOMPARE(brief->item(1 + 11, 7)->text(), QStringLiteral("1000")); // max

    // Another cluster refills the same window: the single bike phrase's 10 pages.
    const QAbstractItemModel* model = form.Tree()->model();
    form.Tree()->setCurrentIndex(model->index(0, 0, model->index(2, 0))); // a phrase row selects its cluster
    button->click();
    QCOMPARE(form.BriefDialog(), dialog);
    QCOMPARE(asked, L({"аренда велосипеда"}));
    QCOMPARE(brief->item(0, 0)->text(), QString::fromUtf8("Яндекс (10 pages)"));
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Brief for cluster 3: аренда велосипеда"));
}

void TestClustersWindow::mainWindowFollowsRun() {
    // The test engines' results carry the phrase in their query, so no two phrases share one;
    // "nothing" gets none. Heads: the frequency, then the list order.
    TestEngines engines;
    TempConfig config;
    config.write(engines.configIni(0, 10));
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.actClustersExecute();
    QVERIFY(form.ClustersForm());
    QCOMPARE(form.ClustersForm()->Tree()->model()->rowCount(), 0);

    form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))
        ->setPlainText(QStringLiteral("beta\nalpha\t7\nnothing"));
    form.actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QAction*>(QStringLiteral("actStart"))->isEnabled(), 60000);
    QCOMPARE(
        TreeText(form.ClustersForm()->Tree()),
        QStringLiteral(
            "1. alpha (1 phrase): alpha 5 | 2. beta (1 phrase): beta 5 | 3. nothing (1 phrase): nothing 0"));
    // The brief of a one-phrase cluster is that phrase's own brief, read from the run.
    TClustersForm* clusters = form.ClustersForm();
    clusters->Tree()->setCurrentIndex(clusters->Tree()->model()->index(0, 0));
    QVERIFY(clusters->BriefButton()->isEnabled());
    clusters->BriefButton()->click();
    QVERIFY(clusters->BriefDialog() && clusters->BriefDialog()->isVisible());
    const QList<TBrief> own = RunBriefs(form.Controller()->MainTable(), form.Controller()->TagTable(),
                                        {QStringLiteral("alpha")}, {}, {}, TBriefSettings{}, true);
    QVERIFY(!own.isEmpty());
    QCOMPARE(clusters->BriefDialog()
                 ->findChild<QTableWidget*>(QStringLiteral("tvClusterBrief"))
                 ->item(0, 0)
                 ->text(),
             QStringLiteral("%1 (%2 pages)").arg(own[0].engine).arg(own[0].pages));

    // A bad value: one error row in the event log naming the key and what it takes.
    TMemTable& log = form.Controller()->LogTable();
    const int rowsBefore = log.RecordCount();
    config.write(engines.configIni(0, 10) + "[Clusters]\nMode=fuzzy\n");
    form.ClustersForm()->Reload();
    QCOMPARE(log.RecordCount(), rowsBefore + 1);
    QCOMPARE(log.IntValue(rowsBefore, log.FieldByName(QStringLiteral("type"))), int(lmtError));
    QCOMPARE(log.TextValue(rowsBefore, log.FieldByName(QStringLiteral("Message"))),
             QStringLiteral("[Clusters] Mode=fuzzy is not allowed: Mode takes soft or hard"));
    QVERIFY(form.close());
}

void TestClustersWindow::optionsDialogSavesClusters() {
    // The Options dialog shows [Clusters] as the file has it and writes it with its Save.
    TempConfig config;
    config.write("[Clusters]\nDepth=8\nEngine=both\nMode=hard\nExcludeDomains=a.ru, b.ru\n");
    ThreadPool pool;
    TOptions options(&pool);
    TGParser google(nullptr);
    TYParser yandex(nullptr);
    TOptionsForm form(nullptr, options, google, yandex, pool);
    auto* box = form.findChild<TClusterSettingsBox*>(QStringLiteral("grpClusters"));
    QVERIFY(box);
    const TClusterSettings shown = box->Settings();
    QCOMPARE(shown.depth, 8);
    QCOMPARE(shown.engine, TClusterEngine::Both);
    QCOMPARE(shown.mode, TClusterMode::Hard);
    QCOMPARE(shown.excludeDomains, QStringList({QStringLiteral("a.ru"), QStringLiteral("b.ru")}));
    auto* save = form.findChild<QPushButton*>(QStringLiteral("btnSave"));
    QVERIFY(!save->isEnabled());
    // Strength cannot pass Depth.
    auto* strength = form.findChild<QSpinBox*>(QStringLiteral("edtClusterStrength"));
    strength->setValue(9);
    QCOMPARE(strength->value(), 8);
    QVERIFY(save->isEnabled());
    save->click();
    const QByteArray written = config.read();
    QVERIFY2(written.contains("Strength=8") && written.contains("Engine=both") &&
                 written.contains("Mode=hard") && written.contains("ExcludeDomains=a.ru,b.ru"),
             written.constData());
}

QTEST_MAIN(TestClustersWindow)
#include "test_ui_clusters.moc"
