// Where the results view's rows stand, without a model: records in, rows out. Engine groups
// by descending engine, a phrase's rows by position, page-text sub-groups framed by a head and
// a footer, and each insertion reported as the range a model would announce, leaving the
// same layout that laying out every row at once gives.

#include "results/ResultsLayout.h"

#include <QtTest>

namespace {

// A record as "engine/content/keyword/num"; its row is its place in the list.
std::vector<TResultsRowKey> Records(const QStringList& specs) {
    std::vector<TResultsRowKey> records;
    for (const QString& spec : specs) {
        const QStringList parts = spec.split(u'/');
        records.push_back({parts.at(0), parts.at(1), parts.at(2), parts.at(3).toInt()});
    }
    return records;
}

TResultsLayout Layout(const std::vector<TResultsRowKey>& records) {
    return TResultsLayout([&records](int row) { return records.at(static_cast<size_t>(row)); });
}

std::vector<int> Rows(int from, int to) {
    std::vector<int> rows;
    for (int row = from; row < to; ++row)
        rows.push_back(row);
    return rows;
}

// "Яндекс: 1 0 | Google: [x 2 x]": each group's engine and children, a sub-group's head "[text"
// and footer "text]".
QString Shown(const TResultsLayout& layout) {
    QStringList groups;
    for (int g = 0; g < layout.GroupCount(); ++g) {
        QStringList children;
        for (int p = 0; p < layout.ChildCount(g); ++p) {
            const TResultsLayout::TChild child = layout.ChildAt(g, p);
            const QString content = layout.SubGroupContent(g, child.value);
            switch (child.kind) {
            case TResultsRowKind::SubGroup:
                children << u'[' + content;
                break;
            case TResultsRowKind::SubGroupFooter:
                children << content + u']';
                break;
            default:
                children << QString::number(child.value);
            }
        }
        groups << layout.GroupEngine(g) + u':' +
                      (children.isEmpty() ? QString() : u' ' + children.join(u' '));
    }
    return groups.join(QStringLiteral(" | "));
}

QString Describe(const TResultsInsertion& i) {
    return i.group < 0 ? QStringLiteral("group %1").arg(i.first)
                       : QStringLiteral("%1:%2+%3").arg(i.group).arg(i.first).arg(i.count);
}

} // namespace

class TestResultsLayout : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void insert_data();
    void insert();
    void placeOfEveryRow();
};

void TestResultsLayout::layout_data() {
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("byContent");
    QTest::addColumn<QString>("shown");
    QTest::addRow("Яндекс before Google, phrases in order")
        << QStringList{"Google/x/b/1", "Яндекс/x/a/1", "Google/x/a/1"} << false
        << QStringLiteral("Яндекс: 1 | Google: 2 0");
    QTest::addRow("letter case sorts second") << QStringList{"Google/x/b/1", "Google/x/a/1", "Google/x/A/1"}
                                              << false << QStringLiteral("Google: 2 1 0");
    QTest::addRow("one phrase by position, equal positions in table order")
        << QStringList{"Google/x/a/3", "Google/x/a/1", "Google/x/a/3", "Google/x/a/2"} << false
        << QStringLiteral("Google: 1 3 0 2");
    QTest::addRow("page text does not sort ungrouped")
        << QStringList{"Google/b/a/1", "Google/a/a/2"} << false << QStringLiteral("Google: 0 1");
    QTest::addRow("sub-groups by page text, framed")
        << QStringList{"Google/b/a/1", "Google/a/a/2", "Google/b/a/0", "Яндекс/b/z/1"} << true
        << QStringLiteral("Яндекс: [b 3 b] | Google: [a 1 a] [b 2 0 b]");
    QTest::addRow("empty page text is a sub-group of its own")
        << QStringList{"Google//a/1", "Google/a/a/2"} << true << QStringLiteral("Google: [ 0 ] [a 1 a]");
    QTest::addRow("no rows") << QStringList{} << true << QString();
}

void TestResultsLayout::layout() {
    QFETCH(QStringList, records);
    QFETCH(bool, byContent);
    QFETCH(QString, shown);
    const std::vector<TResultsRowKey> keys = Records(records);
    TResultsLayout layout = Layout(keys);
    layout.Reset(byContent, Rows(0, static_cast<int>(keys.size())));
    QCOMPARE(Shown(layout), shown);
    QCOMPARE(layout.ByContent(), byContent);
}

