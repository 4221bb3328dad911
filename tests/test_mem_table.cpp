#include "platform/tables/MemTable.h"
#include "platform/tables/TableModel.h"
#include "platform/tables/TextCells.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// name (text 5), n (integer), s (small integer), at (date-time), note (unlimited text)
void MakeFields(TMemTable& t) {
    t.AddField(QStringLiteral("name"), TFieldType::String, 5);
    t.AddField(QStringLiteral("n"), TFieldType::Integer);
    t.AddField(QStringLiteral("s"), TFieldType::SmallInt);
    t.AddField(QStringLiteral("at"), TFieldType::DateTime);
    t.AddField(QStringLiteral("note"), TFieldType::String, 0);
}

QStringList Names(const TMemTable& t) {
    QStringList out;
    for (int i = 0; i < t.VisibleCount(); ++i)
        out << t.TextValue(t.VisibleRow(i), t.FieldIndex(QStringLiteral("name")));
    return out;
}

// A store in memory that counts its writes and can refuse them.
class TFakeTextStore final : public ITextStore {
public:
    bool Put(const std::vector<std::pair<qint64, QString>>& texts) override {
        ++puts;
        if (refuse)
            return false;
        for (const auto& [key, text] : texts)
            kept[key] = text;
        return true;
    }
    QString Get(qint64 key) override { return kept.value(key); }
    void Remove(qint64 from, qint64 to) override {
        for (auto it = kept.begin(); it != kept.end();)
            it = it.key() >= from && it.key() < to ? kept.erase(it) : std::next(it);
    }
    QMap<qint64, QString> kept;
    int puts = 0;
    bool refuse = false;
};

QString LongNote(int row) {
    return QStringLiteral("Note   number\n%1 ").arg(row) + QString(100, QChar(u'a' + row % 26));
}

} // namespace

class TestMemTable : public QObject {
    Q_OBJECT
private slots:
    void editCycle();
    void badValuesLeaveNoRow_data();
    void badValuesLeaveNoRow();
    void loadFromLines_data();
    void loadFromLines();
    void filterAndCurrentRow();
    void filterPassingEveryRow();
    void disableControlsNests();
    void modelBatchesInsertions();
    void modelTester();
    void textsOutOfMemory_data();
    void textsOutOfMemory();
    void textDigests_data();
    void textDigests();
    void manyRowsReadBack_data();
    void manyRowsReadBack();
    void repeatingTexts_data();
    void repeatingTexts();
    void textCells_data();
    void textCells();
};

void TestMemTable::editCycle() {
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    QVERIFY_THROWS_EXCEPTION(EMemTableError, t.Append()); // closed
    t.Open();

    t.Append();
    t.SetFieldValue(QStringLiteral("NAME"), QStringLiteral("abcdefgh")); // names match in any case
    t.SetFieldValue(QStringLiteral("n"), 42);
    const QString longNote(100000, u'x');
    t.SetFieldValue(QStringLiteral("note"), longNote);
    QCOMPARE(t.RecordCount(), 0); // nothing is stored before Post
    QCOMPARE(t.Post(), 1);

    t.Append();
    t.SetFieldValue(QStringLiteral("name"), QStringLiteral("gone"));
    t.Cancel();
    QCOMPARE(
        t.AppendRecord({QStringLiteral("ab"), QVariant(), 7, QDateTime(QDate(2024, 5, 1), QTime(10, 0))}), 2);

    QCOMPARE(t.RecordCount(), 2);
    QCOMPARE(t.TextValue(0, 0), QStringLiteral("abcde")); // cut to the field's length
    QCOMPARE(t.TextValue(0, 4), longNote);                // no limit
    QCOMPARE(t.IntValue(0, 1), 42);
    QVERIFY(t.IsNull(0, 2)); // never set
    QVERIFY(t.IsNull(1, 1)); // set empty
    QCOMPARE(t.Value(1, 2), QVariant(7));
    QCOMPARE(t.DateTimeValue(1, 3), QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    QCOMPARE(t.CurrentRecId(), 2); // a posted row becomes current

    // Reopening empties the table and restarts the numbering.
    t.Close();
    QCOMPARE(t.RecordCount(), 0);
    QCOMPARE(t.CurrentRecId(), 0);
    t.Open();
    QCOMPARE(t.AppendRecord({QStringLiteral("new")}), 1);
}

void TestMemTable::badValuesLeaveNoRow_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addRow("text into integer") << 1 << QVariant(QStringLiteral("twelve"));
    QTest::addRow("small integer out of range") << 2 << QVariant(40000);
    QTest::addRow("integer out of range") << 1 << QVariant(qint64(1) << 40);
    QTest::addRow("text into date-time") << 3 << QVariant(QStringLiteral("yesterday"));
}

