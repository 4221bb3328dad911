// The features of the results pages in the window: a run against the local test engines, whose
// page for TestEngines::kBlocksPhrase has an AI overview citing the first result, questions and
// related searches. The strip above the phrase tab's grid, the cited result's mark in the grid,
// "My page" cited, the "All" tab's engine group rows, the brief's and the report's "Above the first
// result", and the Compare window's blocks that came or went. Set PK_SCREENSHOT_DIR to a folder
// to keep the picture there as features.png (docs/ for the README); without it the picture
// only goes to a temporary folder.
#include "control/RunController.h"
#include "files/BriefReport.h"
#include "history/RunComparison.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/history/CompareWindow.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"
#include "ui/results/FeaturesStrip.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TSerpFeature)

class TestUiFeatures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        TDMMain::ApplyDarkSkin(*qApp);
        DMMain = new TDMMain;
    }
    void afterARun();
    void compareWindow();
    void stripLines_data();
    void stripLines();

private:
    static QStringList TableTexts(const QTableWidget* table, int column) {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return texts;
    }
};

void TestUiFeatures::afterARun() {
    TestEngines engines;
    TempConfig config;
    config.write(engines.configIni(0, 10) + "[Position]\nLWidth=160\nRWidth=290\n");
    TMainForm form;
    form.resize(1680, 900);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString blocks = QString::fromLatin1(TestEngines::kBlocksPhrase);
    form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))
        ->setPlainText(blocks + QStringLiteral("\nкупить слона"));
    form.actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QAction*>(QStringLiteral("actStart"))->isEnabled(), 60000);
    TRunController& controller = *form.Controller();
    QVERIFY(!controller.Features().IsEmpty());

    // The phrase with blocks, the page of one's own being the result the AI overview cites.
    auto* tabs = form.findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"));
    tabs->setCurrentIndex(1);
    auto* strip = form.findChild<TFeaturesStrip*>(QStringLiteral("pnlFeatures"));
    QVERIFY(strip->isVisible());
    const QList<QLabel*> lines = strip->findChildren<QLabel*>();
    QCOMPARE(lines.size(), 2); // one line per engine
    QString google;
    for (const QLabel* line : lines)
        if (line->text().startsWith(QLatin1String("Google")))
            google = line->text();
    QVERIFY2(google.contains(u"AI · "_s) && google.contains(QLatin1String("PAA 2")) &&
                 google.contains(QLatin1String("Related 3")),
             qPrintable(google));
    QVERIFY(!google.contains(QLatin1String("my page is cited")));

    // The cited result's URL cell is marked in the grid; another result's is not.
    TResultsModel* model = form.ResultsModel();
    model->Flush();
    QString fullPage;
    int marked = 0;
    int unmarked = 0;
    for (int g = 0; g < model->GroupCount(); ++g) {
        const QModelIndex group = model->GroupIndex(g);
        for (int row = 0; row < model->rowCount(group); ++row) {
            const QModelIndex url = model->index(row, ColumnIndex(TResultsColumn::Url), group);
            const bool cited = url.data(Qt::BackgroundRole).value<QColor>().isValid();
            const QString address = url.data(Qt::DisplayRole).toString();
            QCOMPARE(cited, address.contains(QLatin1String("/pages/full.html")));
            if (cited)
                fullPage = address;
            if (cited)
                QVERIFY(url.data(Qt::ToolTipRole).toString().contains(QLatin1String("AI overview")));
            ++(cited ? marked : unmarked);
        }
    }
    QCOMPARE(marked, 2); // Google's AI overview and Yandex's AI answer
    QVERIFY(unmarked > 0);

    // The brief says what stands above each engine's first result.
    auto* brief = form.findChild<QTableWidget*>(QStringLiteral("tvBrief"));
    QTRY_VERIFY(
        TableTexts(brief, 0).join(u'\n').contains(QLatin1String("Above the first result: AI overview")));

    // My page cited: the strip says so.
    controller.MeasureMyPageNow(blocks, fullPage);
    QTRY_VERIFY(lines.first()->text().contains(QLatin1String("my page is cited")) ||
                lines.last()->text().contains(QLatin1String("my page is cited")));

    // The report, from the run's features.
    const QString report =
        BuildReportHtml(controller.MainTable(), controller.TagTable(), {blocks}, controller.MyPages(), {},
                        TBriefSettings(), TTermsSettings(), nullptr, &controller.Features().All());
    QVERIFY(report.contains(QLatin1String("Above the first result: AI overview")));
    QVERIFY(!report.contains(QLatin1String("href=")));

    QHeaderView* header = form.ResultsView()->header();
    header->resizeSection(ColumnIndex(TResultsColumn::Url), 260);
    header->resizeSection(ColumnIndex(TResultsColumn::Title), 140);
    header->resizeSection(ColumnIndex(TResultsColumn::Description), 190);
    QTest::qWait(200);
    const QImage shot = form.grab().toImage();
    QVERIFY(!shot.isNull());
    QTemporaryDir dir;
    const QString target =
        QDir(qEnvironmentVariable("PK_SCREENSHOT_DIR", dir.path())).filePath(QStringLiteral("features.png"));
    QVERIFY(shot.save(target));
    qInfo("screenshot written to %s", qPrintable(target));

    // "All": no strip, and each engine group row counts the pages that show each block.
    tabs->setCurrentIndex(0);
    QVERIFY(!strip->isVisible());
    model->Flush();
    for (int g = 0; g < model->GroupCount(); ++g) {
        const QString features = model->GroupIndex(g).data(TResultsModel::FeaturesRole).toString();
        QVERIFY2(features.contains(QLatin1String("pages with each of ")) &&
                     features.contains(QLatin1String("AI 1")),
                 qPrintable(features));
    }
    tabs->setCurrentIndex(2);
    for (int g = 0; g < model->GroupCount(); ++g)
        QVERIFY(model->GroupIndex(g).data(TResultsModel::FeaturesRole).toString().isEmpty());
    QVERIFY(form.close());
}

