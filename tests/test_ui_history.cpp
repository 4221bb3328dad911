// The window's history: a run made in the window, reopened from the history, shows and exports
// exactly what the live run did; the history list and the comparison window.

#include "control/HistoryRecorder.h"
#include "history/StoredRun.h"
#include "platform/log/LogData.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "support/ModalAnswer.h"
#include "support/ResultRows.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/history/CompareWindow.h"
#include "ui/history/HistoryWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/results/PhraseTabBar.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives whole runs through TMainForm against the local TestEngines, with a TempConfig whose
// [History] Database points at a file in a temporary folder, then opens its own THistoryStore on
// that file to check THistoryForm, TStoredRun and TCompareForm against what the live window
// showed. Before a run id is read or the store is opened, each test waits until the controller has
// stopped running and the recorder has stopped recording. The store-only tests skip the window and
// feed BeginRun, AppendBatch and EndRun directly. ReadFile gives an empty byte array when the file
// cannot be opened, so a failed export compares as empty bytes.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects each tab's data value rather than its visible text; it dereferences the tab bar without
// a check, so the form must own a "cxgrdMain" TPhraseTabBar.
QStringList TabCaptions(const TMainForm& form) {
    const auto* tabs = form.findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"));
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabData(i).toString();
    return out;
}

// Reads the Message field from row from to the end, so passing the row count taken before a run
// yields only the rows that run appended.
QStringList LogMessages(const TMemTable& log, int from) {
    QStringList out;
    for (int row = from; row < log.RecordCount(); ++row)
        out << log.TextValue(row, log.FieldByName(QStringLiteral("Message")));
    return out;
}

} // namespace

// Each slot builds its own engines, config and temporary database, so no slot depends on another's
// runs.
class TestUiHistory : public QObject {
    Q_OBJECT
private slots:
    void reopenedRunShowsTheLiveRun();
    void resumeButtonFinishesAStoppedRun();
    void myPageIsKeptWithTheRunShown();
    void listCountsErrorsAndMarksFailedPages();
    void enterOpensAndDeletingAsksNoFirst();
    void responseCodesAreNotSubtracted();
};

