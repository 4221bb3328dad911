// The "Queries" window: a run in two Yandex regions against the local test engines, its rows
// per phrase, engine and region, sorted and filtered by intent, and the clusters' kind of query.
// Set PK_SCREENSHOT to a file name to keep the picture of the README (docs/queries.png).
#include "control/RunController.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/advice/ClustersWindow.h"
#include "ui/advice/QueriesWindow.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

class TestUiQueries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        TDMMain::ApplyDarkSkin(*qApp);
        DMMain = new TDMMain;
    }
    void afterARunInTwoRegions();
};

void TestUiQueries::afterARunInTwoRegions() {
    TestEngines engines;
    TempConfig config;
    QByteArray ini = engines.configIni(0, 10);
    ini.replace("\n[Yandex]\n", "\n[Yandex]\nRegion=213|2\n");
    config.write(ini);
    TMainForm form;
    form.resize(1400, 800);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList phrases{QStringLiteral("купить слона"), QStringLiteral("seo audit tools"),
                              QString::fromLatin1(TestEngines::kBlocksPhrase)};
    form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->setPlainText(phrases.join(u'\n'));
    form.actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QAction*>(QStringLiteral("actStart"))->isEnabled(), 60000);

    form.findChild<QAction*>(QStringLiteral("actQueries"))->trigger();
    TQueriesForm* queries = form.QueriesForm();
    QVERIFY(queries);
    QVERIFY(QTest::qWaitForWindowExposed(queries));
    QAbstractItemModel* rows = queries->Table()->model();
    // Three phrases, each in two Yandex regions and Google's one.
    QCOMPARE(rows->rowCount(), 9);
    // A phrase's rows together: Yandex's regions in the order their rows came, then Google.
    QStringList engineCells;
    for (int r = 0; r < 3; ++r)
        engineCells << rows->index(r, 1).data().toString();
    QCOMPARE(engineCells.last(), QStringLiteral("Google"));
    engineCells.sort();
    QCOMPARE(engineCells, (QStringList{QStringLiteral("Google"), QStringLiteral("Яндекс · 2"),
                                       QStringLiteral("Яндекс · 213")}));
    // The test engines answer every region alike: the Yandex rows' tops overlap whole.
    // (Every result lives on 127.0.0.1, so each phrase is navigational too.)
    QCOMPARE(rows->index(0, 8).data().toString(), QStringLiteral("1.00"));
    QCOMPARE(rows->index(0, 7).data().toString(), QStringLiteral("navigational"));
    QCOMPARE(rows->index(0, 9).data().toString(), QStringLiteral("independent"));
    QVERIFY(rows->index(2, 8).data().toString().isEmpty());

    // Sorted by pages, numbers as numbers.
    queries->Table()->sortByColumn(2, Qt::DescendingOrder);
    const int first = rows->index(0, 2).data().toString().toInt();
    const int last = rows->index(rows->rowCount() - 1, 2).data().toString().toInt();
    QVERIFY(first >= last);

    // The filter by intent: every row has one intent; each filter shows only its rows.
    QComboBox* filter = queries->IntentFilter();
    int shown = 0;
    for (int i = 1; i < filter->count(); ++i) {
        filter->setCurrentIndex(i);
        for (int r = 0; r < rows->rowCount(); ++r)
            QCOMPARE(rows->index(r, 7).data(Qt::UserRole + 1).toString(),
                     filter->currentData().toString() == u"-" ? QString() : filter->currentData().toString());
        shown += rows->rowCount();
    }
    QCOMPARE(shown, 9);
    filter->setCurrentIndex(0);
    QCOMPARE(rows->rowCount(), 9);
    QVERIFY(queries->Status()->text().contains(QLatin1String("9")));

    // The clusters name each head's kind of query.
    form.actClustersExecute();
    TClustersForm* clusters = form.ClustersForm();
    QVERIFY(clusters);
    QAbstractItemModel* tree = clusters->Tree()->model();
    QVERIFY(tree->rowCount() > 0);
    QVERIFY(!tree->index(0, 2).data().toString().isEmpty());

    queries->Table()->sortByColumn(0, Qt::AscendingOrder);
    queries->Table()->resizeColumnsToContents();
    queries->resize(1180, 400);
    QTest::qWait(200);
    const QImage shot = queries->grab().toImage();
    QVERIFY(!shot.isNull());
    QTemporaryDir dir;
    const QString target = qEnvironmentVariable("PK_SCREENSHOT", dir.filePath(QStringLiteral("queries.png")));
    QVERIFY(shot.save(target));
    qInfo("screenshot written to %s", qPrintable(target));
    QVERIFY(form.close());
}

QTEST_MAIN(TestUiQueries)
#include "test_ui_queries.moc"