void TestMemTable::badValuesLeaveNoRow() {
    QFETCH(int, field);
    QFETCH(QVariant, value);
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    t.Open();
    QVariantList row{QStringLiteral("a"), 1, 2, QDateTime::currentDateTime(), QStringLiteral("b")};
    row[field] = value;
    QVERIFY_THROWS_EXCEPTION(EMemTableError, t.AppendRecord(row));
    QCOMPARE(t.RecordCount(), 0);
    QVERIFY(!t.Inserting());
    QCOMPARE(t.AppendRecord({QStringLiteral("ok")}), 1); // columns stayed aligned
    QCOMPARE(t.TextValue(0, 4), QString());
}

void TestMemTable::loadFromLines_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names"); // "name" of each loaded row; "-" = null
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QList<int>>("skipped");

    QTest::addRow("header in another case, columns reordered")
        << QStringList{QStringLiteral("NOTE\tName"), QStringLiteral("n1\tab"), QStringLiteral("n2\tcd")}
        << QStringList{QStringLiteral("ab"), QStringLiteral("cd")}
        << QStringList{QStringLiteral("n1"), QStringLiteral("n2")} << QList<int>{};
    QTest::addRow("unknown column ignored")
        << QStringList{QStringLiteral("name\tother\tnote"), QStringLiteral("ab\tzz\tn1")}
        << QStringList{QStringLiteral("ab")} << QStringList{QStringLiteral("n1")} << QList<int>{};
    QTest::addRow("bad lines skipped, the rest loaded")
        << QStringList{QStringLiteral("name\tnote"), QStringLiteral("a\tb\tc"), QStringLiteral("ok\tn"),
                       QStringLiteral("x"), QStringLiteral("last\tl")}
        << QStringList{QStringLiteral("ok"), QStringLiteral("last")}
        << QStringList{QStringLiteral("n"), QStringLiteral("l")} << QList<int>{2, 4};
    QTest::addRow("empty parts leave fields empty")
        << QStringList{QStringLiteral("name\tnote"), QStringLiteral("\tn"), QStringLiteral("ab\t")}
        << QStringList{QString(), QStringLiteral("ab")} << QStringList{QStringLiteral("n"), QString()}
        << QList<int>{};
    QTest::addRow("empty line is one part")
        << QStringList{QStringLiteral("name"), QString(), QStringLiteral("ab")}
        << QStringList{QString(), QStringLiteral("ab")} << QStringList{QString(), QString()} << QList<int>{};
    QTest::addRow("value of the wrong type is a bad line")
        << QStringList{QStringLiteral("name\tn"), QStringLiteral("a\tseven"), QStringLiteral("b\t7")}
        << QStringList{QStringLiteral("b")} << QStringList{QString()} << QList<int>{2};
    QTest::addRow("header only") << QStringList{QStringLiteral("name\tnote")} << QStringList{}
                                 << QStringList{} << QList<int>{};
}