// Two identical runs are made so the store holds two; only the first is snapshotted, and it is
// reopened while the second is still the window's current run.
void TestUiHistory::reopenedRunShowsTheLiveRun() {
    TestEngines engines;
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("history.sqlite"));
    TempConfig config;
    config.write(engines.configIni(0, 10) + "\n[History]\nDatabase=" + database.toUtf8() + "\n");
    TMainForm form;
    auto* tabs = form.findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"));

    QList<qint64> ids;
    QByteArray liveAll;
    QByteArray liveTab;
    QStringList liveCaptions;
    QStringList liveLog;
    for (int run = 0; run < 2; ++run) {
        // Taken before the start, so LogMessages later keeps just this run's rows.
        const int logBefore = form.Controller()->LogTable().RecordCount();
        form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))
            ->setPlainText(QStringLiteral("alpha\nбета"));
        form.actStartExecute();
        // The recorder may still be writing after the controller stops, so the run id is read only
        // once both waits pass.
        QTRY_VERIFY_WITH_TIMEOUT(!form.Controller()->Running(), 60000);
        QVERIFY(form.History()->RunId());
        QTRY_VERIFY_WITH_TIMEOUT(!form.History()->Recording(), 10000);
        ids << *form.History()->RunId();
        // Only run 0 is snapshotted, because ids[0] is the run reopened below.
        if (run == 0) {
            liveCaptions = TabCaptions(form);
            liveLog = LogMessages(form.Controller()->LogTable(), logBefore);
            // Tab 0 is "All" and tab 2 is "бета", as the captions checked below show.
            tabs->setCurrentIndex(0);
            liveAll = ReadFile(form.ExportTo(dir.filePath(QStringLiteral("live-all.csv"))));
            tabs->setCurrentIndex(2);
            liveTab = ReadFile(form.ExportTo(dir.filePath(QStringLiteral("live-tab.csv"))));
        }
    }
    QCOMPARE(liveCaptions,
             (QStringList{QStringLiteral("All"), QStringLiteral("alpha"), QStringLiteral("бета")}));
    // Pins the "All" export to 24 newlines: one header line, 20 result lines and 3 more.
    QVERIFY(liveAll.count('\n') == 1 + 20 + 3);

    // Reopened: the same tabs, the same bytes on "All" and on a phrase tab, its own log rows.
    QVERIFY(form.ShowStoredRun(ids[0]));
    QCOMPARE(TabCaptions(form), liveCaptions);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(ReadFile(form.ExportTo(dir.filePath(QStringLiteral("stored-all.csv")))), liveAll);
    tabs->setCurrentIndex(2);
    QCOMPARE(ReadFile(form.ExportTo(dir.filePath(QStringLiteral("stored-tab.csv")))), liveTab);
    // A reopened run's log starts at row 0 and holds only its own rows, so it must equal the live
    // rows after logBefore.
    QCOMPARE(LogMessages(form.Controller()->LogTable(), 0), liveLog);

    // The list shows the newer run first; the two runs compare as unchanged.
    THistoryStore store;
    // A second store on the same file while the window keeps its own, so these checks read what
    // was committed.
    QVERIFY(store.Open(database));
    THistoryForm list(store);
    QCOMPARE(list.List()->rowCount(), 2);
    // Row 0 is the newest run, so its UserRole id is ids[1]; column 5 holds the state text.
    QCOMPARE(list.List()->item(0, 0)->data(Qt::UserRole).toLongLong(), ids[1]);
    QCOMPARE(list.List()->item(0, 5)->text(), QStringLiteral("completed"));
    // The run ids that Compare and --run take are shown.
    QCOMPARE(list.List()->horizontalHeaderItem(0)->text(), QStringLiteral("Run"));
    QCOMPARE(list.List()->item(1, 0)->text(), QString::number(ids[0]));
    TStoredRun a;
    TStoredRun b;
    QVERIFY(a.Load(store, ids[0]) && b.Load(store, ids[1]));
    // Both runs got the same engine answers, so each of the 20 rows shows "= same" in column 5.
    TCompareForm compare(a.info, a.mainTable, b.info, b.mainTable);
    QCOMPARE(compare.Table()->rowCount(), 20);
    for (int row = 0; row < 20; ++row)
        QCOMPARE(compare.Table()->item(row, 5)->text(), QStringLiteral("= same"));
    // ExportTo returns the written path, and an empty string when it fails.
    QVERIFY(!compare.ExportTo(dir.filePath(QStringLiteral("compare.csv"))).isEmpty());

    // Deleting from the list removes the run from the database.
    list.List()->selectRow(1);
    QCOMPARE(list.SelectedRuns(), QList<qint64>{ids[0]});
    QVERIFY(store.DeleteRun(ids[0]));
    QVERIFY(list.Reload());
    QCOMPARE(list.List()->rowCount(), 1);
}

