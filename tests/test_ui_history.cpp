// The window's history: a run made in the window, reopened from the history, shows and exports
// exactly what the live run did; the history list and the comparison window.

#include "control/HistoryRecorder.h"
#include "history/StoredRun.h"
#include "platform/tables/MemTable.h"
#include "support/ModalAnswer.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/history/CompareWindow.h"
#include "ui/history/HistoryWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/results/PhraseTabBar.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TabCaptions(const TMainForm& form) {
    const auto* tabs = form.findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"));
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabData(i).toString();
    return out;
}

QStringList LogMessages(const TMemTable& log, int from) {
    QStringList out;
    for (int row = from; row < log.RecordCount(); ++row)
        out << log.TextValue(row, log.FieldByName(QStringLiteral("Message")));
    return out;
}

} // namespace

class TestUiHistory : public QObject {
    Q_OBJECT
private slots:
    void reopenedRunShowsTheLiveRun();
    void resumeButtonFinishesAStoppedRun();
};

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
        const int logBefore = form.Controller()->LogTable().RecordCount();
        form.findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))
            ->setPlainText(QStringLiteral("alpha\nбета"));
        form.actStartExecute();
        QTRY_VERIFY_WITH_TIMEOUT(!form.Controller()->Running(), 60000);
        QVERIFY(form.History()->RunId());
        QTRY_VERIFY_WITH_TIMEOUT(!form.History()->Recording(), 10000);
        ids << *form.History()->RunId();
        if (run == 0) {
            liveCaptions = TabCaptions(form);
            liveLog = LogMessages(form.Controller()->LogTable(), logBefore);
            tabs->setCurrentIndex(0);
            liveAll = ReadFile(form.ExportTo(dir.filePath(QStringLiteral("live-all.csv"))));
            tabs->setCurrentIndex(2);
            liveTab = ReadFile(form.ExportTo(dir.filePath(QStringLiteral("live-tab.csv"))));
        }
    }
    QCOMPARE(liveCaptions,
             (QStringList{QStringLiteral("All"), QStringLiteral("alpha"), QStringLiteral("бета")}));
    QVERIFY(liveAll.count('\n') == 1 + 20 + 3);

    // Reopened: the same tabs, the same bytes on "All" and on a phrase tab, its own log rows.
    QVERIFY(form.ShowStoredRun(ids[0]));
    QCOMPARE(TabCaptions(form), liveCaptions);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(ReadFile(form.ExportTo(dir.filePath(QStringLiteral("stored-all.csv")))), liveAll);
    tabs->setCurrentIndex(2);
    QCOMPARE(ReadFile(form.ExportTo(dir.filePath(QStringLiteral("stored-tab.csv")))), liveTab);
    QCOMPARE(LogMessages(form.Controller()->LogTable(), 0), liveLog);

    // The list shows the newer run first; the two runs compare as unchanged.
    THistoryStore store;
    QVERIFY(store.Open(database));
    THistoryForm list(store);
    QCOMPARE(list.List()->rowCount(), 2);
    QCOMPARE(list.List()->item(0, 0)->data(Qt::UserRole).toLongLong(), ids[1]);
    QCOMPARE(list.List()->item(0, 4)->text(), QStringLiteral("completed"));
    // The run ids that Compare and --run take are shown.
    QCOMPARE(list.List()->horizontalHeaderItem(0)->text(), QStringLiteral("Run"));
    QCOMPARE(list.List()->item(1, 0)->text(), QString::number(ids[0]));
    TStoredRun a;
    TStoredRun b;
    QVERIFY(a.Load(store, ids[0]) && b.Load(store, ids[1]));
    TCompareForm compare(a.info, a.mainTable, b.info, b.mainTable);
    QCOMPARE(compare.Table()->rowCount(), 20);
    for (int row = 0; row < 20; ++row)
        QCOMPARE(compare.Table()->item(row, 5)->text(), QStringLiteral("= same"));
    QVERIFY(!compare.ExportTo(dir.filePath(QStringLiteral("compare.csv"))).isEmpty());

    // Deleting from the list removes the run from the database.
    list.List()->selectRow(1);
    QCOMPARE(list.SelectedRuns(), QList<qint64>{ids[0]});
    QVERIFY(store.DeleteRun(ids[0]));
    QVERIFY(list.Reload());
    QCOMPARE(list.List()->rowCount(), 1);
}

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
    const qint64 stopped = *form.History()->RunId();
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
    QVERIFY(!resume->isEnabled());
    history.List()->selectRow(1);
    QVERIFY(resume->isEnabled());
    QSignalSpy requested(&history, &THistoryForm::runResumeRequested);
    resume->click();
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.first().first().toLongLong(), stopped);

    bool resumed = false;
    const QString refusal =
        AnswerMessageBox([&] { resumed = form.ResumeStoredRun(stopped); }, QMessageBox::Ok);
    QVERIFY2(resumed, qPrintable(refusal));
    QCOMPARE(memo->toPlainText(), QStringLiteral("alpha\nbeta"));
    QTRY_VERIFY_WITH_TIMEOUT(!form.Controller()->Running(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.History()->Recording(), 10000);
    QCOMPARE(*form.History()->RunId(), stopped);
    QCOMPARE(form.Controller()->MainTable().RecordCount(), 20);
    const auto run = store.Run(stopped);
    QVERIFY(run);
    QCOMPARE(run->state, THistoryRunState::Completed);
    QCOMPARE(run->resultCount, 20);
    // "beta" was asked by each engine in the resumed part only; "alpha" not again.
    QCOMPARE(engines.googleQueries().filter(QStringLiteral("alpha")).size(), 1);
    QCOMPARE(engines.googleQueries().filter(QStringLiteral("beta")).size(), 1);
}

QTEST_MAIN(TestUiHistory)

#include "test_ui_history.moc"