void TestMemTable::loadFromLines() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    QFETCH(QStringList, notes);
    QFETCH(QList<int>, skipped);
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    t.Open();
    t.AppendRecord({QStringLiteral("old")}); // loading replaces what was there

    const TLoadResult r = t.LoadFromLines(lines, u'\t');
    QCOMPARE(r.skippedLines, skipped);
    QCOMPARE(r.ok(), skipped.isEmpty());
    QCOMPARE(r.error.isEmpty(), skipped.isEmpty());
    QCOMPARE(Names(t), names);
    QStringList gotNotes;
    for (int row = 0; row < t.RecordCount(); ++row)
        gotNotes << t.TextValue(row, 4);
    QCOMPARE(gotNotes, notes);
    QCOMPARE(t.CurrentRecId(), names.isEmpty() ? 0 : 1); // the first row is current
}

void TestMemTable::filterAndCurrentRow() {
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    t.Open();
    for (int i = 1; i <= 6; ++i)
        t.AppendRecord({QStringLiteral("r%1").arg(i), i});
    int wanted = 0; // rows whose n is a multiple of this pass
    int calls = 0;
    t.SetOnFilterRecord([&](const TMemTable& table, int row) {
        ++calls;
        return table.IntValue(row, 1) % wanted == 0;
    });
    QSignalSpy scrolls(&t, &TMemTable::afterScroll);
    QSignalSpy resets(&t, &TMemTable::resetDone);

    QCOMPARE(t.CurrentRecId(), 6);
    wanted = 2;
    t.SetFiltered(true);
    QCOMPARE(Names(t), (QStringList{QStringLiteral("r2"), QStringLiteral("r4"), QStringLiteral("r6")}));
    QCOMPARE(t.CurrentRecId(), 6); // still visible, so it stays
    QCOMPARE(scrolls.count(), 0);

    // Switching on again does not re-evaluate; Refilter does.
    wanted = 3;
    calls = 0;
    t.SetFiltered(true);
    QCOMPARE(calls, 0);
    QCOMPARE(t.VisibleCount(), 3);
    wanted = 5;
    t.Refilter();
    QCOMPARE(Names(t), QStringList{QStringLiteral("r5")});
    QCOMPARE(t.CurrentRecId(), 5); // the current row went away: the first visible one
    QCOMPARE(scrolls.count(), 1);

    QVERIFY(!t.Locate(2)); // filtered out
    QVERIFY(!t.Locate(99));
    QCOMPARE(t.CurrentRecId(), 5);

    // New rows are filtered as they are posted; a rejected one does not move the current row.
    t.AppendRecord({QStringLiteral("r7"), 7});
    QCOMPARE(t.CurrentRecId(), 5);
    t.AppendRecord({QStringLiteral("r10"), 10});
    QCOMPARE(Names(t), (QStringList{QStringLiteral("r5"), QStringLiteral("r10")}));
    QCOMPARE(t.CurrentRecId(), 8);
    QCOMPARE(t.VisibleIndexOf(8), 1);

    t.SetFiltered(false);
    QCOMPARE(t.VisibleCount(), 8);
    QVERIFY(t.Locate(2));
    QCOMPARE(t.CurrentRecId(), 2);
    t.First();
    QCOMPARE(t.CurrentRecId(), 1);
    QCOMPARE(resets.count(), 3);

    wanted = 1000; // nothing passes: no current row
    t.SetFiltered(true);
    QCOMPARE(t.VisibleCount(), 0);
    QCOMPARE(t.CurrentRecId(), 0);
}