// Stops a run between its two phrases, completes a later run, then resumes the stopped one from
// the history.
void TestUiHistory::resumeButtonFinishesAStoppedRun() {
    TestEngines engines;
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("resume.sqlite"));
    TempConfig config;
    // A pause of 2 s between phrases: the run is stopped in the pause after the first one.
    config.write(engines.configIni(2, 10) + "\n[History]\nDatabase=" + database.toUtf8() + "\n");
    TMainForm form;
    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"));
    memo->setPlainText(QStringLiteral("alpha\nbeta"));
    form.actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(form.Controller()->Counts().pagesDone >= 10, 30000);
    QTest::qWait(300); // both engines are done with "alpha" and in the pause
    form.actStopExecute();
    QTRY_VERIFY_WITH_TIMEOUT(!form.History()->Recording(), 10000);
    // Read once recording ends, so the id belongs to the stopped run.
    const qint64 stopped = *form.History()->RunId();
    // A second, completed run makes the stopped one the older row in the list.
    memo->setPlainText(QStringLiteral("gamma"));
    form.actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Controller()->Running(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.History()->Recording(), 10000);
    const qint64 completed = *form.History()->RunId();

    THistoryStore store;
    QVERIFY(store.Open(database));
    THistoryForm history(store);
    auto* resume = history.findChild<QPushButton*>(QStringLiteral("btnResume"));
    QVERIFY(resume);
    // The list is newest first: the completed run, then the stopped one.
    QCOMPARE(history.List()->item(0, 0)->data(Qt::UserRole).toLongLong(), completed);
    history.List()->selectRow(0);
    // Resume is enabled only for the stopped run: disabled on row 0 (completed), enabled on row 1.
    QVERIFY(!resume->isEnabled());
    history.List()->selectRow(1);
    QVERIFY(resume->isEnabled());
    QSignalSpy requested(&history, &THistoryForm::runResumeRequested);
    resume->click();
    QCOMPARE(requested.size(), 1);
    // The signal carries the stopped run's id as its first argument.
    QCOMPARE(requested.first().first().toLongLong(), stopped);

    // Shown from the history, the stopped run's own counts: one phrase of two, its error rows
    // (each engine's missing page), stopped.
    const auto errorRows = [&] {
        // Counts lmtError rows from LogRunStart onward, i.e. only the log of the run now shown.
        const TMemTable& log = form.Controller()->LogTable();
        int errors = 0;
        for (int row = form.Controller()->LogRunStart(); row < log.RecordCount(); ++row)
            errors += log.IntValue(row, log.FieldByName(QStringLiteral("type"))) == lmtError ? 1 : 0;
        return errors;
    };
    QVERIFY(form.ShowStoredRun(stopped));
    // Worked numbers for the stopped run: 2 phrases, 1 done, 10 pages, 2 errors, ended as Stopped.
    TRunCounts counts = form.Controller()->Counts();
    QCOMPARE(counts.phrases, 2);
    QCOMPARE(counts.phrasesDone, 1);
    QCOMPARE(counts.pagesDone, 10);
    QCOMPARE(counts.errors, 2);
    QCOMPARE(errorRows(), 2);
    QCOMPARE(form.Controller()->LastEnd(), TRunEnd::Stopped);
    // Back on the window's latest run ("gamma"), whose counts are its own: one phrase and as many
    // errors as its log rows show.
    form.BackToCurrentRun();
    QCOMPARE(form.Controller()->Counts().phrases, 1);
    QCOMPARE(form.Controller()->Counts().errors, errorRows());

    bool resumed = false;
    // AnswerMessageBox presses Ok on any box ResumeStoredRun shows and returns its text, printed
    // if the resume was refused.
    const QString refusal =
        AnswerMessageBox([&] { resumed = form.ResumeStoredRun(stopped); }, QMessageBox::Ok);
    QVERIFY2(resumed, qPrintable(refusal));
    // Resuming puts the stopped run's phrases back into the memo.
    QCOMPARE(memo->toPlainText(), QStringLiteral("alpha\nbeta"));
    QTRY_VERIFY_WITH_TIMEOUT(!form.Controller()->Running(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.History()->Recording(), 10000);
    // The resumed run keeps the stopped run's id instead of starting a new one.
    QCOMPARE(*form.History()->RunId(), stopped);
    QCOMPARE(form.Controller()->MainTable().RecordCount(), 20);
    // The resumed run counts the errors its log shows: the stored ones and the new ones.
    QCOMPARE(form.Controller()->Counts().errors, 4);
    QCOMPARE(errorRows(), 4);
    const auto run = store.Run(stopped);
    QVERIFY(run);
    QCOMPARE(run->state, THistoryRunState::Completed);
    QCOMPARE(run->resultCount, 20);
    // "beta" was asked by each engine in the resumed part only; "alpha" not again.
    QCOMPARE(engines.googleQueries().filter(QStringLiteral("alpha")).size(), 1);
    QCOMPARE(engines.googleQueries().filter(QStringLiteral("beta")).size(), 1);
}

