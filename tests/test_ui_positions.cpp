// The "Positions" window over a stored history: the grid of phrases by runs with its moves
// coloured and "not in the top" and "failed" as words, the chart of a line with gaps where it had
// no position, the domains of the top and the changes of the run chosen. Its picture goes to
// PK_SCREENSHOT_DIR as positions-window.png when that is set (docs/ for the README).

#include "collect/Engines.h"
#include "history/HistoryStore.h"
#include "history/StoredRun.h"
#include "support/ProgramRun.h"
#include "support/ResultRows.h"
#include "support/TempConfig.h"
#include "ui/history/PositionsWindow.h"
#include "ui/main/TrackingControls.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One completed run of "купить слона" and "продать слона" on Google: `urls` in position order per phrase
// (";" between phrases, empty: failed), each phrase asked in its entry of `regions` (none: no region).
std::optional<qint64> Store(THistoryStore& store, const QString& urls, const QStringList& regions = {}) {
    const QStringList phrases{u"купить слона"_s, u"продать слона"_s};
    const auto id = store.BeginRun(
        {QDateTime::currentDateTime(), phrases, {{u"Google"_s, u"html"_s}}, u"Яндекс"_s, u"{}"_s});
    if (!id)
        return id;
    TStoredRun run;
    run.mainTable.Open();
    const QStringList perPhrase = urls.split(u';');
    for (qsizetype p = 0; p < phrases.size(); ++p) {
        int position = 1;
        for (const QString& url : perPhrase.value(p).split(u' ', Qt::SkipEmptyParts))
            run.mainTable.AppendRecord(TResultRow()
                                           .Set(TResultField::Num, position++)
                                           .Set(TResultField::Engine, u"Google"_s)
                                           .Set(TResultField::RespCode, 200)
                                           .Set(TResultField::Keyword, phrases[p])
                                           .Set(TResultField::Region, regions.value(p))
                                           .Set(TResultField::Url, QString(u"https://"_s + url)));
    }
    if (!store.AppendBatch(CopyNewRows(*id, run.mainTable, 0, run.tagTable, 0, run.logTable, 0, 0)) ||
        !store.EndRun(*id, THistoryRunState::Completed, QDateTime::currentDateTime()))
        return std::nullopt;
    return id;
}

} // namespace

class TestUiPositions final : public QObject {
    Q_OBJECT

private slots:
    void windowOverStoredRuns();
    void regionsApart();
    void scheduleThisList();
};

void TestUiPositions::windowOverStoredRuns() {
    QTemporaryDir dir;
    TempConfig config;
    const QString history = dir.filePath(u"h.sqlite"_s);
    config.write("[History]\nDatabase=" + history.toUtf8() +
                 "\n[Sites]\nMine=slon.ru\nCompetitors=zoo.com\n");
    {
        THistoryStore store;
        QVERIFY2(store.Open(history), qPrintable(store.LastError()));
        for (const QString& run :
             {u"a.org slon.ru/buy zoo.com b.org;zoo.com slon.ru/sell"_s,
              u"slon.ru/buy a.org zoo.com;"_s, // the second phrase failed
              u"a.org b.org c.org d.org zoo.com slon.ru/buy;zoo.com a.org slon.ru/sell"_s,
              u"a.org b.org slon.ru/buy;slon.ru/sell zoo.com"_s})
            QVERIFY2(Store(store, run), qPrintable(store.LastError()));
    }
    TPositionsForm form(history, QString());
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.Loaded(), 20000);
    QVERIFY2(form.Data().error.isEmpty(), qPrintable(form.Data().error));

    // Lines: buy/slon.ru, buy/zoo.com, sell/slon.ru, sell/zoo.com; four runs.
    QTableWidget* grid = form.Grid();
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 4);
    const auto cell = [grid](int r, int c) {
        return grid->item(r, c) ? grid->item(r, c)->text() : QString();
    };
    QCOMPARE(QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3)}),
             QStringList({u"2"_s, u"1"_s, u"6"_s, u"3"_s}));
    QCOMPARE(cell(2, 1), form.tr("failed"));
    QCOMPARE(cell(3, 3), u"2"_s);
    QCOMPARE(cell(1, 3), form.tr("not in the top"));
    // Up is green, down red: 2 -> 1 and 1 -> 6.
    QVERIFY(grid->item(0, 1)->background().color().green() > grid->item(0, 1)->background().color().red());
    QVERIFY(grid->item(0, 2)->background().color().red() > grid->item(0, 2)->background().color().green());

    // "продать слона" for slon.ru: 2, failed, 3, 1 -> two pieces, never a point at 0 or 100.
    form.ShowLine(2);
    const QList<QAbstractSeries*> pieces = form.PositionChart()->chart()->series();
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(static_cast<QLineSeries*>(pieces[0])->points(), QList<QPointF>({{1, 2}}));
    QCOMPARE(static_cast<QLineSeries*>(pieces[1])->points(), QList<QPointF>({{3, 3}, {4, 1}}));

    // The newest run: slon.ru mine and most visible; its changes name the drop of run 3 only there.
    QVERIFY(form.TopDomains()->rowCount() >= 4);
    QVERIFY(form.TopDomains()->item(0, 1)->text().contains(u"slon.ru"_s));
    QCOMPARE(form.TopDomains()->item(0, 0)->text(), EngineCaption(u"Google"));
    form.ShowRun(2);
    QStringList changes;
    for (int i = 0; i < form.Changes()->count(); ++i)
        changes << form.Changes()->item(i)->text();
    QVERIFY2(changes.join(u'\n').contains(u"slon.ru"_s), qPrintable(changes.join(u'\n')));
    form.ShowRun(3);
    form.ShowLine(0);
    QTest::qWait(100);

    const QImage shot = form.grab().toImage();
    QVERIFY(!shot.isNull());
    QTemporaryDir shots;
    const QString target =
        QDir(qEnvironmentVariable("PK_SCREENSHOT_DIR", shots.path())).filePath(u"positions-window.png"_s);
    QVERIFY(shot.save(target));
    qInfo("screenshot written to %s", qPrintable(target));
}

