// Within an engine group the rows of one phrase stand in position order, however their pages
// finish and however the rows are batched into the view; grouped by "Content", the engine
// groups hold page-text sub-groups with footers, which the export's averages lines follow, and
// rows arriving while grouped go into their sub-groups without moving the view.

#include "control/RunController.h"
#include "files/CsvExport.h"
#include "platform/tables/MemTable.h"
#include "support/ResultRows.h"
#include "ui/results/GroupByBox.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QAbstractItemModelTester>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QtTest>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

// An open result table on a run controller with engines that find nothing.
struct TTableFixture : TResultTableFixture {
    TTableFixture() { table().Open(); }
    void add(const QString& engine, const QString& phrase, int num, const QString& content, int titleChars) {
        const int n = table().RecordCount() + 1;
        table().AppendRecord(TResultRow()
                                 .Set(TResultField::Num, num)
                                 .Set(TResultField::Engine, engine)
                                 .Set(TResultField::RespCode, 200)
                                 .Set(TResultField::Keyword, phrase)
                                 .Set(TResultField::Url, QStringLiteral("u%1").arg(n))
                                 .Set(TResultField::TitleChars, titleChars)
                                 .Set(TResultField::Content, content));
    }
};

// Every child of every engine group as one line: the record of a data row, the caption and
// "Title Chars" value of a head or footer.
QStringList Shown(const TResultsModel& model) {
    QStringList out;
    for (int g = 0; g < model.GroupCount(); ++g) {
        const QModelIndex group = model.GroupIndex(g);
        for (int r = 0; r < model.rowCount(group); ++r) {
            const QModelIndex i = model.index(r, 0, group);
            out << (model.RowKind(i) == TResultsRowKind::Data
                        ? QString::number(model.RecIdOf(i))
                        : i.data().toString() + u'=' +
                              i.siblingAtColumn(ColumnIndex(TResultsColumn::TitleChars)).data().toString());
        }
    }
    return out;
}

} // namespace

class TestResultsOrder : public QObject {
    Q_OBJECT
private slots:
    void positionsAscendWithinAPhrase_data();
    void positionsAscendWithinAPhrase();
    void groupByContent();
    void groupedRowsGoIntoTheirSubGroups_data();
    void groupedRowsGoIntoTheirSubGroups();
    void groupedViewKeepsItsPlace();
    void onlyContentGoesToTheGroupByBox_data();
    void onlyContentGoesToTheGroupByBox();
};

void TestResultsOrder::positionsAscendWithinAPhrase_data() {
    QTest::addColumn<int>("flushEvery"); // rows per flush; 0: one flush at the end
    QTest::addRow("row by row") << 1;
    QTest::addRow("in batches of three") << 3;
    QTest::addRow("all at once") << 0;
}

