// Where the results view's rows stand, without a model: records in, rows out. Engine groups
// by descending engine, a phrase's rows by position, page-text sub-groups framed by a head and
// a footer, and each insertion reported as the range a model would announce, leaving the
// same layout that laying out every row at once gives.

#include "run/ResultsLayout.h"

#include <QtTest>

namespace {

QStringList L(std::initializer_list<const char16_t*> texts) {
    QStringList list;
    for (const char16_t* text : texts)
        list << QString::fromUtf16(text);
    return list;
}

// Records given as "engine/content/keyword/num"; a record's row is its place in the list.
class TRecords final : public IResultsRowSource {
public:
    explicit TRecords(const QStringList& records) {
        for (const QString& record : records)
            fields.push_back(record.split(u'/'));
    }
    int Count() const { return static_cast<int>(fields.size()); }
    QString Engine(int row) const override { return Field(row, 0); }
    TTextDigest Content(int row) const override { return TextDigestOf(Field(row, 1)); }
    QString Keyword(int row) const override { return Field(row, 2); }
    qint32 Num(int row) const override { return Field(row, 3).toInt(); }

private:
    QString Field(int row, int part) const { return fields.at(static_cast<size_t>(row)).at(part); }
    std::vector<QStringList> fields;
};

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
            const QString content = layout.SubGroupContent(g, child.value).head;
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
        << L({u"Google/x/b/1", u"Яндекс/x/a/1", u"Google/x/a/1"}) << false
        << QStringLiteral("Яндекс: 1 | Google: 2 0");
    QTest::addRow("letter case sorts second")
        << L({u"Google/x/b/1", u"Google/x/a/1", u"Google/x/A/1"}) << false << QStringLiteral("Google: 2 1 0");
    QTest::addRow("one phrase by position, equal positions in table order")
        << L({u"Google/x/a/3", u"Google/x/a/1", u"Google/x/a/3", u"Google/x/a/2"}) << false
        << QStringLiteral("Google: 1 3 0 2");
    QTest::addRow("page text does not sort ungrouped")
        << L({u"Google/b/a/1", u"Google/a/a/2"}) << false << QStringLiteral("Google: 0 1");
    QTest::addRow("sub-groups by page text, framed")
        << L({u"Google/b/a/1", u"Google/a/a/2", u"Google/b/a/0", u"Яндекс/b/z/1"}) << true
        << QStringLiteral("Яндекс: [b 3 b] | Google: [a 1 a] [b 2 0 b]");
    QTest::addRow("empty page text is a sub-group of its own")
        << L({u"Google//a/1", u"Google/a/a/2"}) << true << QStringLiteral("Google: [ 0 ] [a 1 a]");
    QTest::addRow("no rows") << L({}) << true << QString();
}

void TestResultsLayout::layout() {
    QFETCH(QStringList, records);
    QFETCH(bool, byContent);
    QFETCH(QString, shown);
    const TRecords keys(records);
    TResultsLayout layout(keys);
    layout.Reset(byContent, Rows(0, keys.Count()));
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
        << L({u"Google/x/a/1", u"Яндекс/x/a/1", u"Яндекс/x/b/1"}) << 1 << false << L({u"group 0", u"0:0+2"})
        << QStringLiteral("Яндекс: 1 2 | Google: 0");
    QTest::addRow("one phrase's rows in one insertion")
        << L({u"Google/x/a/1", u"Google/x/c/1", u"Google/x/b/2", u"Google/x/b/1"}) << 2 << false
        << L({u"0:1+2"}) << QStringLiteral("Google: 0 3 2 1");
    QTest::addRow("runs at two places, the later first")
        << L({u"Google/x/b/1", u"Google/x/d/1", u"Google/x/a/1", u"Google/x/c/1", u"Google/x/e/1"}) << 2
        << false << L({u"0:2+1", u"0:1+1", u"0:0+1"}) << QStringLiteral("Google: 2 0 3 1 4");
    QTest::addRow("row into its sub-group")
        << L({u"Google/a/a/1", u"Google/b/a/1", u"Google/a/a/2"}) << 2 << true << L({u"0:2+1"})
        << QStringLiteral("Google: [a 0 2 a] [b 1 b]");
    QTest::addRow("new sub-group with head, rows and footer")
        << L({u"Google/a/a/1", u"Google/c/a/1", u"Google/b/a/2", u"Google/b/a/1"}) << 2 << true
        << L({u"0:3+4"}) << QStringLiteral("Google: [a 0 a] [b 3 2 b] [c 1 c]");
    QTest::addRow("sub-groups new and old, the later first")
        << L({u"Google/b/a/1", u"Google/c/a/1", u"Google/a/a/1", u"Google/b/a/2"}) << 1 << true
        << L({u"0:3+3", u"0:2+1", u"0:0+3"}) << QStringLiteral("Google: [a 2 a] [b 0 3 b] [c 1 c]");
    QTest::addRow("first rows of a grouped layout")
        << L({u"Яндекс/b/a/1", u"Google/a/a/1", u"Яндекс/a/a/1"}) << 0 << true
        << L({u"group 0", u"0:0+3", u"0:0+3", u"group 1", u"1:0+3"})
        << QStringLiteral("Яндекс: [a 2 a] [b 0 b] | Google: [a 1 a]");
}

void TestResultsLayout::insert() {
    QFETCH(QStringList, records);
    QFETCH(int, laidOut);
    QFETCH(bool, byContent);
    QFETCH(QStringList, insertions);
    QFETCH(QString, shown);
    const TRecords keys(records);
    const int count = keys.Count();
    TResultsLayout layout(keys);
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

    TResultsLayout whole(keys);
    whole.Reset(byContent, Rows(0, count));
    QCOMPARE(Shown(layout), Shown(whole));

    if (expected) {
        QCOMPARE(expected->group, last.group);
        QCOMPARE(expected->position, last.first);
    }
}

void TestResultsLayout::placeOfEveryRow() {
    const TRecords keys(
        L({u"Google/b/a/1", u"Яндекс/a/b/1", u"Google/a/a/2", u"Google/b/a/0", u"Яндекс/a/a/1"}));
    for (const bool byContent : {false, true}) {
        TResultsLayout layout(keys);
        layout.Reset(byContent, {0, 1, 2, 3});
        for (int g = 0; g < layout.GroupCount(); ++g) {
            for (int p = 0; p < layout.ChildCount(g); ++p) {
                const TResultsLayout::TChild child = layout.ChildAt(g, p);
                if (child.kind != TResultsRowKind::Data)
                    continue;
                const std::optional<TResultsLayout::TPlace> place = layout.PlaceOf(child.value);
                QVERIFY(place);
                QCOMPARE(place->group, g);
                QCOMPARE(place->position, p);
            }
        }
        QVERIFY(!layout.PlaceOf(4));
        QCOMPARE(layout.ChildAt(0, -1).value, -1);
        QCOMPARE(layout.ChildAt(0, layout.ChildCount(0)).value, -1);
        QCOMPARE(layout.GroupOfId(layout.GroupId(1)), 1);
        QCOMPARE(layout.GroupOfId(99), -1);
    }
}

QTEST_GUILESS_MAIN(TestResultsLayout)
#include "test_results_layout.moc"