// A run in two regions: the visibility chart draws a line per region and names it, and the domains
// of the top name the region of each row.
void TestUiPositions::regionsApart() {
    QTemporaryDir dir;
    TempConfig config;
    const QString history = dir.filePath(u"h.sqlite"_s);
    config.write("[History]\nDatabase=" + history.toUtf8() + "\n[Sites]\nMine=slon.ru\nCurve=ctr-2019\n");
    {
        THistoryStore store;
        QVERIFY2(store.Open(history), qPrintable(store.LastError()));
        QVERIFY2(Store(store, u"slon.ru/buy a.org;a.org b.org slon.ru/sell"_s, {u"213"_s, u"2"_s}),
                 qPrintable(store.LastError()));
    }
    TPositionsForm form(history, QString());
    QTRY_VERIFY_WITH_TIMEOUT(form.Loaded(), 20000);
    QVERIFY2(form.Data().error.isEmpty(), qPrintable(form.Data().error));

    const QString inMoscow = EngineCaption(EngineGroupName(u"Google", u"213"));
    const QString inSaintPetersburg = EngineCaption(EngineGroupName(u"Google", u"2"));
    QHash<QString, double> charted; // series name: its value
    for (QAbstractSeries* s : form.VisibilityChart()->chart()->series()) {
        const auto* line = static_cast<QLineSeries*>(s);
        QVERIFY2(!charted.contains(line->name()), qPrintable(line->name()));
        charted.insert(line->name(), line->points().value(0).y());
    }
    const QString moscowLine = u"slon.ru (%1)"_s.arg(inMoscow);
    const QString petersburgLine = u"slon.ru (%1)"_s.arg(inSaintPetersburg);
    QVERIFY2(charted.contains(moscowLine) && charted.contains(petersburgLine),
             qPrintable(QStringList(charted.keys()).join(u", "_s)));
    // First in Moscow, third in Saint Petersburg.
    QVERIFY(charted[moscowLine] > charted[petersburgLine]);

    QStringList rows;
    for (int r = 0; r < form.TopDomains()->rowCount(); ++r)
        rows << form.TopDomains()->item(r, 0)->text() + u' ' + form.TopDomains()->item(r, 1)->text();
    QCOMPARE(rows.filter(u"slon.ru"_s),
             QStringList({inMoscow + u' ' + form.tr("%1 (mine)").arg(u"slon.ru"_s),
                          inSaintPetersburg + u' ' + form.tr("%1 (mine)").arg(u"slon.ru"_s)}));
}

// "Schedule this list…": the memo's phrases kept in a file of the schedule's own and a results-only
// run of them scheduled; a bad name writes nothing. No user service manager is reachable here.
void TestUiPositions::scheduleThisList() {
    QTemporaryDir dir;
    TempConfig config;
    config.write("[General]\nFetchPages=1\n");
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_s).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir.filePath(u"runtime"_s).toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    TScheduleForm form(u"купить слона\nпродать слона\n"_s);
    QVERIFY(form.ResultsOnlyBox()->isChecked());
    form.NameEdit()->setText(u"a b"_s);
    QCOMPARE(form.Schedule(), 2);
    const QDir units(dir.filePath(u"config/systemd/user"_s));
    QVERIFY(units.entryList(QDir::Files).isEmpty());
    form.NameEdit()->setText(u"elephants"_s);
    form.EveryBox()->setCurrentIndex(form.EveryBox()->findData(u"fri"_s));
    QCOMPARE(form.Schedule(), 0);
    const QString service =
        QString::fromUtf8(ReadAll(units.filePath(u"pellova-kwendari-elephants.service"_s)));
    QVERIFY2(service.contains(u"\"--results-only\""_s) && service.contains(u"\"--notify\""_s),
             qPrintable(service));
    const QString batch = service.section(u"\"--batch="_s, 1).section(u'"', 0, 0);
    QCOMPARE(QString::fromUtf8(ReadAll(batch)), u"купить слона\nпродать слона\n"_s);
    QVERIFY(QString::fromUtf8(ReadAll(units.filePath(u"pellova-kwendari-elephants.timer"_s)))
                .contains(u"OnCalendar=Fri *-*-* 06:00:00"_s));
    QVERIFY2(
        form.LastMessages().contains(u"systemctl --user enable --now pellova-kwendari-elephants.timer"_s),
        qPrintable(form.LastMessages()));
}

QTEST_MAIN(TestUiPositions)
#include "test_ui_positions.moc"