// A filter that has passed every row lists none of them; the first row it leaves out, at an
// append or a refilter, must leave every earlier row visible and in order.
void TestMemTable::filterPassingEveryRow() {
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    t.Open();
    t.SetFiltered(true); // no filter function: every row passes
    for (int i = 1; i <= 5; ++i)
        t.AppendRecord({QStringLiteral("r%1").arg(i), i});
    QCOMPARE(t.VisibleCount(), 5);
    QCOMPARE(t.VisibleRow(4), 4);
    QCOMPARE(t.VisibleIndexOf(3), 2);
    QCOMPARE(t.CurrentRecId(), 5);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, t.VisibleRow(5));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, t.VisibleRow(-1));

    // Rows posted before the function came stay visible until a refilter.
    t.SetOnFilterRecord([](const TMemTable& table, int row) { return table.IntValue(row, 1) % 2 == 0; });
    t.AppendRecord({QStringLiteral("r6"), 6});
    t.AppendRecord({QStringLiteral("r7"), 7});
    t.AppendRecord({QStringLiteral("r8"), 8});
    QCOMPARE(Names(t), (QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"),
                                    QStringLiteral("r4"), QStringLiteral("r5"), QStringLiteral("r6"),
                                    QStringLiteral("r8")}));
    QCOMPARE(t.VisibleIndexOf(7), -1);
    QCOMPARE(t.VisibleIndexOf(8), 6);
    QCOMPARE(t.CurrentRecId(), 8);
    t.Refilter();
    QCOMPARE(Names(t), (QStringList{QStringLiteral("r2"), QStringLiteral("r4"), QStringLiteral("r6"),
                                    QStringLiteral("r8")}));
    QCOMPARE(t.VisibleIndexOf(4), 1);

    // Left out from the first row on, then everything again after a refilter.
    t.SetOnFilterRecord([](const TMemTable& table, int row) { return table.IntValue(row, 1) > 1; });
    t.Refilter();
    QCOMPARE(t.VisibleCount(), 7);
    QCOMPARE(t.VisibleRow(0), 1);
    QCOMPARE(t.VisibleIndexOf(1), -1);
    t.SetOnFilterRecord({});
    t.Refilter();
    QCOMPARE(t.VisibleCount(), 8);
    QCOMPARE(t.VisibleIndexOf(1), 0);

    // Reopened, the table starts with nothing to list.
    t.Close();
    t.Open();
    QCOMPARE(t.VisibleCount(), 0);
    t.AppendRecord({QStringLiteral("again"), 1});
    QCOMPARE(Names(t), QStringList{QStringLiteral("again")});
}

void TestMemTable::disableControlsNests() {
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    QSignalSpy enabled(&t, &TMemTable::controlsEnabled);
    t.DisableControls();
    t.DisableControls();
    t.EnableControls();
    QVERIFY(t.ControlsDisabled());
    QCOMPARE(enabled.count(), 0);
    t.EnableControls();
    QVERIFY(!t.ControlsDisabled());
    QCOMPARE(enabled.count(), 1);
    t.EnableControls(); // unbalanced: ignored
    QCOMPARE(enabled.count(), 1);
}

