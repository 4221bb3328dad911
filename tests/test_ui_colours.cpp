// Coloured cells stay readable in a light and in a dark palette: the Compare window's change
// marks and the History list's run states. With PK_SCREENSHOT_DIR set, the Compare window is
// written there as compare-window.png (dark look), as the README shows it.

#include "history/HistoryStore.h"
#include "pages/SiteInfo.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "ui/history/CompareWindow.h"
#include "ui/history/HistoryWindow.h"
#include "ui/look/DataModule.h"
#include "ui/look/MarkColours.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A result table with one row per (url, position) of phrase "слон" on Google.
void Fill(TMemTable& table, const QList<QPair<QString, int>>& rows) {
    AddResultFields(table);
    table.Open();
    for (const auto& [url, position] : rows) {
        TSiteInfo r;
        r.num = position;
        r.sengine = QStringLiteral("Google");
        r.keyword = QStringLiteral("слон");
        r.url = url;
        r.RespCode = 200;
        r.plaintext_words = 100 + position;
        table.AppendRecord(ResultRow(r));
    }
}

// The light scheme: the program's style with its own standard palette.
QPalette LightPalette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// Text on a cell: its own colours where it has them, the palette's otherwise.
double CellContrast(const QTableWidgetItem& item, const QPalette& palette) {
    const QVariant fg = item.data(Qt::ForegroundRole);
    const QVariant bg = item.data(Qt::BackgroundRole);
    const QColor text = fg.isValid() ? fg.value<QBrush>().color() : palette.color(QPalette::Text);
    const QColor back = bg.isValid() ? bg.value<QBrush>().color() : palette.color(QPalette::Base);
    return ContrastRatio(text, back);
}

} // namespace

class TestColours : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void compareCellsReadable_data();
    void compareCellsReadable();
    void historyStateReadable_data();
    void historyStateReadable();
    void compareScreenshot();

private:
    QPalette dark;
    QPalette light;
};

void TestColours::initTestCase() {
    light = LightPalette();
    TDMMain::ApplyDarkSkin(*qApp);
    dark = qApp->palette();
    DMMain = new TDMMain;
}

void TestColours::compareCellsReadable_data() {
    QTest::addColumn<bool>("darkScheme");
    QTest::addRow("dark") << true;
    QTest::addRow("light") << false;
}

void TestColours::compareCellsReadable() {
    QFETCH(bool, darkScheme);
    qApp->setPalette(darkScheme ? dark : light);
    // Up, down, new, lost and same, all in one comparison.
    TMemTable a(QStringLiteral("a"));
    TMemTable b(QStringLiteral("b"));
    Fill(a, {{QStringLiteral("http://up.test/"), 3},
             {QStringLiteral("http://down.test/"), 1},
             {QStringLiteral("http://lost.test/"), 2},
             {QStringLiteral("http://same.test/"), 4}});
    Fill(b, {{QStringLiteral("http://up.test/"), 1},
             {QStringLiteral("http://down.test/"), 2},
             {QStringLiteral("http://new.test/"), 3},
             {QStringLiteral("http://same.test/"), 4}});
    THistoryRunInfo infoA;
    infoA.id = 1;
    THistoryRunInfo infoB;
    infoB.id = 2;
    TCompareForm form(infoA, a, infoB, b);
    QTableWidget* table = form.Table();
    QCOMPARE(table->rowCount(), 5);
    int coloured = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem& item = *table->item(row, column);
            coloured += item.data(Qt::BackgroundRole).isValid() ? 1 : 0;
            const double contrast = CellContrast(item, table->palette());
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("row %1 column %2 (%3): contrast %4")
                                                     .arg(row)
                                                     .arg(column)
                                                     .arg(item.text())
                                                     .arg(contrast)));
        }
    }
    // Every change but "same" is still marked, in its one cell.
    QCOMPARE(coloured, 4);
}

void TestColours::historyStateReadable_data() {
    compareCellsReadable_data();
}

void TestColours::historyStateReadable() {
    QFETCH(bool, darkScheme);
    qApp->setPalette(darkScheme ? dark : light);
    QTemporaryDir dir;
    THistoryStore store;
    QVERIFY(store.Open(dir.filePath(QStringLiteral("h.sqlite"))));
    THistoryRunStart start;
    start.started = QDateTime::currentDateTime();
    start.phrases = {QStringLiteral("слон")};
    start.sources = {{QStringLiteral("Google"), QStringLiteral("html")}};
    start.yandexName = QStringLiteral("Яндекс");
    start.settingsJson = QStringLiteral("{}");
    const auto id = store.BeginRun(start);
    QVERIFY2(id, qPrintable(store.LastError()));
    QVERIFY(store.EndRun(*id, THistoryRunState::Stopped, QDateTime::currentDateTime()));
    THistoryForm form(store);
    QTableWidgetItem* state = form.List()->item(0, form.List()->columnCount() - 1);
    QCOMPARE(state->text(), QStringLiteral("stopped"));
    QVERIFY(state->data(Qt::ForegroundRole).isValid());
    QVERIFY(CellContrast(*state, form.List()->palette()) >= 4.5);
}

void TestColours::compareScreenshot() {
    qApp->setPalette(dark);
    TMemTable a(QStringLiteral("a"));
    TMemTable b(QStringLiteral("b"));
    Fill(a, {{QStringLiteral("https://elephants.example/buy"), 1},
             {QStringLiteral("https://zoo-shop.example/"), 2},
             {QStringLiteral("https://old-forum.example/t/42"), 3},
             {QStringLiteral("https://wiki.example/Elephant"), 4}});
    Fill(b, {{QStringLiteral("https://zoo-shop.example/"), 1},
             {QStringLiteral("https://elephants.example/buy"), 2},
             {QStringLiteral("https://new-market.example/elephants"), 3},
             {QStringLiteral("https://wiki.example/Elephant"), 4}});
    THistoryRunInfo infoA;
    infoA.id = 11;
    infoA.started = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    THistoryRunInfo infoB;
    infoB.id = 12;
    infoB.started = QDateTime(QDate(2026, 12, 13), QTime(11, 0));
    TCompareForm form(infoA, a, infoB, b);
    form.resize(900, 260);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    // The dark look: the list's background is dark.
    QVERIFY(shot.pixelColor(shot.width() / 2, shot.height() / 2).lightness() < 100);
    QTemporaryDir scratch;
    const QString folder = qEnvironmentVariable("PK_SCREENSHOT_DIR", scratch.path());
    QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("compare-window.png"))));
}

QTEST_MAIN(TestColours)
#include "test_ui_colours.moc"