void TestResultsLayout::insert_data() {
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("laidOut"); // the first rows, laid out before the insertion
    QTest::addColumn<bool>("byContent");
    QTest::addColumn<QStringList>("insertions");
    QTest::addColumn<QString>("shown");
    QTest::addRow("new group before its rows")
        << QStringList{"Google/x/a/1", "Яндекс/x/a/1", "Яндекс/x/b/1"} << 1 << false
        << QStringList{"group 0", "0:0+2"} << QStringLiteral("Яндекс: 1 2 | Google: 0");
    QTest::addRow("one phrase's rows in one insertion")
        << QStringList{"Google/x/a/1", "Google/x/c/1", "Google/x/b/2", "Google/x/b/1"} << 2 << false
        << QStringList{"0:1+2"} << QStringLiteral("Google: 0 3 2 1");
    QTest::addRow("runs at two places, the later first")
        << QStringList{"Google/x/b/1", "Google/x/d/1", "Google/x/a/1", "Google/x/c/1", "Google/x/e/1"} << 2
        << false << QStringList{"0:2+1", "0:1+1", "0:0+1"} << QStringLiteral("Google: 2 0 3 1 4");
    QTest::addRow("row into its sub-group")
        << QStringList{"Google/a/a/1", "Google/b/a/1", "Google/a/a/2"} << 2 << true << QStringList{"0:2+1"}
        << QStringLiteral("Google: [a 0 2 a] [b 1 b]");
    QTest::addRow("new sub-group with head, rows and footer")
        << QStringList{"Google/a/a/1", "Google/c/a/1", "Google/b/a/2", "Google/b/a/1"} << 2 << true
        << QStringList{"0:3+4"} << QStringLiteral("Google: [a 0 a] [b 3 2 b] [c 1 c]");
    QTest::addRow("sub-groups new and old, the later first")
        << QStringList{"Google/b/a/1", "Google/c/a/1", "Google/a/a/1", "Google/b/a/2"} << 1 << true
        << QStringList{"0:3+3", "0:2+1", "0:0+3"} << QStringLiteral("Google: [a 2 a] [b 0 3 b] [c 1 c]");
    QTest::addRow("first rows of a grouped layout")
        << QStringList{"Яндекс/b/a/1", "Google/a/a/1", "Яндекс/a/a/1"} << 0 << true
        << QStringList{"group 0", "0:0+3", "0:0+3", "group 1", "1:0+3"}
        << QStringLiteral("Яндекс: [a 2 a] [b 0 b] | Google: [a 1 a]");
}

void TestResultsLayout::insert() {
    QFETCH(QStringList, records);
    QFETCH(int, laidOut);
    QFETCH(bool, byContent);
    QFETCH(QStringList, insertions);
    QFETCH(QString, shown);
    const std::vector<TResultsRowKey> keys = Records(records);
    const int count = static_cast<int>(keys.size());
    TResultsLayout layout = Layout(keys);
    layout.Reset(byContent, Rows(0, laidOut));

    // A single row goes where InsertionPoint says.
    std::optional<TResultsLayout::TPlace> expected;
    if (count - laidOut == 1)
        expected = layout.InsertionPoint(laidOut);

    QStringList seen;
    int childrenBefore = -1;
    int groupsBefore = -1;
    TResultsInsertion last;
    TResultsLayout::TInsertHooks hooks;
    hooks.before = [&](const TResultsInsertion& insertion) {
        seen << Describe(insertion);
        last = insertion;
        groupsBefore = layout.GroupCount();
        childrenBefore = insertion.group < 0 ? 0 : layout.ChildCount(insertion.group);
    };
    hooks.after = [&] {
        // The layout changed between the two calls, by what was announced.
        if (last.group < 0)
            QCOMPARE(layout.GroupCount(), groupsBefore + 1);
        else
            QCOMPARE(layout.ChildCount(last.group), childrenBefore + last.count);
    };
    layout.Insert(Rows(laidOut, count), hooks);
    QCOMPARE(seen, insertions);
    QCOMPARE(Shown(layout), shown);

    TResultsLayout whole = Layout(keys);
    whole.Reset(byContent, Rows(0, count));
    QCOMPARE(Shown(layout), Shown(whole));

    if (expected) {
        QCOMPARE(expected->group, last.group);
        QCOMPARE(expected->position, last.first);
    }
}

void TestResultsLayout::placeOfEveryRow() {
    const std::vector<TResultsRowKey> keys =
        Records({"Google/b/a/1", "Яндекс/a/b/1", "Google/a/a/2", "Google/b/a/0", "Яндекс/a/a/1"});
    for (const bool byContent : {false, true}) {
        TResultsLayout layout = Layout(keys);
        layout.Reset(byContent, {0, 1, 2, 3});
        for (int g = 0; g < layout.GroupCount(); ++g) {
            for (int p = 0; p < layout.ChildCount(g); ++p) {
                const TResultsLayout::TChild child = layout.ChildAt(g, p);
                if (child.kind == TResultsRowKind::Data)
                    QCOMPARE(layout.PlaceOf(child.value), std::optional(TResultsLayout::TPlace{g, p}));
            }
        }
        QCOMPARE(layout.PlaceOf(4), std::nullopt);
        QCOMPARE(layout.ChildAt(0, -1).value, -1);
        QCOMPARE(layout.ChildAt(0, layout.ChildCount(0)).value, -1);
        QCOMPARE(layout.GroupOfId(layout.GroupId(1)), 1);
        QCOMPARE(layout.GroupOfId(99), -1);
    }
}

QTEST_GUILESS_MAIN(TestResultsLayout)
#include "test_results_layout.moc"