void TestMemTable::modelBatchesInsertions() {
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    t.Open();
    TMemTableModel model(&t);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    for (int i = 0; i < 500; ++i)
        t.AppendRecord({QStringLiteral("r"), i});
    QCOMPARE(t.RecordCount(), 500); // the table has every row at once,
    QCOMPARE(model.rowCount(), 0);  // the view gets them in one batch
    QTRY_COMPARE(model.rowCount(), 500);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 499);

    // Suspended views get nothing until the suspension ends.
    t.DisableControls();
    t.AppendRecord({QStringLiteral("late"), 1});
    QTest::qWait(3 * TMemTableModel::DefaultFlushMsecs);
    QCOMPARE(model.rowCount(), 500);
    t.EnableControls();
    QTRY_COMPARE(model.rowCount(), 501);

    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.ColumnOf(QStringLiteral("recid")), TMemTableModel::RecIdColumn);
    QCOMPARE(model.ColumnOf(QStringLiteral("N")), 2);
    QCOMPARE(model.ColumnOf(QStringLiteral("missing")), -1);
    QCOMPARE(model.data(model.index(7, 2), TMemTableModel::RawValueRole), QVariant(7));
    QCOMPARE(model.data(model.index(7, 0)), QVariant(8));
    QVERIFY(model.data(model.index(7, 3)).isNull()); // empty field
    QCOMPARE(model.RecIdAt(500), 501);
    QCOMPARE(model.RowOfRecId(501), 500);

    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    model.SetCaption(1, QStringLiteral("Name"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(headers.count(), 1);
}

void TestMemTable::modelTester() {
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    t.Open();
    int wanted = 2;
    t.SetOnFilterRecord(
        [&](const TMemTable& table, int row) { return table.IntValue(row, 1) % wanted == 0; });
    TMemTableModel model(&t);
    model.SetFlushInterval(5);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    for (int i = 0; i < 20; ++i)
        t.AppendRecord({QStringLiteral("r%1").arg(i), i});
    t.SetFiltered(true); // a reset while insertions are still waiting
    QCOMPARE(model.rowCount(), 10);
    t.AppendRecord({QStringLiteral("odd"), 21});
    t.AppendRecord({QStringLiteral("even"), 22});
    QTRY_COMPARE(model.rowCount(), 11);
    QCOMPARE(model.data(model.index(10, 1)).toString(), QStringLiteral("even"));
    wanted = 5;
    t.Refilter();
    QCOMPARE(model.rowCount(), 4);
    t.Close();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(resets.count(), 3);
    t.Open();
    t.LoadFromLines({QStringLiteral("name\tn"), QStringLiteral("a\t5"), QStringLiteral("b\t6")}, u'\t');
    QTRY_COMPARE(model.rowCount(), 1);
}

void TestMemTable::textsOutOfMemory_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("outside"); // rows whose note is in the store once spilled (row 1 has none)
    QTest::addRow("batches of 32 go out as rows follow") << 70 << false << 69;
    QTest::addRow("a refusing store leaves texts in memory") << 70 << true << 0;
    QTest::addRow("a few rows") << 3 << false << 2;
}

void TestMemTable::textsOutOfMemory() {
    QFETCH(int, rows);
    QFETCH(bool, refuse);
    QFETCH(int, outside);
    TFakeTextStore store;
    store.refuse = refuse;
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    const int note = t.FieldIndex(QStringLiteral("note"));
    const int name = t.FieldIndex(QStringLiteral("name"));
    t.MoveTextsOut(&store, 3, {note, name});
    t.Open();
    for (int row = 0; row < rows; ++row)
        t.AppendRecord({QStringLiteral("n%1").arg(row), row, QVariant(), QVariant(),
                        row == 1 ? QString() : LongNote(row)});
    // The newest rows stay in memory until the next batch.
    QCOMPARE(t.TextOutside(rows - 1, note), false);
    t.SpillTexts();
    int counted = 0;
    for (int row = 0; row < rows; ++row) {
        counted += t.TextOutside(row, note) ? 1 : 0;
        QCOMPARE(t.TextOutside(row, name), false); // short texts stay
        QCOMPARE(t.TextValue(row, name), QStringLiteral("n%1").arg(row));
        QCOMPARE(t.TextValue(row, note), row == 1 ? QString() : LongNote(row));
        QCOMPARE(t.IsNull(row, note), row == 1);
        QCOMPARE(t.Value(row, note), row == 1 ? QVariant() : QVariant(LongNote(row)));
    }
    QCOMPARE(counted, outside);
    QVERIFY(store.puts <= rows / 32 + 1);
    if (!refuse)
        QVERIFY(
            std::all_of(store.kept.keyBegin(), store.kept.keyEnd(), [](qint64 k) { return (k >> 56) == 3; }));

    // Closing forgets the table's texts; a choice without a store brings them back into memory.
    t.Close();
    QVERIFY(store.kept.isEmpty());
    t.Open();
    for (int row = 0; row < 40; ++row)
        t.AppendRecord({QVariant(), row, QVariant(), QVariant(), LongNote(row)});
    t.MoveTextsOut(nullptr, 0, {});
    QVERIFY(store.kept.isEmpty());
    for (int row = 0; row < 40; ++row) {
        QCOMPARE(t.TextOutside(row, note), false);
        QCOMPARE(t.TextValue(row, note), LongNote(row));
    }
}

