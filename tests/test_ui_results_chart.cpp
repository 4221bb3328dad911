// The chart beside the results grid: its series hold the table's values for the active tab,
// the engines' averages are the footers', a click selects the row, and the picture saves.

#include "control/RunController.h"
#include "platform/tables/MemTable.h"
#include "run/ChartData.h"
#include "run/ExportRows.h"
#include "support/FileSizeLimit.h"
#include "support/ResultRows.h"
#include "support/TempConfig.h"
#include "support/TestEngineParser.h"
#include "ui/charts/ResultsChart.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cerrno>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

struct TChartRow {
    QString engine;
    QString keyword;
    int num;
    int respcode;
    int titleChars;
    int contentWords;
};

// A window over the local test engines whose result table is filled directly.
struct TWindow {
    TWindow() {
        config.write("[General]\r\nFreqRequests=0\r\n");
        form = std::make_unique<TMainForm>(TestEngine(kGoogle), TestEngine(kYandex),
                                           std::make_unique<TFakeInternetZone>(std::nullopt));
        // An empty run (which the window refuses to start): the tables open, the run ends at once.
        form->Controller()->Start(QStringList());
        QTRY_VERIFY(!form->Controller()->Running());
    }

    TMemTable& table() const { return form->Controller()->MainTable(); }

    void fill(const QList<TChartRow>& rows) const {
        for (const TChartRow& r : rows) {
            const QString site = r.engine == kGoogle ? QStringLiteral("g") : QStringLiteral("y");
            table().AppendRecord(
                TResultRow()
                    .Set(TResultField::Num, r.num)
                    .Set(TResultField::Engine, r.engine)
                    .Set(TResultField::RespCode, r.respcode)
                    .Set(TResultField::Keyword, r.keyword)
                    .Set(TResultField::Url, QStringLiteral("https://%1.example/%2").arg(site).arg(r.num))
                    .Set(TResultField::Title, QStringLiteral("t"))
                    .Set(TResultField::TitleChars, r.titleChars)
                    .Set(TResultField::TitleWords, 1)
                    .Set(TResultField::Description, QStringLiteral("d"))
                    .Set(TResultField::DescriptionChars, 1)
                    .Set(TResultField::DescriptionWords, 1)
                    .Set(TResultField::SiteTitle, QStringLiteral("s"))
                    .Set(TResultField::SiteTitleChars, 1)
                    .Set(TResultField::SiteTitleWords, 1)
                    .Set(TResultField::Content, QStringLiteral("text"))
                    .Set(TResultField::ContentChars, 10)
                    .Set(TResultField::ContentWords, r.contentWords));
        }
        form->ResultsModel()->Flush();
    }

    // The tab bar gets one tab per phrase at Start; here the captions are set directly.
    void showTab(const QString& caption) const {
        auto* tabs = form->findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"));
        int index = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabData(i).toString() == caption)
                index = i;
        }
        if (index == 0 && caption != u"All") {
            index = tabs->addTab(caption);
            tabs->setTabData(index, caption);
        }
        tabs->setCurrentIndex(index);
        form->ResultsModel()->Flush();
        form->ChartView()->Refresh();
    }

    TempConfig config;
    std::unique_ptr<TMainForm> form;
};

QBarSeries* Bars(QChart* chart) {
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(s))
            return bars;
    }
    return nullptr;
}

QLineSeries* AverageLine(QChart* chart, const QString& engine) {
    for (QAbstractSeries* s : chart->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        if (line && line->name() == engine + QStringLiteral(" average"))
            return line;
    }
    return nullptr;
}

// The bar values of each engine, "Яндекс: 1,2,3".
QStringList BarValues(QChart* chart) {
    QStringList out;
    for (QBarSet* set : Bars(chart)->barSets()) {
        QStringList values;
        for (int i = 0; i < set->count(); ++i)
            values << QString::number(set->at(i));
        out << set->label() + QStringLiteral(": ") + values.join(u',');
    }
    return out;
}

const QList<TChartRow> kRows{
    // phrase "a": positions 1..3 of each engine, arriving out of order; Google's 2 failed
    {kGoogle, QStringLiteral("a"), 3, 200, 30, 300},
    {kGoogle, QStringLiteral("a"), 1, 200, 10, 100},
    {kGoogle, QStringLiteral("a"), 2, 404, 99, 999},
    {kYandex, QStringLiteral("a"), 2, 200, 20, 220},
    {kYandex, QStringLiteral("a"), 1, 200, 10, 110},
    {kYandex, QStringLiteral("a"), 3, -1, 99, 999},
    // phrase "b": two positions of Google only
    {kGoogle, QStringLiteral("b"), 1, 200, 50, 500},
    {kGoogle, QStringLiteral("b"), 2, 200, 60, 600},
};

} // namespace