// "My page" set on a finished run belongs to that run and is stored with it at once: reopened
// it is there, and another run shown meanwhile keeps its own pages.
void TestUiHistory::myPageIsKeptWithTheRunShown() {
    TestEngines engines;
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("mine.sqlite"));
    TempConfig config;
    config.write(engines.configIni(0, 10) + "\n[History]\nDatabase=" + database.toUtf8() + "\n");
    TMainForm form;
    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"));
    QList<qint64> ids;
    for (const QString& phrase : {QStringLiteral("alpha"), QStringLiteral("beta")}) {
        memo->setPlainText(phrase);
        form.actStartExecute();
        QTRY_VERIFY_WITH_TIMEOUT(!form.Controller()->Running(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!form.History()->Recording(), 10000);
        ids << *form.History()->RunId();
    }
    THistoryStore store;
    QVERIFY(store.Open(database));
    const QString mine = QStringLiteral(PK_FIXTURES_DIR "/brief/my-page.html");

    // On the first run, shown from the history.
    QVERIFY(form.ShowStoredRun(ids[0]));
    // Measured while run ids[0] is shown, so the page is stored under that run, not the window's
    // latest.
    form.Controller()->MeasureMyPageNow(QStringLiteral("alpha"), mine);
    // Polls the store until alpha's stored entry has a nonzero values[11]; value_or keeps the poll
    // from failing before the run has any entry.
    QTRY_VERIFY(
        store.MyPages(ids[0]).value_or(QHash<QString, TMyPage>()).value(QStringLiteral("alpha")).values[11]);
    QVERIFY(store.MyPages(ids[1])->isEmpty());
    // On the window's latest run, back in its place.
    form.BackToCurrentRun();
    form.Controller()->MeasureMyPageNow(QStringLiteral("beta"), mine);
    QTRY_VERIFY(
        store.MyPages(ids[1]).value_or(QHash<QString, TMyPage>()).value(QStringLiteral("beta")).values[11]);
    // The latest run gets only its own phrase, not the page set on the run shown earlier.
    QVERIFY(!store.MyPages(ids[1])->contains(QStringLiteral("alpha")));

    // Reopened, the first run shows its page; the brief of --run has it.
    QVERIFY(form.ShowStoredRun(ids[0]));
    QCOMPARE(form.Controller()->MyPages().value(QStringLiteral("alpha")).url, mine);
    // Taking it away is kept too.
    form.Controller()->MeasureMyPageNow(QStringLiteral("alpha"), QString());
    QTRY_VERIFY(store.MyPages(ids[0])->isEmpty());
}

// The list has an "Errors" column, and a run whose every page failed says so in its state.
void TestUiHistory::listCountsErrorsAndMarksFailedPages() {
    // Store-only: runs are written directly, with no window or engines.
    QTemporaryDir dir;
    THistoryStore store;
    QVERIFY(store.Open(dir.filePath(QStringLiteral("list.sqlite"))));
    TStoredRun rows;
    rows.mainTable.Open();
    rows.tagTable.Open();
    rows.logTable.Open();
    // Each call empties the main and log tables by closing and reopening them, so a run carries
    // only its own rows; codes[i] becomes row i+1's RespCode and errors is the number of lmtError
    // log rows.
    const auto run = [&](const QList<int>& codes, int errors) {
        rows.mainTable.Close();
        rows.mainTable.Open();
        rows.logTable.Close();
        rows.logTable.Open();
        for (int num = 1; num <= codes.size(); ++num)
            rows.mainTable.AppendRecord(TResultRow()
                                            .Set(TResultField::Num, num)
                                            .Set(TResultField::Engine, QStringLiteral("Google"))
                                            .Set(TResultField::Keyword, QStringLiteral("a"))
                                            .Set(TResultField::Url, QStringLiteral("http://x/%1").arg(num))
                                            .Set(TResultField::RespCode, codes[num - 1]));
        for (int e = 0; e < errors; ++e)
            rows.logTable.AppendRecord(
                {QDateTime::currentDateTime(), int(lmtError), QStringLiteral("boom"), QVariant()});
        const auto id = store.BeginRun({QDateTime::currentDateTime(),
                                        {QStringLiteral("a")},
                                        {{QStringLiteral("Google"), QStringLiteral("html")}},
                                        QStringLiteral("Яндекс"),
                                        QStringLiteral("{}")});
        // Copying from row 0 of every table stores all rows just built under the new id.
        store.AppendBatch(CopyNewRows(*id, rows.mainTable, 0, rows.tagTable, 0, rows.logTable, 0,
                                      rows.logTable.RecordCount()));
        store.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime());
        return *id;
    };
    // First run: codes 200, 404, -1 with 2 error rows; second: 404, -1 with 3 error rows and no
    // page that answered 200.
    run({200, 404, -1}, 2);
    run({404, -1}, 3);
    THistoryForm list(store);
    QTableWidget* table = list.List();
    int errorsColumn = -1;
    int stateColumn = -1;
    // Columns are found by header text, so their order can change without breaking the test.
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->horizontalHeaderItem(c)->text() == u"Errors")
            errorsColumn = c;
        if (table->horizontalHeaderItem(c)->text() == u"State")
            stateColumn = c;
    }
    QVERIFY(errorsColumn >= 0 && stateColumn >= 0);
    // Newest first.
    QCOMPARE(table->item(0, errorsColumn)->text(), QStringLiteral("3"));
    QCOMPARE(table->item(1, errorsColumn)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(0, stateColumn)->text(), QStringLiteral("completed, every page failed"));
    QCOMPARE(table->item(1, stateColumn)->text(), QStringLiteral("completed"));
    // The every-page-failed state is drawn in a different foreground from a plain completed one.
    QVERIFY(table->item(0, stateColumn)->foreground() != table->item(1, stateColumn)->foreground());
}