void TestUiFeatures::compareWindow() {
    // Two runs of one phrase on Google: B lost its ads and gained questions.
    const auto line = [](TSerpFeatureKind kind, int count) {
        TSerpFeature f;
        f.phrase = QStringLiteral("cats");
        f.engine = QStringLiteral("Google");
        f.feature = kind;
        f.count = count;
        f.position = 1;
        return f;
    };
    TMemTable a(QStringLiteral("a"));
    TMemTable b(QStringLiteral("b"));
    for (TMemTable* table : {&a, &b}) {
        AddResultFields(*table);
        table->Open();
    }
    const QList<TSerpFeature> featuresA = {line(TSerpFeatureKind::AdsTop, 3),
                                           line(TSerpFeatureKind::RelatedSearches, 8)};
    const QList<TSerpFeature> featuresB = {line(TSerpFeatureKind::PeopleAlsoAsk, 4),
                                           line(TSerpFeatureKind::RelatedSearches, 6)};
    THistoryRunInfo infoA;
    infoA.id = 1;
    THistoryRunInfo infoB;
    infoB.id = 2;
    TCompareForm form(infoA, a, infoB, b);
    QVERIFY(form.FeaturesTable()->isHidden());
    form.SetFeatures(featuresA, featuresB);
    QVERIFY(!form.FeaturesTable()->isHidden());
    QCOMPARE(TableTexts(form.FeaturesTable(), 2),
             (QStringList{u"ads above (3)"_s, u"people also ask (4)"_s}));
    QCOMPARE(TableTexts(form.FeaturesTable(), 3), (QStringList{u"✖ went in B"_s, u"★ came in B"_s}));
}

void TestUiFeatures::stripLines_data() {
    QTest::addColumn<QList<TSerpFeature>>("features");
    QTest::addColumn<QString>("myUrl");
    QTest::addColumn<QString>("line");
    const auto f = [](TSerpFeatureKind kind, int count, int position, QStringList urls = {}) {
        TSerpFeature line;
        line.feature = kind;
        line.count = count;
        line.position = position;
        line.urls = urls;
        return line;
    };
    using K = TSerpFeatureKind;
    QTest::addRow("counts, sitelinks of two results")
        << QList<TSerpFeature>{f(K::FeaturedSnippet, 1, 1, {u"https://a.example/x"_s}), f(K::AdsTop, 4, 1),
                               f(K::Sitelinks, 6, 1), f(K::Sitelinks, 2, 3)}
        << QString() << QStringLiteral("Google: Snippet · Ads↑ 4 · Sitelinks 2");
    QTest::addRow("my page cited, compared without www and the last slash")
        << QList<TSerpFeature>{f(K::AiOverview, 1, 1, {u"https://www.a.example/x/"_s})}
        << QStringLiteral("http://a.example/x") << QStringLiteral("Google: AI · my page is cited");
    QTest::addRow("a source that cannot see them")
        << QList<TSerpFeature>{f(K::Unavailable, 0, 0)} << QString()
        << QStringLiteral("Google: the blocks beside the results are not visible with this source");
}

void TestUiFeatures::stripLines() {
    QFETCH(QList<TSerpFeature>, features);
    QFETCH(QString, myUrl);
    QFETCH(QString, line);
    QCOMPARE(TFeaturesStrip::EngineLine(QStringLiteral("Google"), features, myUrl), line);
}

QTEST_MAIN(TestUiFeatures)
#include "test_ui_features.moc"