class TestResultsChart : public QObject {
    Q_OBJECT
private slots:
    void phraseTabHoldsItsRows();
    void allTabAveragesEveryPhrase();
    void measureIsAnyCount();
    void clickSelectsTheRow();
    void savesPngAndSvg();
    void hoverTextStaysAndLegendIsWhole();
    void followsRowsOnlyWhileShown();
};

void TestResultsChart::phraseTabHoldsItsRows() {
    TWindow w;
    w.fill(kRows);
    w.showTab(QStringLiteral("a"));
    QChart* chart = w.form->ChartView()->Chart();

    // Яндекс first, as the grid's groups; a failed page is a gap (no value, height 0).
    QCOMPARE(BarValues(chart),
             (QStringList{QStringLiteral("Яндекс: 110,220,0"), QStringLiteral("Google: 100,0,300")}));
    const TChartData& data = w.form->ChartView()->Data();
    QVERIFY(!data.series[0].bars[2].value.has_value());
    QVERIFY(!data.series[1].bars[1].value.has_value());
    QCOMPARE(data.series[1].bars[0].url, QStringLiteral("https://g.example/1"));

    // The average lines are the footers' values of the tab.
    const TAverages& shown = w.form->ResultsModel()->Averages();
    const int words = AveragedIndexOf(TResultField::ContentWords);
    for (int g = 0; g < shown.groups.size(); ++g) {
        QLineSeries* line = AverageLine(chart, shown.groups[g].engine);
        QVERIFY(line);
        QCOMPARE(line->count(), 2);
        QCOMPARE(line->at(0).y(), *shown.groups[g].values[words]);
        QCOMPARE(line->at(1).y(), *shown.groups[g].values[words]);
    }
    QCOMPARE(*shown.groups[1].values[words], 200.0);
}

void TestResultsChart::allTabAveragesEveryPhrase() {
    TWindow w;
    w.fill(kRows);
    w.showTab(QStringLiteral("All"));
    // Google position 1: (100 + 500) / 2; position 2: only phrase b counts; position 3: only a.
    QCOMPARE(BarValues(w.form->ChartView()->Chart()),
             (QStringList{QStringLiteral("Яндекс: 110,220,0"), QStringLiteral("Google: 300,600,300")}));
    const TChartData& data = w.form->ChartView()->Data();
    QCOMPARE(data.series[1].bars[0].recIds.size(), 2);
    QVERIFY(data.series[1].bars[0].url.isEmpty()); // an average has no single page
}

void TestResultsChart::measureIsAnyCount() {
    TWindow w;
    w.fill(kRows);
    w.showTab(QStringLiteral("a"));
    w.form->ChartView()->SetMeasure(TResultField::TitleChars);
    QCOMPARE(BarValues(w.form->ChartView()->Chart()),
             (QStringList{QStringLiteral("Яндекс: 10,20,0"), QStringLiteral("Google: 10,0,30")}));
    QVERIFY(w.form->ChartView()->Chart()->title().contains(QStringLiteral("title chars")));
    QCOMPARE(ChartMeasureNames().size(), 18); // the twelve counts and the six phrase measures
    QCOMPARE(ChartMeasureField(QStringLiteral("sitemeta_descr_words")), TResultField::MetaDescrWords);
}

void TestResultsChart::clickSelectsTheRow() {
    TWindow w;
    w.fill(kRows);
    w.showTab(QStringLiteral("a"));
    w.form->findChild<QToolButton*>(QStringLiteral("btnChart"))->setChecked(true);
    QVERIFY(w.form->ChartView()->isVisibleTo(w.form.get()));

    // Google's bar at position 3 is the first row of the table.
    QSignalSpy clicked(w.form->ChartView(), &TResultsChartView::rowClicked);
    QBarSet* google = Bars(w.form->ChartView()->Chart())->barSets().at(1);
    emit google->clicked(2);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().value<qint32>(), 1);
    QCOMPARE(w.form->ResultsView()->FocusedRecId(), 1);
    QVERIFY(w.form->ResultsView()->selectionModel()->isSelected(w.form->ResultsView()->currentIndex()));

    // A gap selects nothing.
    emit google->clicked(1);
    QCOMPARE(clicked.size(), 1);
}