void TestResultsOrder::positionsAscendWithinAPhrase() {
    QFETCH(int, flushEvery);

    TResultTableFixture fixture;
    TMemTable& table = fixture.table();
    table.Open();
    TResultsModel model(&table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Pages finish in any order: positions arrive shuffled, two phrases and both engines mixed.
    const QList<std::tuple<QString, QString, int>> arrivals{
        {kGoogle, QStringLiteral("b"), 3}, {kGoogle, QStringLiteral("a"), 2},
        {kYandex, QStringLiteral("a"), 5}, {kGoogle, QStringLiteral("a"), 10},
        {kGoogle, QStringLiteral("b"), 1}, {kGoogle, QStringLiteral("a"), 1},
        {kYandex, QStringLiteral("a"), 1}, {kGoogle, QStringLiteral("a"), 2},
        {kGoogle, QStringLiteral("B"), 2},
    };
    int n = 0;
    for (const auto& [engineName, phrase, num] : arrivals) {
        table.AppendRecord(TResultRow()
                               .Set(TResultField::Num, num)
                               .Set(TResultField::Engine, engineName)
                               .Set(TResultField::RespCode, 200)
                               .Set(TResultField::Keyword, phrase)
                               .Set(TResultField::Url, QStringLiteral("u%1").arg(++n)));
        if (flushEvery > 0 && n % flushEvery == 0)
            model.Flush();
    }
    model.Flush();

    QStringList shown;
    for (int g = 0; g < model.GroupCount(); ++g) {
        const QModelIndex group = model.GroupIndex(g);
        for (int r = 0; r < model.rowCount(group); ++r)
            shown << model.index(r, ColumnIndex(TResultsColumn::Engine), group).data().toString() + u' ' +
                         model.index(r, ColumnIndex(TResultsColumn::Keyword), group).data().toString() +
                         u' ' + model.index(r, ColumnIndex(TResultsColumn::Num), group).data().toString() +
                         u' ' + model.index(r, ColumnIndex(TResultsColumn::Url), group).data().toString();
    }
    // Phrases by keyword (without regard to letter case, then capitals first), positions ascending, a
    // repeated position in arrival order.
    QCOMPARE(shown, (QStringList{QStringLiteral("Яндекс a 1 u7"), QStringLiteral("Яндекс a 5 u3"),
                                 QStringLiteral("Google a 1 u6"), QStringLiteral("Google a 2 u2"),
                                 QStringLiteral("Google a 2 u8"), QStringLiteral("Google a 10 u4"),
                                 QStringLiteral("Google B 2 u9"), QStringLiteral("Google b 1 u5"),
                                 QStringLiteral("Google b 3 u1")}));
}

void TestResultsOrder::groupByContent() {
    TResultTableFixture fixture;
    TMemTable& table = fixture.table();
    table.Open();
    TResultsModel model(&table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int n = 0;
    const auto add = [&](const QString& engineName, const QString& content, int code, int titleChars) {
        ++n;
        table.AppendRecord(TResultRow()
                               .Set(TResultField::Num, n)
                               .Set(TResultField::Engine, engineName)
                               .Set(TResultField::RespCode, code)
                               .Set(TResultField::Keyword, QStringLiteral("k"))
                               .Set(TResultField::Url, QStringLiteral("u%1").arg(n))
                               .Set(TResultField::TitleChars, titleChars)
                               .Set(TResultField::Content, content));
    };
    add(kGoogle, QStringLiteral("x"), 200, 10);
    add(kGoogle, QStringLiteral("y"), 200, 20);
    add(kGoogle, QStringLiteral("x"), 200, 30);
    add(kGoogle, QStringLiteral("x"), 404, 99);
    add(kYandex, QString(), -1, 5);
    add(kYandex, QStringLiteral("y"), 200, 40);
    model.Flush();
    model.SetGroupByContent(true);

    // Engine group children: per page text its head, its rows, its footer.
    const auto children = [&](int g) {
        QStringList out;
        const QModelIndex group = model.GroupIndex(g);
        for (int r = 0; r < model.rowCount(group); ++r) {
            const QModelIndex i = model.index(r, 0, group);
            switch (model.RowKind(i)) {
            case TResultsRowKind::Data:
                out << QString::number(model.RecIdOf(i));
                break;
            case TResultsRowKind::SubGroupFooter:
                out << i.data().toString() + u'=' +
                           i.siblingAtColumn(ColumnIndex(TResultsColumn::TitleChars)).data().toString();
                break;
            default:
                out << i.data().toString();
            }
        }
        return out;
    };
    QCOMPARE(model.GroupEngine(1), kGoogle);
    QCOMPARE(children(1), (QStringList{QStringLiteral("Content: x"), QStringLiteral("1"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("  Average Values Google: x=20"),
                                       QStringLiteral("Content: y"), QStringLiteral("2"),
                                       QStringLiteral("  Average Values Google: y=20")}));
    QCOMPARE(children(0),
             (QStringList{QStringLiteral("Content: (no text)"), QStringLiteral("5"),
                          QStringLiteral("  Average Values Яндекс: (no text)="), QStringLiteral("Content: y"),
                          QStringLiteral("6"), QStringLiteral("  Average Values Яндекс: y=40")}));
    // The engine footers and the grid footer stay what they were.
    QCOMPARE(
        model.GroupFooterIndex(1).siblingAtColumn(ColumnIndex(TResultsColumn::TitleChars)).data().toString(),
        QStringLiteral("20"));
    QCOMPARE(model.GridFooterText(ColumnIndex(TResultsColumn::TitleChars)), QStringLiteral("25"));

    // A row that arrives while grouped joins its sub-group.
    add(kGoogle, QStringLiteral("y"), 200, 60);
    model.Flush();
    QCOMPARE(children(1).last(), QStringLiteral("  Average Values Google: y=40"));

    // The export writes a line per sub-group under its engine's line.
    QStringList labels;
    for (const QString& line : BuildCsvLines(table, model.Averages(), kYandex)) {
        if (line.startsWith(u"Average Values"))
            labels << line.section(u';', 0, 0) + u'=' + line.section(u';', 6, 6);
    }
    QCOMPARE(labels, (QStringList{QStringLiteral("Average Values Яндекс=40"),
                                  QStringLiteral("Average Values Яндекс: (no text)="),
                                  QStringLiteral("Average Values Яндекс: y=40"),
                                  QStringLiteral("Average Values Google=30"),
                                  QStringLiteral("Average Values Google: x=20"),
                                  QStringLiteral("Average Values Google: y=40"),
                                  QStringLiteral("Average Values All SE=32")}));

    model.SetGroupByContent(false);
    QCOMPARE(children(1), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("7")}));
    QCOMPARE(BuildCsvLines(table, model.Averages(), kYandex).filter(QStringLiteral("Average Values")).size(),
             3);
}

void TestResultsOrder::groupedRowsGoIntoTheirSubGroups_data() {
    QTest::addColumn<int>("flushEvery"); // rows per flush
    QTest::addRow("row by row") << 1;
    QTest::addRow("in batches of four") << 4;
    QTest::addRow("all in one flush") << 1000;
}

void TestResultsOrder::groupedRowsGoIntoTheirSubGroups() {
    QFETCH(int, flushEvery);

    TTableFixture fx;
    TResultsModel model(&fx.table());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetGroupByContent(true);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // Texts that open sub-groups before, between and after the ones there; phrases and
    // positions that order the rows within one text; both engines.
    const QList<std::tuple<QString, QString, int, QString>> arrivals{
        {kGoogle, QStringLiteral("b"), 2, QStringLiteral("m")},
        {kGoogle, QStringLiteral("a"), 3, QStringLiteral("m")},
        {kYandex, QStringLiteral("a"), 1, QStringLiteral("x")},
        {kGoogle, QStringLiteral("a"), 1, QStringLiteral("c")},
        {kGoogle, QStringLiteral("a"), 2, QStringLiteral("m")},
        {kGoogle, QStringLiteral("a"), 5, QStringLiteral("z")},
        {kGoogle, QStringLiteral("b"), 1, QString()},
        {kYandex, QStringLiteral("a"), 2, QStringLiteral("c")},
        {kGoogle, QStringLiteral("a"), 4, QStringLiteral("f")},
        {kGoogle, QStringLiteral("a"), 6, QStringLiteral("c")},
        {kYandex, QStringLiteral("a"), 3, QStringLiteral("x")},
    };
    int n = 0;
    for (const auto& [engine, phrase, num, content] : arrivals) {
        fx.add(engine, phrase, num, content, 10 * ++n);
        if (n % flushEvery == 0)
            model.Flush();
    }
    model.Flush();
    QCOMPARE(resets.size(), 0);

    // The same rows grouped at once, computed by a model that saw them all before grouping.
    TResultsModel whole(&fx.table());
    whole.SetGroupByContent(true);
    QCOMPARE(Shown(model), Shown(whole));
    QCOMPARE(Shown(model), (QStringList{QStringLiteral("Content: c="),
                                        QStringLiteral("8"),
                                        QStringLiteral("  Average Values Яндекс: c=80"),
                                        QStringLiteral("Content: x="),
                                        QStringLiteral("3"),
                                        QStringLiteral("11"),
                                        QStringLiteral("  Average Values Яндекс: x=70"),
                                        QStringLiteral("Content: (no text)="),
                                        QStringLiteral("7"),
                                        QStringLiteral("  Average Values Google: (no text)=70"),
                                        QStringLiteral("Content: c="),
                                        QStringLiteral("4"),
                                        QStringLiteral("10"),
                                        QStringLiteral("  Average Values Google: c=70"),
                                        QStringLiteral("Content: f="),
                                        QStringLiteral("9"),
                                        QStringLiteral("  Average Values Google: f=90"),
                                        QStringLiteral("Content: m="),
                                        QStringLiteral("5"),
                                        QStringLiteral("2"),
                                        QStringLiteral("1"),
                                        QStringLiteral("  Average Values Google: m=27"),
                                        QStringLiteral("Content: z="),
                                        QStringLiteral("6"),
                                        QStringLiteral("  Average Values Google: z=60")}));
    QCOMPARE(model.IndexOfRecId(2).row(), 12);
}

void TestResultsOrder::groupedViewKeepsItsPlace() {
    TTableFixture fx;
    TResultsModel model(&fx.table());
    TResultsView view;
    view.SetResultsModel(&model);
    model.SetGroupByContent(true);
    // Yandex: forty texts of two rows each; Google: a few rows.
    for (int t = 0; t < 40; ++t) {
        for (int num = 1; num <= 2; ++num)
            fx.add(kYandex, QStringLiteral("k"), num, QStringLiteral("text %1").arg(t, 2, 10, QChar(u'0')),
                   t);
    }
    for (int num = 1; num <= 3; ++num)
        fx.add(kGoogle, QStringLiteral("k"), num, QStringLiteral("g"), num);
    model.Flush();
    view.resize(900, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The user folds Google, scrolls into Yandex's texts and selects two rows.
    view.setExpanded(model.GroupIndex(1), false);
    const QModelIndex top = model.IndexOfRecId(41);
    view.scrollTo(top, QAbstractItemView::PositionAtTop);
    const qint32 topRecId = model.RecIdOf(view.indexAt(QPoint(1, 1)));
    QVERIFY(topRecId != 0);
    view.selectionModel()->setCurrentIndex(model.IndexOfRecId(43), QItemSelectionModel::ClearAndSelect);
    view.selectionModel()->select(model.IndexOfRecId(45), QItemSelectionModel::Select);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // Rows arrive above the visible part: into a text there and as new texts, and for Google.
    fx.add(kYandex, QStringLiteral("k"), 3, QStringLiteral("text 02"), 0);
    fx.add(kYandex, QStringLiteral("k"), 1, QStringLiteral("text 00a"), 0);
    fx.add(kYandex, QStringLiteral("k"), 1, QStringLiteral("a new text"), 0);
    fx.add(kGoogle, QStringLiteral("k"), 4, QStringLiteral("g"), 0);
    model.Flush();

    QCOMPARE(resets.size(), 0);
    QCOMPARE(model.RecIdOf(view.indexAt(QPoint(1, 1))), topRecId);
    QCOMPARE(view.FocusedRecId(), 43);
    QList<qint32> selected;
    for (const QModelIndex& i : view.selectionModel()->selectedIndexes())
        selected << model.RecIdOf(i);
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QList<qint32>{43, 45}));
    QVERIFY(!view.isExpanded(model.GroupIndex(1)));
    QVERIFY(view.isExpanded(model.GroupIndex(0)));
    QCOMPARE(model.rowCount(model.GroupIndex(1)), 6); // head, four rows, footer
}

void TestResultsOrder::onlyContentGoesToTheGroupByBox_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("taken");
    QTest::addRow("Content") << int(ColumnIndex(TResultsColumn::Content)) << true;
    QTest::addRow("Snippet title") << int(ColumnIndex(TResultsColumn::Title)) << false;
    QTest::addRow("Content Words") << int(ColumnIndex(TResultsColumn::ContentWords)) << false;
    QTest::addRow("keyword") << int(ColumnIndex(TResultsColumn::Keyword)) << false;
}

void TestResultsOrder::onlyContentGoesToTheGroupByBox() {
    QFETCH(int, column);
    QFETCH(bool, taken);

    TGroupByBox box;
    QSignalSpy requested(&box, &TGroupByBox::groupByRequested);
    QMimeData data;
    data.setData(QString::fromLatin1(TGroupByBox::kMimeType), QByteArray::number(column));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &drop);
    QCOMPARE(requested.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(requested.first().first().toInt(), int(ColumnIndex(TResultsColumn::Content)));
}

QTEST_MAIN(TestResultsOrder)
#include "test_ui_results_order.moc"