void TestMemTable::manyRowsReadBack_data() {
    QTest::addColumn<bool>("withStore");
    QTest::addRow("texts in memory") << false;
    QTest::addRow("long texts in a store") << true;
}

// Enough rows and characters to cross the table's chunk and block boundaries, with texts of
// every kind of length (none, short, the longest kept packed, one past it, very long, with
// surrogate pairs), all read back as they were put in.
void TestMemTable::manyRowsReadBack() {
    QFETCH(bool, withStore);
    const auto text = [](int row) -> QString {
        switch (row % 7) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("r%1").arg(row);
        case 2:
            return QString(4095, QChar(u'a' + row % 26));
        case 3:
            return QString(4096, QChar(u'b' + row % 20)) + QString::number(row);
        case 4:
            return QString::fromUtf8("\xF0\x9F\x98\x80 Слон %1 ").arg(row).repeated(row % 13 + 1);
        case 5:
            return row % 500 == 5 ? QString(200000, u'z') + QString::number(row) : LongNote(row);
        default:
            return QStringLiteral("%1 ").arg(row).repeated(row % 40);
        }
    };
    TFakeTextStore store;
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    const int name = t.FieldIndex(QStringLiteral("name"));
    const int n = t.FieldIndex(QStringLiteral("n"));
    const int at = t.FieldIndex(QStringLiteral("at"));
    const int note = t.FieldIndex(QStringLiteral("note"));
    if (withStore)
        t.MoveTextsOut(&store, 0, {note}, {note});
    t.Open();
    const QDateTime start(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
    const int rows = 9000;
    for (int row = 0; row < rows; ++row)
        t.AppendRecord({QStringLiteral("x%1").arg(row % 1000), row % 3 == 0 ? QVariant() : QVariant(row),
                        QVariant(), start.addSecs(row), text(row)});
    for (int row = 0; row < rows; ++row) {
        QCOMPARE(t.TextValue(row, note), text(row));
        QCOMPARE(t.IsNull(row, note), text(row).isEmpty());
        QCOMPARE(t.TextValue(row, name), QStringLiteral("x%1").arg(row % 1000).left(5));
        QCOMPARE(t.IsNull(row, n), row % 3 == 0);
        QCOMPARE(t.IntValue(row, n), row % 3 == 0 ? 0 : row);
        QCOMPARE(t.DateTimeValue(row, at), start.addSecs(row));
        if (withStore)
            QVERIFY(t.TextDigest(row, note) == TextDigestOf(text(row)));
    }
    if (withStore)
        QVERIFY(store.kept.size() > rows / 2);
    // Reopened, the table starts empty and takes rows again.
    t.Close();
    t.Open();
    t.AppendRecord({QStringLiteral("again"), 1, QVariant(), QVariant(), text(3)});
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.TextValue(0, note), text(3));
}

void TestMemTable::repeatingTexts_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("withStore");
    const auto repeated = [](const QStringList& list, int times) {
        QStringList out;
        for (int i = 0; i < times; ++i)
            out += list;
        return out;
    };
    const QStringList engines{QStringLiteral("Google"), QStringLiteral("Yandex")};
    QStringList phrases;
    for (int i = 0; i < 40; ++i)
        phrases << QStringLiteral("фраза %1").arg(i % 13); // more than the column remembers
    const QStringList edges{
        QString(), QStringLiteral("a"), QString(4095, u'p'), QString(4096, u'q'), QStringLiteral("A"),
        QString(), QStringLiteral("a"), QString(4095, u'p'), QString(4096, u'q'), QString(4094, u'p')};
    QTest::addRow("two engines in turn") << repeated(engines, 30) << false;
    QTest::addRow("phrases in a cycle longer than remembered") << phrases << false;
    QTest::addRow("empty, near-equal and the longest packed texts") << edges << false;
    QTest::addRow("short texts shared, long ones in a store") << repeated(edges, 5) << true;
}