// Enter opens the selected run (Open is the default button, never Delete), and the question
// before deleting answers No to Enter.
void TestUiHistory::enterOpensAndDeletingAsksNoFirst() {
    // Two empty completed runs are enough to exercise the keys.
    QTemporaryDir dir;
    THistoryStore store;
    QVERIFY(store.Open(dir.filePath(QStringLiteral("keys.sqlite"))));
    for (int i = 0; i < 2; ++i) {
        const auto id = store.BeginRun({QDateTime::currentDateTime(),
                                        {QStringLiteral("a")},
                                        {{QStringLiteral("Google"), QStringLiteral("html")}},
                                        QStringLiteral("Яндекс"),
                                        QStringLiteral("{}")});
        store.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime());
    }
    THistoryForm list(store);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy opened(&list, &THistoryForm::runOpenRequested);
    // Focus on the table makes Return reach it and then the default button.
    list.List()->setFocus();
    list.List()->selectRow(1);
    const qint64 chosen = list.SelectedRuns().first();
    auto* del = list.findChild<QPushButton*>(QStringLiteral("btnDelete"));
    QVERIFY(!del->isDefault());
    QVERIFY(list.findChild<QPushButton*>(QStringLiteral("btnOpen"))->isDefault());
    // Return emits runOpenRequested once with the selected id and deletes nothing, as the run
    // count confirms.
    QTest::keyClick(list.List(), Qt::Key_Return);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toLongLong(), chosen);
    QCOMPARE(store.ListRuns()->size(), 2);

    // Delete asks; Enter on the question keeps the runs.
    THistoryForm again(store);
    again.show();
    again.List()->selectRow(0);
    QString defaultButton;
    // The timer fires inside DeleteSelected's modal loop: it records the box's default button and
    // presses Return on it.
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    again.DeleteSelected();
    // Compared with a QMessageBox's own No text, so the check holds in any translation.
    QCOMPARE(defaultButton, QMessageBox(QMessageBox::Question, QString(), QString(), QMessageBox::No)
                                .button(QMessageBox::No)
                                ->text());
    QCOMPARE(store.ListRuns()->size(), 2);
}

// A response code is no quantity: the comparison shows "failed → 200", not "-1 → 200 (+201)".
void TestUiHistory::responseCodesAreNotSubtracted() {
    // RespCode -1 marks a failed page; column 8 is the compared response code.
    TStoredRun a;
    TStoredRun b;
    a.mainTable.Open();
    b.mainTable.Open();
    const auto row = [](int code) {
        return TResultRow()
            .Set(TResultField::Num, 1)
            .Set(TResultField::Engine, QStringLiteral("Google"))
            .Set(TResultField::Keyword, QStringLiteral("a"))
            .Set(TResultField::Url, QStringLiteral("http://x/"))
            .Set(TResultField::RespCode, code);
    };
    a.mainTable.AppendRecord(row(-1));
    b.mainTable.AppendRecord(row(200));
    TCompareForm compare(a.info, a.mainTable, b.info, b.mainTable);
    QCOMPARE(compare.Table()->item(0, 8)->text(), QStringLiteral("failed → 200"));
    // Swapping the runs swaps the arrow's sides, still without a difference.
    TCompareForm back(b.info, b.mainTable, a.info, a.mainTable);
    QCOMPARE(back.Table()->item(0, 8)->text(), QStringLiteral("200 → failed"));
}

QTEST_MAIN(TestUiHistory)

#include "test_ui_history.moc"