void TestResultsChart::savesPngAndSvg() {
    TWindow w;
    w.fill(kRows);
    w.showTab(QStringLiteral("a"));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("c.png"));
    const QString svg = dir.filePath(QStringLiteral("c.svg"));
    QCOMPARE(w.form->ChartView()->SaveTo(png), QString());
    QCOMPARE(w.form->ChartView()->SaveTo(svg), QString());
    QCOMPARE(QImage(png).size(), QSize(1000, 560));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("Content Words by position"));
    // A folder that does not exist gives a message naming the file.
    const QString bad = dir.filePath(QStringLiteral("no/c.png"));
    QVERIFY(w.form->ChartView()->SaveTo(bad).contains(bad));
    // A full disk (a file-size limit stands in for it): the system's reason, and the picture
    // saved before stays whole.
    const QByteArray before = text;
    QString full;
    {
        const TFileSizeLimit limit(512);
        full = w.form->ChartView()->SaveTo(svg);
    }
    QVERIFY2(full.contains(svg) && full.endsWith(qt_error_string(EFBIG)), qPrintable(full));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    // The picture for the README, when asked for.
    const QString docs = qEnvironmentVariable("PK_CHART_SCREENSHOT");
    if (!docs.isEmpty()) {
        w.showTab(QStringLiteral("All"));
        QCOMPARE(w.form->ChartView()->SaveTo(docs), QString());
    }
}

void TestResultsChart::hoverTextStaysAndLegendIsWhole() {
    const QPalette before = qApp->palette();
    TDMMain::ApplyDarkSkin(*qApp);
    {
        TWindow w;
        w.fill(kRows);
        w.form->resize(1000, 700);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.form->findChild<QToolButton*>(QStringLiteral("btnChart"))->setChecked(true);
        w.showTab(QStringLiteral("a"));
        TResultsChartView* view = w.form->ChartView();
        QChart* chart = view->Chart();

        // The pointer on Google's bar at position 1, then off it: the text stays.
        QBarSet* google = Bars(chart)->barSets().at(1);
        emit google->hovered(true, 0);
        QVERIFY2(view->HoverText().startsWith(QStringLiteral("Google, position 1")),
                 qPrintable(view->HoverText()));
        emit google->hovered(false, 0);
        QTest::qWait(1000);
        QVERIFY(view->HoverText().startsWith(QStringLiteral("Google, position 1")));

        // Dark in a dark window.
        QVERIFY(chart->backgroundBrush().color().lightness() < 100);

        // The legend has room for every whole label ("Яндекс average", not "Яндекс av…"): side
        // by side in a row below the chart, or the widest one in a column beside it.
        QCoreApplication::processEvents();
        const QFontMetricsF metrics(chart->legend()->font());
        const bool inRow = chart->legend()->alignment() & (Qt::AlignTop | Qt::AlignBottom);
        qreal needed = 0;
        for (QLegendMarker* marker : chart->legend()->markers()) {
            const qreal label = metrics.horizontalAdvance(marker->label()) + 24; // with its marker
            needed = inRow ? needed + label : qMax(needed, label);
        }
        QVERIFY(AverageLine(chart, kYandex));
        QVERIFY2(chart->legend()->geometry().width() >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(chart->legend()->geometry().width()).arg(needed)));
    }
    qApp->setPalette(before);
}

// Hidden (until its button is pressed) the chart leaves arriving rows alone; shown, it draws
// them at once and follows the rows that come after.
void TestResultsChart::followsRowsOnlyWhileShown() {
    TWindow w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    TResultsChartView* view = w.form->ChartView();
    QVERIFY(view->isHidden());
    w.fill(kRows);
    QTest::qWait(700); // longer than the chart's refresh interval
    QCOMPARE(view->Data().maxPosition, 0);

    w.form->findChild<QToolButton*>(QStringLiteral("btnChart"))->setChecked(true);
    QCOMPARE(view->Data().maxPosition, 3);
    w.fill({{kYandex, QStringLiteral("b"), 4, 200, 40, 400}});
    QTRY_COMPARE_WITH_TIMEOUT(view->Data().maxPosition, 4, 5000);

    // Hidden again, it stays as it was.
    w.form->findChild<QToolButton*>(QStringLiteral("btnChart"))->setChecked(false);
    w.fill({{kYandex, QStringLiteral("b"), 5, 200, 50, 500}});
    QTest::qWait(700);
    QCOMPARE(view->Data().maxPosition, 4);
}

QTEST_MAIN(TestResultsChart)
#include "test_ui_results_chart.moc"