// A column of repeating texts reads back every row as it was put in, whichever earlier row's
// copy it shares, and again after the table is reopened (its pool emptied).
void TestMemTable::repeatingTexts() {
    QFETCH(QStringList, texts);
    QFETCH(bool, withStore);
    TFakeTextStore store;
    TMemTable t(QStringLiteral("t"));
    const int text = t.AddField(QStringLiteral("text"), TFieldType::String);
    const int n = t.AddField(QStringLiteral("n"), TFieldType::Integer);
    t.SetRepeatingTexts(text);
    if (withStore)
        t.MoveTextsOut(&store, 0, {text}, {}, 4);
    for (const bool reversed : {false, true}) {
        QStringList rows = texts;
        if (reversed)
            std::reverse(rows.begin(), rows.end());
        t.Open();
        for (qsizetype i = 0; i < rows.size(); ++i)
            t.AppendRecord({rows[i], int(i)});
        QCOMPARE(t.RecordCount(), int(rows.size()));
        for (int row = 0; row < t.RecordCount(); ++row) {
            QCOMPARE(t.TextValue(row, text), rows[row]);
            QCOMPARE(t.IsNull(row, text), rows[row].isEmpty());
            QCOMPARE(t.IntValue(row, n), row);
        }
        t.Close();
    }
    QVERIFY_THROWS_EXCEPTION(EMemTableError, t.SetRepeatingTexts(n));
}

void TestMemTable::textDigests_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order"); // -1 a before b, 0 equal, 1 after
    QTest::addColumn<QString>("labelA");
    const QString head(70, u'h');
    QTest::addRow("equal long texts")
        << head + QStringLiteral(" x") << head + QStringLiteral(" x") << 0 << head.left(64);
    QTest::addRow("order of their starts")
        << QStringLiteral("alpha") << QStringLiteral("beta") << -1 << QStringLiteral("alpha");
    QTest::addRow("prefix first") << QStringLiteral("ab") << QStringLiteral("abc") << -1
                                  << QStringLiteral("ab");
    QTest::addRow("white space collapsed in the label")
        << QStringLiteral("\n  Один\t\n два  ") << QStringLiteral("Один два") << -1
        << QStringLiteral("Один два");
    QTest::addRow("same start, other end")
        << head + QStringLiteral("1") << head + QStringLiteral("2") << 2 << head.left(64);
    QTest::addRow("empty") << QString() << QString() << 0 << QString();
    // The label is made of more characters than the head holds; its last one may be a gap's.
    const QString gappy = QStringLiteral("слово \n\n\t\n  ").repeated(12);
    QTest::addRow("label reaching past the head")
        << gappy << gappy + QStringLiteral("x") << 2 << gappy.simplified().left(64);
    const QString gapLast = QString(63, u'x') + QStringLiteral(" \n\n  y") + QString(40, u' ') + u'z';
    QTest::addRow("label ending in a gap") << gapLast << gapLast.left(70) << 2 << QString(63, u'x') + u' ';
    QTest::addRow("white space alone")
        << QStringLiteral(" \n ").repeated(30) << QStringLiteral(" ") << 1 << QString();
}

