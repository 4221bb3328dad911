// Within an engine group the rows of one phrase stand in position order, however their pages
// finish and however the rows are batched into the view.

#include "platform/MemTable.h"
#include "results/RunController.h"
#include "support/TempConfig.h"
#include "support/TestEngineParser.h"
#include "ui/ResultsColumns.h"
#include "ui/ResultsModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

} // namespace

class TestResultsOrder : public QObject {
    Q_OBJECT
private slots:
    void positionsAscendWithinAPhrase_data();
    void positionsAscendWithinAPhrase();
};

void TestResultsOrder::positionsAscendWithinAPhrase_data() {
    QTest::addColumn<int>("flushEvery"); // rows per flush; 0: one flush at the end
    QTest::addRow("row by row") << 1;
    QTest::addRow("in batches of three") << 3;
    QTest::addRow("all at once") << 0;
}

void TestResultsOrder::positionsAscendWithinAPhrase() {
    QFETCH(int, flushEvery);

    TempConfig config;
    const auto engine = [](const QString& name) {
        return [name](IParserHost* host) -> std::unique_ptr<TParser> {
            return std::make_unique<TTestEngineParser>(host, name, TEngineScript());
        };
    };
    TRunController controller(engine(kGoogle), engine(kYandex),
                              std::make_unique<TFakeInternetZone>(std::nullopt));
    TMemTable& table = controller.dxmdtMain();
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
        table.AppendRecord({num,       engineName, 200,       phrase,    QStringLiteral("u%1").arg(++n),
                            QString(), 0,          0,         QString(), 0,
                            0,         QString(),  0,         0,         QString(),
                            0,         0,          QString(), 0,         0,
                            QString(), 0,          0});
        if (flushEvery > 0 && n % flushEvery == 0)
            model.Flush();
    }
    model.Flush();

    QStringList shown;
    for (int g = 0; g < model.GroupCount(); ++g) {
        const QModelIndex group = model.GroupIndex(g);
        for (int r = 0; r < model.rowCount(group); ++r)
            shown << model.index(r, colEngine, group).data().toString() + u' ' +
                         model.index(r, colKeyword, group).data().toString() + u' ' +
                         model.index(r, colNum, group).data().toString() + u' ' +
                         model.index(r, colUrl, group).data().toString();
    }
    // Phrases by keyword (without regard to letter case, then capitals first), positions ascending, a
    // repeated position in arrival order.
    QCOMPARE(shown, (QStringList{QStringLiteral("Яндекс a 1 u7"), QStringLiteral("Яндекс a 5 u3"),
                                 QStringLiteral("Google a 1 u6"), QStringLiteral("Google a 2 u2"),
                                 QStringLiteral("Google a 2 u8"), QStringLiteral("Google a 10 u4"),
                                 QStringLiteral("Google B 2 u9"), QStringLiteral("Google b 1 u5"),
                                 QStringLiteral("Google b 3 u1")}));
}

QTEST_MAIN(TestResultsOrder)
#include "test_ui_results_order.moc"