// Rows grouped by a text moved out of memory group by their digests, which the table keeps.
void TestMemTable::textDigests() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QFETCH(QString, labelA);
    TFakeTextStore store;
    TMemTable t(QStringLiteral("t"));
    MakeFields(t);
    const int note = t.FieldIndex(QStringLiteral("note"));
    t.MoveTextsOut(&store, 0, {note}, {note});
    t.Open();
    t.AppendRecord({QVariant(), 1, QVariant(), QVariant(), a});
    t.AppendRecord({QVariant(), 2, QVariant(), QVariant(), b});
    t.SpillTexts();
    const TTextDigest da = t.TextDigest(0, note);
    const TTextDigest db = t.TextDigest(1, note);
    QCOMPARE(da == db, order == 0);
    if (order == -1 || order == 1)
        QCOMPARE(da < db, order < 0);
    if (order == 2) // same start: ordered by hash, one way or the other
        QVERIFY((da < db) != (db < da));
    QCOMPARE(da.label, labelA);
    QCOMPARE(da.label, a.simplified().left(TTextDigest::kHeadChars));
    // A table that keeps its texts computes the same digest.
    TMemTable plain(QStringLiteral("plain"));
    MakeFields(plain);
    plain.Open();
    plain.AppendRecord({QVariant(), 1, QVariant(), QVariant(), a});
    QVERIFY(plain.TextDigest(0, note) == da);
    QCOMPARE(plain.TextDigest(0, note).label, da.label);
    QCOMPARE(da.head, a.left(TTextDigest::kHeadChars));
}

void TestMemTable::textCells_data() {
    // Each row of the column: 0 none, 1 the stored mark, 2 a handle of its own, 3 one of
    // `sharedKinds` shared handles. Every `settleEvery` rows, the rows before the last 32 that
    // hold a handle of their own become stored, as a table's batch does.
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<int>("sharedKinds");
    QTest::addColumn<int>("settleEvery");
    QTest::addColumn<bool>("endsWide");
    const auto cycle = [](const QList<int>& pattern, int rows) {
        QList<int> out;
        for (int i = 0; i < rows; ++i)
            out << pattern[i % pattern.size()];
        return out;
    };
    QTest::addRow("texts going out in batches") << cycle({2, 0, 2, 2}, 40000) << 1 << 32 << false;
    QTest::addRow("a few repeating texts") << cycle({3, 3, 0, 1}, 40000) << 30 << 0 << false;
    QTest::addRow("more repeating texts than codes") << cycle({3}, 70000) << 70000 << 0 << true;
    QTest::addRow("texts of their own") << cycle({2, 3, 0}, 20000) << 5 << 0 << true;
    QTest::addRow("a store that takes nothing") << cycle({2, 1}, 20000) << 1 << 0 << true;
}

// The column gives back every row's handle as set, in codes or in plain handles, across the
// change from one to the other.
void TestMemTable::textCells() {
    QFETCH(QList<int>, kinds);
    QFETCH(int, sharedKinds);
    QFETCH(int, settleEvery);
    QFETCH(bool, endsWide);
    using THandle = TTextCells::THandle;
    const THandle stored = TTextPool::kFirstOwnerHandle;
    TTextCells cells(stored);
    std::vector<THandle> expected;
    size_t settled = 0;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        THandle handle = TTextPool::kNoText;
        if (kinds[i] == 1)
            handle = stored;
        else if (kinds[i] == 2)
            handle = THandle(1000000 + i);
        else if (kinds[i] == 3)
            handle = THandle(1 + i % sharedKinds);
        cells.Push(handle, kinds[i] == 3);
        expected.push_back(handle);
        if (settleEvery > 0 && expected.size() % size_t(settleEvery) == 0 && expected.size() > 32) {
            for (; settled < expected.size() - 32; ++settled) {
                if (expected[settled] >= 1000000 && expected[settled] != stored) {
                    cells.Set(settled, stored);
                    expected[settled] = stored;
                }
            }
        }
    }
    // A stored text brought back gets a handle of its own.
    for (size_t row = 0; row < expected.size(); row += 997) {
        cells.Set(row, THandle(5000000 + row));
        expected[row] = THandle(5000000 + row);
    }
    QCOMPARE(cells.size(), expected.size());
    for (size_t row = 0; row < expected.size(); ++row) {
        if (cells.At(row) != expected[row])
            QFAIL(qPrintable(QStringLiteral("row %1").arg(row)));
    }
    QCOMPARE(cells.Wide(), endsWide);
    cells.Clear();
    QVERIFY(cells.empty());
    QVERIFY(!cells.Wide());
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "test_mem_table.moc"
