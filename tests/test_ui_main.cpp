#include "control/RunController.h"
#include "platform/log/LogData.h"
#include "platform/tables/MemTable.h"
#include "platform/tables/TableModel.h"
#include "platform/threads/Semaphore.h"
#include "run/ResultFields.h"
#include "support/FakeSearchApis.h"
#include "support/ModalAnswer.h"
#include "support/RunWait.h"
#include "support/TempConfig.h"
#include "support/TestEngineParser.h"
#include "support/TestEngines.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/log/LogModel.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RunStatus.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsFooter.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

// The window's controller owns its zone setting; the test keeps the state, to look at it after
// the window has closed.
class TZoneProxy final : public IInternetZone {
public:
    explicit TZoneProxy(TFakeInternetZone& state) : target(state) {}
    std::optional<qint32> Read1A10() override { return target.Read1A10(); }
    void Write1A10(qint32 value) override { target.Write1A10(value); }

private:
    TFakeInternetZone& target;
};

// A main window on a private config.ini with two test engines (no network) or the real
// parsers, and a fake Internet-zone setting; its models are checked all along.
class TWindow {
public:
    explicit TWindow(const TEngineScript& script = TEngineScript(), std::optional<qint32> zoneValue = 3,
                     const QByteArray& configText = "[General]\r\nFreqRequests=0\r\n") {
        config.write(configText);
        zoneState = std::make_unique<TFakeInternetZone>(zoneValue);
        fakeZone = zoneState.get();
        auto zone = std::make_unique<TZoneProxy>(*zoneState);
        form = std::make_unique<TMainForm>(TestEngine(kGoogle, script), TestEngine(kYandex, script),
                                           std::move(zone));
        attachTesters();
    }
    // The program's own window: the real Google and Yandex parsers reading `configText`.
    explicit TWindow(const QByteArray& configText) {
        config.write(configText);
        form = std::make_unique<TMainForm>();
        attachTesters();
    }

    TRunController& controller() const { return *form->Controller(); }
    TResultsModel& results() const { return *form->ResultsModel(); }
    template <class T> T* find(const QString& name) const { return form->findChild<T*>(name); }
    TPhraseTabBar& tabs() const { return *find<TPhraseTabBar>(QStringLiteral("cxgrdMain")); }
    QAction& startAction() const { return *find<QAction>(QStringLiteral("actStart")); }

    QStringList tabCaptions() const {
        QStringList out;
        for (int i = 0; i < tabs().count(); ++i)
            out << tabs().tabData(i).toString();
        return out;
    }

    void start(const QString& memo) const {
        find<QPlainTextEdit>(QStringLiteral("memKeywords"))->setPlainText(memo);
        form->actStartExecute();
    }

    bool waitIdle(int msecs = 20000) const {
        return WaitForRunEnd(*form->Controller(), msecs) && startAction().isEnabled();
    }

    // An empty run opens the tables, so that records can then be handed over directly. The
    // window refuses an empty list, so the controller starts it.
    void openEmptyRun() const {
        controller().Start(QStringList());
        QVERIFY(waitIdle());
    }

    // Hands a record over as a page-analysis task does, here on the GUI thread.
    qint32 addRecord(const QString& engine, const QString& keyword, qint32 respcode, qint32 titleChars,
                     const QList<TMetaInfo>& tags = {}, const QStringList& highlights = {}) const {
        auto* r = new TSiteInfo;
        r->num = ++numbered;
        r->sengine = engine;
        r->keyword = keyword;
        r->RespCode = respcode;
        r->title_chars = titleChars;
        r->url = QStringLiteral("http://site.test/%1").arg(numbered);
        r->metainfo = tags;
        r->highlights = highlights;
        controller().RecordLock().Acquire();
        controller().WMAddRecord(r);
        return controller().MainTable().RecordCount(); // the newest RecId
    }

    void showTab(int index) const {
        tabs().setCurrentIndex(index);
        results().Flush();
    }

    // The data rows of every group as "engine|keyword", in display order.
    QStringList shownRows() const {
        results().Flush();
        QStringList out;
        TResultsModel& m = results();
        for (int g = 0; g < m.GroupCount(); ++g) {
            const QModelIndex group = m.GroupIndex(g);
            for (int r = 0; r < m.rowCount(group); ++r)
                out << m.index(r, ColumnIndex(TResultsColumn::Engine), group).data().toString() + u'|' +
                           m.index(r, ColumnIndex(TResultsColumn::Keyword), group).data().toString();
        }
        return out;
    }

    QStringList groupEngines() const {
        QStringList out;
        for (int g = 0; g < results().GroupCount(); ++g)
            out << results().GroupEngine(g);
        return out;
    }

    // The footer text of a group (or of the grid when `group` is -1) under `column`.
    QString footerText(int group, int column) const {
        results().Flush();
        if (group < 0)
            return results().GridFooterText(column);
        return results().GroupFooterIndex(group).siblingAtColumn(column).data().toString();
    }

    TempConfig config;
    std::unique_ptr<TFakeInternetZone> zoneState;
    TFakeInternetZone* fakeZone = nullptr;
    std::unique_ptr<TMainForm> form;

private:
    void attachTesters() {
        resultsTester = std::make_unique<QAbstractItemModelTester>(
            form->ResultsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* log = form->findChild<TLogModel*>();
        logTester = std::make_unique<QAbstractItemModelTester>(
            log, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    mutable int numbered = 0;
    std::unique_ptr<QAbstractItemModelTester> resultsTester;
    std::unique_ptr<QAbstractItemModelTester> logTester;
};

// Runs `action`; the first modal widget of type T that opens meanwhile goes to `handle`, which
// must close it. Returns whether one opened.
template <class T>
bool WithModal(const std::function<void()>& action, const std::function<void(T*)>& handle) {
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer.stop();
            seen = true;
            handle(widget);
        }
    });
    timer.start();
    action();
    timer.stop();
    return seen;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<TMetaInfo> Tags(int count, const QString& prefix) {
    QList<TMetaInfo> tags;
    for (int i = 1; i <= count; ++i)
        tags.append({prefix + QString::number(i), QStringLiteral("value ") + QString::number(i)});
    return tags;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void windowLayout();
    void toolbarOpensOptionsAndAbout();
    void tabsFollowTheMemo();
    void phraseTabsPlaceAndHit_data();
    void phraseTabsPlaceAndHit();
    void phraseTabsSwitch_data();
    void phraseTabsSwitch();
    void manyPhraseTabs();
    void phraseTabsShowTheirRows();
    void controlCharactersLeaveThePhrases();
    void runControlAndProgress();
    void averages_data();
    void averages();
    void gridFooterWeighsEveryCountedRow();
    void failedCellsAndFootersArePainted();
    void failedRowSaysWhy();
    void requestsHintAndSourceLine();
    void tagGridFollowsTheFocusedRow();
    void rowsArriveWithoutMovingTheView();
    void copySelectedCells();
    void logGrid();
    void contentAnalyzeWaysIn();
    void statusBarKeepsTheProgressPanel_data();
    void statusBarKeepsTheProgressPanel();
    void layoutWidthsAreReadAndWritten();
    void closeIsRefusedWhenTheLayoutCannotBeWritten();
    void exportDialog();
    void exportFailureShowsTheErrorBox();
    void exportWritesWhatTheBatchModeWrites();
    void closingDuringARunIsQuickAndRestoresTheZone();
    void closeAskedInsideAHandOverWaitsForIt();
    void costAboveConfirmCostIsAsked_data();
    void costAboveConfirmCostIsAsked();
};

void TestMainWindow::initTestCase() {
    TDMMain::ApplyDarkSkin(*qApp);
    DMMain = new TDMMain;
}

void TestMainWindow::windowLayout() {
    TWindow w;
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Pellova Kwendari"));
    QStringList buttons;
    for (const QString& name : {QStringLiteral("dxBarLargeButton1"), QStringLiteral("dxbrlrgbtnOptions"),
                                QStringLiteral("dxbrlrgbtnExport"), QStringLiteral("dxbrlrgbtnAbout")}) {
        auto* button = w.find<QToolButton>(name);
        QVERIFY2(button, qPrintable(name));
        buttons << button->text();
    }
    QCOMPARE(buttons, (QStringList{QStringLiteral("Start"), QStringLiteral("Options"),
                                   QStringLiteral("Export"), QStringLiteral("About")}));
    // The Export button shows the blue "i" of the image lists.
    QCOMPARE(w.find<QToolButton>(QStringLiteral("dxbrlrgbtnExport"))->icon().cacheKey(),
             DMMain->LargeIcon(TImageIndex::Info).cacheKey());
    QCOMPARE(w.find<QPlainTextEdit>(QStringLiteral("memKeywords"))->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(w.find<QLabel>(QStringLiteral("pnlKeywordsCaption"))->text(), QStringLiteral("Requests"));
    QCOMPARE(w.find<QLabel>(QStringLiteral("pnlDetailCaption"))->text(),
             QStringLiteral("Extras. Information"));
    QCOMPARE(w.tabs().tabText(0), QStringLiteral("All"));
    // Captions and widths of the results columns.
    const QHeaderView* header = w.form->ResultsView()->header();
    QCOMPARE(w.results().headerData(ColumnIndex(TResultsColumn::Keyword), Qt::Horizontal).toString(),
             QStringLiteral("keyword"));
    QCOMPARE(w.results().headerData(ColumnIndex(TResultsColumn::Description), Qt::Horizontal).toString(),
             QStringLiteral("Snippet Description"));
    QCOMPARE(w.results().headerData(ColumnIndex(TResultsColumn::Content), Qt::Horizontal).toString(),
             QStringLiteral("Content"));
    QCOMPARE(header->sectionSize(ColumnIndex(TResultsColumn::Keyword)), 144);
    QCOMPARE(header->sectionSize(ColumnIndex(TResultsColumn::Description)), 300);
    QCOMPARE(header->sectionSize(ColumnIndex(TResultsColumn::SiteTitleChars)), 64);
    QCOMPARE(w.results().columnCount(), 36);
    // The region follows the engine; the page's facts close the grid.
    QCOMPARE(w.results().headerData(ColumnIndex(TResultsColumn::Region), Qt::Horizontal).toString(),
             QStringLiteral("Region"));
    QCOMPARE(ColumnIndex(TResultsColumn::Region), ColumnIndex(TResultsColumn::Engine) + 1);
}

void TestMainWindow::toolbarOpensOptionsAndAbout() {
    TWindow w(QByteArray("[General]\r\nFreqRequests=0\r\n"));
    QVERIFY(
        WithModal<TOptionsForm>([&] { w.form->actOptionsExecute(); }, [](TOptionsForm* d) { d->reject(); }));
    QVERIFY(WithModal<TAboutForm>([&] { w.form->actAboutExecute(); }, [](TAboutForm* d) { d->reject(); }));
}

void TestMainWindow::tabsFollowTheMemo() {
    TWindow w;
    QCOMPARE(w.tabCaptions(), QStringList{QStringLiteral("All")});
    w.start(QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(w.tabCaptions(), (QStringList{QStringLiteral("All"), QStringLiteral("one"),
                                           QStringLiteral("two"), QStringLiteral("three")}));
    QVERIFY(w.waitIdle());
    w.showTab(2);

    // An empty line is a phrase with an empty caption; the break at the very end adds none;
    // an ampersand is shown as typed, not as a shortcut marker.
    w.start(QStringLiteral("x & y\n\nx & y\n"));
    QCOMPARE(w.tabCaptions(), (QStringList{QStringLiteral("All"), QStringLiteral("x & y"), QString(),
                                           QStringLiteral("x & y")}));
    QCOMPARE(w.tabs().tabText(1), QStringLiteral("x && y"));
    QCOMPARE(w.tabs().currentIndex(), 0);
    QVERIFY(w.waitIdle());
    QCOMPARE(w.controller().MainTable().RecordCount(), 3 * 2 * 2);

    // In a shown window the bar is refilled out of sight and comes back with its tabs laid out.
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.start(QStringLiteral("four\nfive"));
    QVERIFY(w.tabs().isVisible());
    QCOMPARE(w.tabCaptions(),
             (QStringList{QStringLiteral("All"), QStringLiteral("four"), QStringLiteral("five")}));
    QVERIFY(w.tabs().tabRect(2).left() >= w.tabs().tabRect(1).right());
    QVERIFY(w.waitIdle());
}

namespace {

// A phrase bar `width` wide holding "All" and `captions`, and a plain tab bar holding the same
// tabs with room for all, whose tab widths are what each phrase tab's width must be.
struct TTabBars {
    TPhraseTabBar phrases;
    QTabBar plain;
    TTabBars(const QStringList& captions, int width) {
        plain.setDocumentMode(true);
        plain.setExpanding(false);
        plain.resize(200000, 40);
        for (const QString& caption : QStringList{QStringLiteral("All")} + captions) {
            phrases.addTab(caption);
            plain.addTab(caption);
        }
        phrases.resize(width, phrases.sizeHint().height());
        // A hidden widget gets its resize event when shown.
        phrases.show();
    }
    // The part of the bar that shows tabs: all of it, or up to the scroll arrows.
    int view() const {
        const auto* left = phrases.findChild<QToolButton*>(QStringLiteral("ScrollLeftButton"));
        return left->isVisibleTo(&phrases) ? left->geometry().left() : phrases.width();
    }
};

QStringList NumberedPhrases(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("фраза %1").arg(i);
    return out;
}

} // namespace

void TestMainWindow::phraseTabsPlaceAndHit_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("current");
    QTest::newRow("few, wide bar") << QStringList{QStringLiteral("one"), QStringLiteral("two")} << 900 << -1;
    QTest::newRow("more than fit") << NumberedPhrases(60) << 400 << -1;
    QTest::newRow("more than fit, last one current") << NumberedPhrases(60) << 400 << 60;
    QTest::newRow("more than fit, middle one current") << NumberedPhrases(60) << 400 << 30;
    // The same text twice, a shortcut-looking ampersand, an empty caption, a long one.
    QTest::newRow("repeated and odd")
        << QStringList{QStringLiteral("x && y"), QString(), QStringLiteral("x && y"), QString(200, u'w')}
        << 300 << 2;
    QTest::newRow("long one current in a narrow bar") << QStringList{QString(200, u'w')} << 300 << 1;
}

// Each tab is as wide as a tab bar makes it, right after the one before; the current tab is in
// view; whatever point of a shown tab is hit finds that tab, and nothing else finds one.
void TestMainWindow::phraseTabsPlaceAndHit() {
    QFETCH(QStringList, captions);
    QFETCH(int, width);
    QFETCH(int, current);
    TTabBars bars(captions, width);
    TPhraseTabBar& bar = bars.phrases;
    if (current >= 0)
        bar.setCurrentIndex(current);
    QCOMPARE(bar.currentIndex(), std::max(current, 0));

    int total = 0;
    for (int i = 0; i < bar.count(); ++i)
        total += bars.plain.tabRect(i).width();
    const bool overflows = total > width;
    QCOMPARE(bar.findChild<QToolButton*>(QStringLiteral("ScrollRightButton"))->isVisibleTo(&bar), overflows);
    const int view = bars.view();
    for (int i = 0; i < bar.count(); ++i) {
        QCOMPARE(bar.tabRect(i).width(), bars.plain.tabRect(i).width());
        if (i > 0)
            QCOMPARE(bar.tabRect(i).left(), bar.tabRect(i - 1).right() + 1);
    }
    if (current < 0)
        QCOMPARE(bar.tabRect(0).left(), 0);
    const QRect shown = bar.tabRect(bar.currentIndex());
    QVERIFY(shown.left() >= 0);
    QVERIFY(shown.right() < view || shown.width() > view);
    // The last tab brought into view ends where the arrows begin; one wider than the view shows
    // its beginning.
    if (shown.width() > view)
        QCOMPARE(shown.left(), 0);
    else if (overflows && current == bar.count() - 1)
        QCOMPARE(shown.right(), view - 1);

    const int y = shown.center().y();
    int hitTabs = 0;
    for (int i = 0; i < bar.count(); ++i) {
        const QRect rect = bar.tabRect(i);
        if (rect.right() < 0 || rect.left() >= view)
            continue;
        ++hitTabs;
        QCOMPARE(bar.tabAt(QPoint(std::max(rect.left(), 0), y)), i);
        QCOMPARE(bar.tabAt(QPoint(std::min(rect.right(), view - 1), y)), i);
        QCOMPARE(bar.tabAt(QPoint(std::clamp(rect.center().x(), 0, view - 1), y)), i);
    }
    QVERIFY(hitTabs > 0);
    QCOMPARE(bar.tabAt(QPoint(shown.center().x(), shown.bottom() + 1)), -1);
    QCOMPARE(bar.tabAt(QPoint(-1, y)), -1);
    if (overflows)
        QCOMPARE(bar.tabAt(QPoint(view, y)), -1);
    else
        QCOMPARE(bar.tabAt(QPoint(total, y)), -1);
}

void TestMainWindow::phraseTabsSwitch_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("to");
    QTest::newRow("Right key") << 5 << QStringLiteral("Right") << 6;
    QTest::newRow("Left key") << 5 << QStringLiteral("Left") << 4;
    QTest::newRow("Left key on the first") << 0 << QStringLiteral("Left") << 0;
    QTest::newRow("Right key on the last") << 20 << QStringLiteral("Right") << 20;
    QTest::newRow("End key") << 3 << QStringLiteral("End") << 20;
    QTest::newRow("Home key") << 17 << QStringLiteral("Home") << 0;
    QTest::newRow("wheel down") << 5 << QStringLiteral("wheel -120") << 6;
    QTest::newRow("wheel up") << 5 << QStringLiteral("wheel 120") << 4;
    QTest::newRow("wheel up two notches") << 5 << QStringLiteral("wheel 240") << 3;
    QTest::newRow("half a notch stays") << 5 << QStringLiteral("wheel 60") << 5;
    QTest::newRow("wheel up on the first") << 0 << QStringLiteral("wheel 120") << 0;
    QTest::newRow("click the next tab") << 1 << QStringLiteral("click +1") << 2;
    QTest::newRow("click the tab before") << 2 << QStringLiteral("click -1") << 1;
    // Three clicks on the right arrow: the fourth tab starts the view, the current tab stays.
    QTest::newRow("arrow right, then click at the left") << 0 << QStringLiteral("arrow 3") << 3;
}

void TestMainWindow::phraseTabsSwitch() {
    QFETCH(int, from);
    QFETCH(QString, action);
    QFETCH(int, to);
    TTabBars bars(NumberedPhrases(20), 300);
    TPhraseTabBar& bar = bars.phrases;
    bar.setCurrentIndex(from);
    QCOMPARE(bar.currentIndex(), from);
    QSignalSpy changes(&bar, &TPhraseTabBar::currentChanged);
    const QStringList words = action.split(u' ');
    const int y = bar.tabRect(from).center().y();
    if (words.first() == QStringLiteral("wheel")) {
        const QPoint at = bar.tabRect(from).center();
        QWheelEvent wheel(at, bar.mapToGlobal(at), QPoint(), QPoint(0, words.at(1).toInt()), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &wheel);
    } else if (words.first() == QStringLiteral("click")) {
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(from + words.at(1).toInt()).center());
    } else if (words.first() == QStringLiteral("arrow")) {
        auto* right = bar.findChild<QToolButton*>(QStringLiteral("ScrollRightButton"));
        for (int i = 0; i < words.at(1).toInt(); ++i)
            right->click();
        QCOMPARE(bar.currentIndex(), from);
        QCOMPARE(bar.tabRect(to).left(), 0);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(1, y));
    } else {
        const QMap<QString, Qt::Key> keys{{QStringLiteral("Right"), Qt::Key_Right},
                                          {QStringLiteral("Left"), Qt::Key_Left},
                                          {QStringLiteral("End"), Qt::Key_End},
                                          {QStringLiteral("Home"), Qt::Key_Home}};
        QTest::keyClick(&bar, keys.value(action));
    }
    QCOMPARE(bar.currentIndex(), to);
    QCOMPARE(changes.size(), from == to ? 0 : 1);
    if (from != to)
        QCOMPARE(changes.first().first().toInt(), to);
    const QRect shown = bar.tabRect(to);
    QVERIFY(shown.left() >= 0 && shown.right() < bars.view());
}

// A run of thousands of phrases gets a tab each, and the last one can be shown and hit; the next
// run's few tabs replace them all.
void TestMainWindow::manyPhraseTabs() {
    TEngineScript noResults;
    noResults.resultsPerPhrase = 0;
    TWindow w(noResults);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    const QStringList phrases = NumberedPhrases(3000);
    w.start(phrases.join(u'\n'));
    QCOMPARE(w.tabs().count(), 3001);
    QCOMPARE(w.tabCaptions(), QStringList{QStringLiteral("All")} + phrases);
    QCOMPARE(w.tabs().tabText(3000), QStringLiteral("фраза 2999"));
    QCOMPARE(w.tabs().tabToolTip(3000), QStringLiteral("фраза 2999"));
    QCOMPARE(w.tabs().currentIndex(), 0);
    QVERIFY(w.tabs().tabAt(w.tabs().tabRect(1).center()) == 1);

    w.showTab(3000);
    const QRect last = w.tabs().tabRect(3000);
    QVERIFY(last.left() >= 0 && last.right() < w.tabs().width());
    QCOMPARE(w.tabs().tabAt(last.center()), 3000);
    QCOMPARE(w.tabs().tabAt(w.tabs().tabRect(2999).center()), 2999);
    QVERIFY(w.waitIdle(60000));

    w.start(QStringLiteral("one\ntwo"));
    QCOMPARE(w.tabCaptions(),
             (QStringList{QStringLiteral("All"), QStringLiteral("one"), QStringLiteral("two")}));
    QCOMPARE(w.tabs().currentIndex(), 0);
    QCOMPARE(w.tabs().tabRect(0).left(), 0);
    QCOMPARE(w.tabs().tabAt(w.tabs().tabRect(2).center()), 2);
    QVERIFY(w.waitIdle());
}

void TestMainWindow::phraseTabsShowTheirRows() {
    TWindow w;
    w.start(QStringLiteral("alpha\nAll\nbeta "));
    QVERIFY(w.waitIdle());
    QCOMPARE(w.controller().MainTable().RecordCount(), 12);

    QStringList all = w.shownRows();
    QCOMPARE(all.size(), 12);
    QCOMPARE(w.groupEngines(), (QStringList{kYandex, kGoogle}));
    // Inside a group, sorted by phrase.
    QStringList google = all.filter(kGoogle + u'|');
    QStringList sorted = google;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(google, sorted);

    w.showTab(1);
    QCOMPARE(w.shownRows(),
             (QStringList{kYandex + QStringLiteral("|alpha"), kYandex + QStringLiteral("|alpha"),
                          kGoogle + QStringLiteral("|alpha"), kGoogle + QStringLiteral("|alpha")}));
    // From one phrase tab straight to another: the rows are filtered again.
    w.showTab(3);
    QCOMPARE(w.shownRows(),
             (QStringList{kYandex + QStringLiteral("|beta "), kYandex + QStringLiteral("|beta "),
                          kGoogle + QStringLiteral("|beta "), kGoogle + QStringLiteral("|beta ")}));
    // A phrase reading "All" shows every row, as the first tab does.
    w.showTab(2);
    QCOMPARE(w.shownRows().size(), 12);
    // Every group is unfolded on a tab change.
    for (int g = 0; g < w.results().GroupCount(); ++g)
        QVERIFY(w.form->ResultsView()->isExpanded(w.results().GroupIndex(g)));
}

// A NUL or escape pasted into the memo is queried, shown and filtered without it, and the log
// says so once.
void TestMainWindow::controlCharactersLeaveThePhrases() {
    TWindow w;
    w.start(QStringLiteral("al") + QChar(0) + QStringLiteral("pha\nbe\x1bta\tx"));
    QCOMPARE(w.tabCaptions(),
             (QStringList{QStringLiteral("All"), QStringLiteral("alpha"), QStringLiteral("beta\tx")}));
    QVERIFY(w.waitIdle());
    w.showTab(1);
    QCOMPARE(w.shownRows(),
             (QStringList{kYandex + QStringLiteral("|alpha"), kYandex + QStringLiteral("|alpha"),
                          kGoogle + QStringLiteral("|alpha"), kGoogle + QStringLiteral("|alpha")}));
    TMemTable& log = w.controller().LogTable();
    QStringList warnings;
    for (int row = 0; row < log.RecordCount(); ++row) {
        if (log.IntValue(row, log.FieldByName(QStringLiteral("type"))) == lmtWarning)
            warnings << log.TextValue(row, log.FieldByName(QStringLiteral("Message")));
    }
    QCOMPARE(warnings,
             QStringList{QStringLiteral("Из ключевых слов удалены управляющие символы. Количество: 2")});
}

void TestMainWindow::runControlAndProgress() {
    TEngineScript script;
    script.resultsPerPhrase = 3;
    script.parseMsecs = 150;
    TWindow w(script);
    auto* bar = w.find<QProgressBar>(QStringLiteral("cxprgrsbrMain"));
    w.start(QStringLiteral("p1\np2"));
    // Running: Start disabled, cookies allowed in the Internet zone.
    QVERIFY(!w.startAction().isEnabled());
    QCOMPARE(w.fakeZone->Value(), std::optional<qint32>(0));
    QVERIFY(w.waitIdle());
    QCOMPARE(w.fakeZone->Value(), std::optional<qint32>(3));
    // Full once finished, and saying so with the counts.
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(bar->isTextVisible());
    QCOMPARE(bar->text(), QStringLiteral("Finished: 12 / 12 pages, 2 / 2 phrases"));

    // A second run empties the tables first and starts its bar from an empty maximum.
    w.start(QStringLiteral("p3"));
    QCOMPARE(w.controller().MainTable().RecordCount(), 0);
    QVERIFY(w.waitIdle());
    QCOMPARE(w.controller().MainTable().RecordCount(), 6);
    QCOMPARE(w.shownRows().size(), 6);
}

void TestMainWindow::averages_data() {
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QList<int>>("titleChars");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QList<bool>>("red");
    QTest::addRow("failed pages count in no average")
        << QList<int>{200, 200, 400, -1} << QList<int>{10, 20, 90, 90} << QStringLiteral("15")
        << QList<bool>{false, false, true, true};
    QTest::addRow("404 and 500 are failed pages too")
        << QList<int>{200, 404, 500} << QList<int>{10, 90, 90} << QStringLiteral("10")
        << QList<bool>{false, true, true};
    QTest::addRow("a half rounds away from zero")
        << QList<int>{200, 200} << QList<int>{10, 11} << QStringLiteral("11") << QList<bool>{false, false};
    QTest::addRow("redirects and 399 count")
        << QList<int>{301, 399} << QList<int>{4, 7} << QStringLiteral("6") << QList<bool>{false, false};
    QTest::addRow("only failed pages: no value")
        << QList<int>{400, -1} << QList<int>{5, 7} << QString() << QList<bool>{true, true};
}

void TestMainWindow::averages() {
    QFETCH(QList<int>, codes);
    QFETCH(QList<int>, titleChars);
    QFETCH(QString, average);
    QFETCH(QList<bool>, red);
    TWindow w;
    w.openEmptyRun();
    QList<qint32> ids;
    for (qsizetype i = 0; i < codes.size(); ++i)
        ids << w.addRecord(kGoogle, QStringLiteral("k"), codes[i], titleChars[i]);

    QCOMPARE(w.footerText(0, ColumnIndex(TResultsColumn::TitleChars)), average);
    QCOMPARE(w.footerText(-1, ColumnIndex(TResultsColumn::TitleChars)), average);
    QCOMPARE(w.footerText(0, ColumnIndex(TResultsColumn::Engine)), QStringLiteral("  Average Values Google"));
    QCOMPARE(w.footerText(0, ColumnIndex(TResultsColumn::Url)), QString()); // no summary there
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QModelIndex cell = w.results().IndexOfRecId(ids[i], ColumnIndex(TResultsColumn::Response));
        QCOMPARE(cell.data(Qt::BackgroundRole).isValid(), red[i]);
        // Only the response cell is marked.
        QVERIFY(!cell.siblingAtColumn(ColumnIndex(TResultsColumn::TitleChars))
                     .data(Qt::BackgroundRole)
                     .isValid());
    }
}

void TestMainWindow::gridFooterWeighsEveryCountedRow() {
    TWindow w;
    w.openEmptyRun();
    w.addRecord(kGoogle, QStringLiteral("b"), 200, 10);
    w.addRecord(kGoogle, QStringLiteral("a"), 200, 20);
    w.addRecord(kYandex, QStringLiteral("a"), 200, 30);
    w.addRecord(kYandex, QStringLiteral("a"), -1, 1000);
    // Yandex first, although Google's rows came first; rows sorted by phrase in a group.
    QCOMPARE(w.shownRows(), (QStringList{kYandex + QStringLiteral("|a"), kYandex + QStringLiteral("|a"),
                                         kGoogle + QStringLiteral("|a"), kGoogle + QStringLiteral("|b")}));
    QCOMPARE(w.footerText(0, ColumnIndex(TResultsColumn::Engine)), QStringLiteral("  Average Values Яндекс"));
    QCOMPARE(w.footerText(0, ColumnIndex(TResultsColumn::TitleChars)), QStringLiteral("30"));
    QCOMPARE(w.footerText(1, ColumnIndex(TResultsColumn::TitleChars)), QStringLiteral("15"));
    // (10 + 20 + 30) / 3, not the mean of the two engine averages (22.5).
    QCOMPARE(w.footerText(-1, ColumnIndex(TResultsColumn::TitleChars)), QStringLiteral("20"));
    QCOMPARE(TResultsModel::GridFooterCaption(), QStringLiteral("  Average Values All SE"));
}

void TestMainWindow::failedCellsAndFootersArePainted() {
    TWindow w;
    w.form->resize(1400, 800);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.openEmptyRun();
    w.addRecord(kGoogle, QStringLiteral("k"), 200, 10);
    const qint32 failed = w.addRecord(kGoogle, QStringLiteral("k"), 404, 10);
    w.results().Flush();
    TResultsView* view = w.form->ResultsView();
    const QModelIndex cell = w.results().IndexOfRecId(failed, ColumnIndex(TResultsColumn::Response));
    const QModelIndex good = w.results().IndexOfRecId(failed - 1, ColumnIndex(TResultsColumn::Response));
    view->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(cell);
    QApplication::processEvents();

    const QImage shot = view->viewport()->grab().toImage();
    const QRect rect = view->visualRect(cell);
    // The number stands at the right, so the left of the cell shows the background.
    QCOMPARE(shot.pixelColor(rect.left() + 4, rect.center().y()), QColor(254, 154, 154));
    const QRect goodRect = view->visualRect(good);
    QVERIFY(shot.pixelColor(goodRect.left() + 4, goodRect.center().y()) != QColor(254, 154, 154));
    // The footers in the dark window's own shade: no light bar in it.
    const QColor footerBand = ResultsFooterColours(view->palette()).band;
    QVERIFY(footerBand.lightness() < 100);
    const QRect footer = view->visualRect(w.results().GroupFooterIndex(0));
    QCOMPARE(shot.pixelColor(2, footer.center().y()).rgb(), footerBand.rgb());

    auto* bar = w.form->findChild<QWidget*>(QStringLiteral("tvWordFooter"));
    QVERIFY(bar && bar->isVisible());
    const QImage barShot = bar->grab().toImage();
    QCOMPARE(barShot
                 .pixelColor(view->viewport()->mapTo(w.form.get(), QPoint()).x() -
                                 bar->mapTo(w.form.get(), QPoint()).x() + 2,
                             barShot.height() / 2)
                 .rgb(),
             footerBand.rgb());
}

// A failed row says why: the reason its fetch gave is the row's tool tip, a pair of "Extras.
// Information" when it is focused, and the report's status cell, which never shows -1.
void TestMainWindow::failedRowSaysWhy() {
    TestEngines engines;
    TWindow w(engines.configIni(0, 10) + "[History]\nEnabled=0\n");
    w.start(QStringLiteral("слон"));
    QVERIFY(w.waitIdle(60000));
    w.results().Flush();
    const TMemTable& main = w.controller().MainTable();
    qint32 missing = 0;
    qint32 answered = 0; // a page that did not fail
    for (int row = 0; row < main.RecordCount(); ++row) {
        if (main.TextValue(row, FieldIndexOf(TResultField::Url)).contains(QStringLiteral("missing.html")))
            missing = TMemTable::RecIdOf(row);
        else if (main.IntValue(row, FieldIndexOf(TResultField::RespCode)) == 200)
            answered = TMemTable::RecIdOf(row);
    }
    QVERIFY(missing != 0 && answered != 0);
    const QString reason = QStringLiteral("HTTP/1.1 404 Not Found");
    for (const TResultsColumn column :
         {TResultsColumn::Response, TResultsColumn::Url, TResultsColumn::ContentWords}) {
        const QString tip =
            w.results().IndexOfRecId(missing, ColumnIndex(column)).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.endsWith(QStringLiteral("Failed: ") + reason), qPrintable(tip));
    }
    // A page that did not fail has no such line.
    const QModelIndex good = w.results().IndexOfRecId(answered, ColumnIndex(TResultsColumn::Response));
    QVERIFY(!good.data(Qt::ToolTipRole).toString().contains(QStringLiteral("Failed")));

    w.form->ResultsView()->setCurrentIndex(
        w.results().IndexOfRecId(missing, ColumnIndex(TResultsColumn::Url)));
    auto* tagView = w.find<QTableView>(QStringLiteral("tvTag"));
    auto* tags = static_cast<TMemTableModel*>(tagView->model());
    tags->Flush();
    QStringList pairs;
    for (int r = 0; r < tags->rowCount(); ++r)
        pairs << tags->index(r, tags->ColumnOf(QStringLiteral("name"))).data().toString() + u'=' +
                     tags->index(r, tags->ColumnOf(QStringLiteral("Value"))).data().toString();
    QCOMPARE(pairs, QStringList{QStringLiteral("failed=") + reason});

    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.html"));
    QVERIFY(w.form->SaveReportTo(report));
    const QString html = QString::fromUtf8(ReadFile(report));
    QVERIFY2(html.contains(QStringLiteral("404 failed: ") + reason), "the failed page's status and reason");
    QVERIFY(!html.contains(QStringLiteral(">-1<")));
}

// The empty "Requests" field says what to write, and while an engine reads its own result pages a
// line under it says that live engines block such requests and where a search API is chosen.
void TestMainWindow::requestsHintAndSourceLine() {
    {
        TWindow w(QByteArray("[General]\nFreqRequests=0\n"));
        w.form->show();
        auto* memo = w.find<QPlainTextEdit>(QStringLiteral("memKeywords"));
        QVERIFY(memo->placeholderText().contains(QStringLiteral("One search phrase per line")));
        auto* hint = w.find<QLabel>(QStringLiteral("lblSourceHint"));
        QVERIFY(hint && hint->isVisible());
        QVERIFY(hint->text().contains(QStringLiteral("block")) &&
                hint->text().contains(QStringLiteral("Options")));
    }
    {
        TWindow w(QByteArray("[General]\nFreqRequests=0\n[Google]\nSource=serpapi\nApiKey=k\n"
                             "[Yandex]\nSource=yandex-cloud\nApiKey=k\nFolderId=f\n"));
        w.form->show();
        QVERIFY(!w.find<QLabel>(QStringLiteral("lblSourceHint"))->isVisible());
    }
}

void TestMainWindow::tagGridFollowsTheFocusedRow() {
    TWindow w;
    w.openEmptyRun();
    auto* tagView = w.find<QTableView>(QStringLiteral("tvTag"));
    const auto shownTags = [tagView] {
        auto* model = static_cast<TMemTableModel*>(tagView->model());
        model->Flush();
        QStringList names;
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->index(r, model->ColumnOf(QStringLiteral("name"))).data().toString();
        return names;
    };
    // The snippet highlights share the tag table but are no pairs of the page.
    const qint32 first = w.addRecord(kGoogle, QStringLiteral("a"), 200, 1, Tags(3, QStringLiteral("a")),
                                     {QStringLiteral("слон"), QStringLiteral("купить")});
    const qint32 second = w.addRecord(kGoogle, QStringLiteral("b"), 200, 1, Tags(1, QStringLiteral("b")));
    QCOMPARE(w.controller().TagTable().RecordCount(), 6);
    w.addRecord(kGoogle, QStringLiteral("c"), 200, 1);
    w.results().Flush();

    // The first row has the focus once rows are there, and the tag grid shows its pairs.
    TResultsView* view = w.form->ResultsView();
    QCOMPARE(view->FocusedRecId(), first);
    QCOMPARE(shownTags(), (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")}));
    view->setCurrentIndex(w.results().IndexOfRecId(second, ColumnIndex(TResultsColumn::Url)));
    QCOMPARE(shownTags(), QStringList{QStringLiteral("b1")});
    QCOMPARE(w.controller().MainTable().CurrentRecId(), second);
    view->setCurrentIndex(w.results().IndexOfRecId(second + 1, ColumnIndex(TResultsColumn::Url)));
    QCOMPARE(shownTags(), QStringList());
    // Rows arriving later do not take the focus, nor do their pairs show.
    view->setCurrentIndex(w.results().IndexOfRecId(first, ColumnIndex(TResultsColumn::Url)));
    w.addRecord(kGoogle, QStringLiteral("a"), 200, 1, Tags(2, QStringLiteral("z")));
    w.results().Flush();
    QCOMPARE(view->FocusedRecId(), first);
    QCOMPARE(shownTags().size(), 3);
    // A new run empties both grids.
    w.openEmptyRun();
    QCOMPARE(view->FocusedRecId(), 0);
    QCOMPARE(shownTags(), QStringList());
}

void TestMainWindow::rowsArriveWithoutMovingTheView() {
    TWindow w;
    w.form->resize(1200, 700);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.openEmptyRun();
    for (int i = 0; i < 60; ++i)
        w.addRecord(kGoogle, QStringLiteral("m%1").arg(i, 2, 10, QChar(u'0')), 200, 1);
    w.results().Flush();
    TResultsView* view = w.form->ResultsView();
    const QModelIndex target = w.results().IndexOfRecId(30, ColumnIndex(TResultsColumn::Url));
    view->scrollTo(target, QAbstractItemView::PositionAtTop);
    view->setCurrentIndex(target);
    QApplication::processEvents();
    const QModelIndex topBefore = view->indexAt(QPoint(1, 1));
    const qint32 topRecId = w.results().RecIdOf(topBefore);
    QVERIFY(topRecId != 0);

    // Twenty rows sorting above the visible ones, in one batch.
    for (int i = 0; i < 20; ++i)
        w.addRecord(kGoogle, QStringLiteral("a%1").arg(i), 200, 1);
    w.results().Flush();
    QApplication::processEvents();
    QCOMPARE(w.results().RecIdOf(view->indexAt(QPoint(1, 1))), topRecId);
    QCOMPARE(view->FocusedRecId(), 30);
}

void TestMainWindow::copySelectedCells() {
    TWindow w;
    w.openEmptyRun();
    const qint32 a = w.addRecord(kGoogle, QStringLiteral("a"), 200, 1);
    const qint32 b = w.addRecord(kGoogle, QStringLiteral("b"), 404, 1);
    w.results().Flush();
    TResultsView* view = w.form->ResultsView();
    QItemSelection selection;
    for (const qint32 id : {a, b}) {
        selection.select(w.results().IndexOfRecId(id, ColumnIndex(TResultsColumn::Keyword)),
                         w.results().IndexOfRecId(id, ColumnIndex(TResultsColumn::Response)));
    }
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The group and footer rows cannot be selected.
    view->selectionModel()->select(w.results().GroupFooterIndex(0), QItemSelectionModel::Select);
    QCOMPARE(view->SelectionText(), QStringLiteral("a\t1\t200\nb\t2\t404"));
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a\t1\t200\nb\t2\t404"));
}

void TestMainWindow::logGrid() {
    TWindow w;
    auto* grid = w.find<QTableView>(QStringLiteral("cxgrdLog"));
    auto* model = qobject_cast<TLogModel*>(grid->model());
    QVERIFY(model);
    const auto log = [&w](TTypeLogMessage type, const QString& msg, const QString& error) {
        w.controller().LogLock().Acquire();
        w.controller().WMSaveLog(new TLogData(type, msg, error));
    };
    log(lmtInfo, QStringLiteral("first"), QString());
    log(lmtError, QStringLiteral("second"), QStringLiteral("boom"));
    model->Flush();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, TLogModel::ColumnIndex(TLogModel::TLogColumn::Type)).data().toString(),
             QStringLiteral("Info"));
    QCOMPARE(model->index(1, TLogModel::ColumnIndex(TLogModel::TLogColumn::Type)).data().toString(),
             QStringLiteral("Error"));
    QVERIFY(!model->index(0, TLogModel::ColumnIndex(TLogModel::TLogColumn::Type))
                 .data(Qt::DecorationRole)
                 .value<QIcon>()
                 .isNull());
    QCOMPARE(model->index(0, TLogModel::ColumnIndex(TLogModel::TLogColumn::Exception)).data().toString(),
             QString());
    QCOMPARE(model->index(1, TLogModel::ColumnIndex(TLogModel::TLogColumn::Exception)).data().toString(),
             QStringLiteral("boom"));
    QCOMPARE(
        model->headerData(TLogModel::ColumnIndex(TLogModel::TLogColumn::Time), Qt::Horizontal).toString(),
        QStringLiteral("Time"));
    QVERIFY(grid->isColumnHidden(TLogModel::ColumnIndex(TLogModel::TLogColumn::RecId)));
    // The first message has the focus and keeps it while others arrive.
    QCOMPARE(grid->currentIndex().row(), 0);
    for (int i = 0; i < 5; ++i)
        log(lmtInfo, QStringLiteral("more"), QString());
    model->Flush();
    QCOMPARE(grid->currentIndex().row(), 0);
    // So does a row the user has focused.
    grid->setCurrentIndex(model->index(3, TLogModel::ColumnIndex(TLogModel::TLogColumn::Message)));
    log(lmtInfo, QStringLiteral("later"), QString());
    model->Flush();
    QCOMPARE(model->rowCount(), 8);
    QCOMPARE(grid->currentIndex().row(), 3);
    // A new run keeps the earlier messages.
    w.openEmptyRun();
    model->Flush();
    QVERIFY(model->rowCount() >= 8);
}

void TestMainWindow::contentAnalyzeWaysIn() {
    TWindow w;
    w.form->resize(1400, 800);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.openEmptyRun();
    const qint32 id = w.addRecord(kGoogle, QStringLiteral("k"), 200, 1);
    w.results().Flush();
    TResultsView* view = w.form->ResultsView();
    auto* menu = w.find<QMenu>(QStringLiteral("pmMain"));
    QVERIFY(menu);

    // Right click on a group footer or a group row: no menu.
    for (const QModelIndex& band : {w.results().GroupFooterIndex(0), w.results().GroupIndex(0)}) {
        emit view->customContextMenuRequested(view->visualRect(band).center());
        QVERIFY(!menu->isVisible());
        QCOMPARE(w.form->SemText(), QString());
    }
    // On a data cell: the menu, with the cell's text to send.
    const QModelIndex url = w.results().IndexOfRecId(id, ColumnIndex(TResultsColumn::Url));
    emit view->customContextMenuRequested(view->visualRect(url).center());
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(w.form->SemText(), QStringLiteral("http://site.test/1"));
    QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("Content analyze"));
    menu->close();

    // A double click sends the clicked cell's text straight away.
    const QModelIndex engine = w.results().IndexOfRecId(id, ColumnIndex(TResultsColumn::Engine));
    QString shownText;
    const bool opened = WithModal<QDialog>(
        [&] { QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(engine).center()); },
        [&](QDialog* d) {
            shownText = w.form->SemText();
            d->reject();
        });
    QVERIFY(opened);
    QCOMPARE(shownText, kGoogle);
}

void TestMainWindow::statusBarKeepsTheProgressPanel_data() {
    QTest::addColumn<int>("width");
    QTest::addRow("1000 pixels") << 1000;
    QTest::addRow("1400 pixels") << 1400;
}

void TestMainWindow::statusBarKeepsTheProgressPanel() {
    QFETCH(int, width);
    TWindow w;
    w.form->show();
    w.form->resize(width, 600);
    auto* bar = w.find<QStatusBar>(QStringLiteral("sbMain"));
    auto* text = w.find<QWidget>(QStringLiteral("sbMainText"));
    auto* progress = w.find<QProgressBar>(QStringLiteral("cxprgrsbrMain"));
    QTRY_COMPARE(bar->width(), width);
    QTRY_COMPARE(text->width(), width - 300);
    QVERIFY(progress->geometry().left() >= text->geometry().right());
    QVERIFY(progress->geometry().right() > width - 20);
}

void TestMainWindow::layoutWidthsAreReadAndWritten() {
    TWindow w(TEngineScript(), 3, "[Position]\r\nLWidth=222\r\nRWidth=333\r\n");
    w.form->resize(1300, 700);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    auto* left = w.find<QWidget>(QStringLiteral("pnlKeywords"));
    auto* right = w.find<QWidget>(QStringLiteral("pnlDetail"));
    QTRY_COMPARE(left->width(), 222);
    QCOMPARE(right->width(), 333);
    // The window grows: the grid takes the room, the side panels keep their widths.
    w.form->resize(1500, 700);
    QTRY_COMPARE(right->width(), 333);
    QCOMPARE(left->width(), 222);

    auto* splitter = w.find<QSplitter>(QStringLiteral("cxspltr1"));
    QList<int> sizes = splitter->sizes();
    sizes[0] += 40;
    sizes[1] -= 40;
    splitter->setSizes(sizes);
    QVERIFY(w.form->close());
    const QByteArray ini = w.config.read();
    QVERIFY2(ini.contains("LWidth=262"), ini.constData());
    QVERIFY2(ini.contains("RWidth=333"), ini.constData());
    QVERIFY(w.form->Controller() == nullptr);
}

void TestMainWindow::closeIsRefusedWhenTheLayoutCannotBeWritten() {
    TWindow w;
    w.form->show();
    w.config.makeUnwritable();
    QString message;
    bool closed = true;
    QVERIFY(WithModal<QMessageBox>([&] { closed = w.form->close(); },
                                   [&](QMessageBox* box) {
                                       message = box->text();
                                       box->done(0);
                                   }));
    QVERIFY(!closed);
    QVERIFY(w.form->isVisible());
    QVERIFY(w.form->Controller() != nullptr);
    QVERIFY2(message.contains(w.config.path()), qPrintable(message));
}

void TestMainWindow::exportDialog() {
    TWindow w;
    w.openEmptyRun();
    w.addRecord(kGoogle, QStringLiteral("k"), 200, 10);
    QTemporaryDir dir;

    QString proposed;
    QString folder;
    QStringList filters;
    QVERIFY(WithModal<QFileDialog>(
        [&] { w.form->actExportExecute(); },
        [&](QFileDialog* d) {
            proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
            folder = d->directory().absolutePath();
            filters = d->nameFilters();
            d->setDirectory(dir.path());
            // Typed by the user: the name box has the focus.
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("first"));
            QMetaObject::invokeMethod(d, "accept");
        }));
    QCOMPARE(proposed, QStringLiteral("pkd_export.csv"));
    // The documents folder at first (home while there is none), never the program's own.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(folder, QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath());
    QCOMPARE(filters,
             (QStringList{QStringLiteral("CSV Files (*.csv)"), QStringLiteral("Excel workbook (*.xlsx)")}));
    const QByteArray written = ReadFile(dir.filePath(QStringLiteral("first.csv")));
    QVERIFY(written.startsWith("num;engine;respcode;keyword;url;"));
    QVERIFY(
        written.endsWith("Average Values All SE;;;;;;10;0;;0;0;;0;0;;0;0;;0;0;0;0;0;0;0;0;0;0;;;;;;;;\r\n"));

    // The status bar says where it went, and it stays said.
    QCOMPARE(w.find<TRunStatusBar>(QStringLiteral("sbMain"))->Notice(),
             QStringLiteral("Written to ") +
                 QDir::toNativeSeparators(
                     QFileInfo(dir.filePath(QStringLiteral("first.csv"))).absoluteFilePath()));

    // The name is proposed anew every time, in the last folder; cancelling writes nothing.
    QVERIFY(WithModal<QFileDialog>([&] { w.form->actExportExecute(); },
                                   [&](QFileDialog* d) {
                                       proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
                                       folder = d->directory().absolutePath();
                                       d->reject();
                                   }));
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(proposed, QStringLiteral("pkd_export.csv"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("first.csv")});

    // The workbook type adds its own extension to a typed name.
    QVERIFY(WithModal<QFileDialog>(
        [&] { w.form->actExportExecute(); },
        [&](QFileDialog* d) {
            d->setDirectory(dir.path());
            d->selectNameFilter(QStringLiteral("Excel workbook (*.xlsx)"));
            emit d->filterSelected(QStringLiteral("Excel workbook (*.xlsx)"));
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("book"));
            QMetaObject::invokeMethod(d, "accept");
        }));
    QVERIFY(ReadFile(dir.filePath(QStringLiteral("book.xlsx"))).startsWith("PK"));
}

void TestMainWindow::exportFailureShowsTheErrorBox() {
    TWindow w;
    w.openEmptyRun();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("missing/out.csv"));
    QString message;
    QString written = QStringLiteral("unset");
    QVERIFY(WithModal<QMessageBox>([&] { written = w.form->ExportTo(target); },
                                   [&](QMessageBox* box) {
                                       message = box->text();
                                       box->done(0);
                                   }));
    QCOMPARE(written, QString());
    QVERIFY2(message.contains(target), qPrintable(message));
    QCOMPARE(w.controller().MainTable().RecordCount(), 0);
}

// The window and the batch mode run the same phrases against the same local engines. Rows
// arrive in the order the page analyses finish, which no two runs share, so the rows are
// compared as a set; header and averages lines must match byte for byte.
void TestMainWindow::exportWritesWhatTheBatchModeWrites() {
    TestEngines engines;
    TWindow w(engines.configIni(0, 10));
    const QString phrases = QStringLiteral("купить слона\nsecond phrase");
    w.start(phrases);
    QVERIFY(w.waitIdle(60000));
    QVERIFY(w.controller().MainTable().RecordCount() > 0);

    QTemporaryDir dir;
    const QString phrasesFile = dir.filePath(QStringLiteral("phrases.txt"));
    {
        QFile f(phrasesFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(phrases.toUtf8() + "\n");
    }
    const auto compare = [&](const QString& tab, int tabIndex) {
        w.showTab(tabIndex);
        const QString guiFile = w.form->ExportTo(dir.filePath(QStringLiteral("gui.csv")));
        QVERIFY(!guiFile.isEmpty());
        QStringList args{QStringLiteral("--batch"),  phrasesFile,
                         QStringLiteral("--export"), dir.filePath(QStringLiteral("batch.csv")),
                         QStringLiteral("--config"), w.config.path()};
        if (!tab.isEmpty())
            args << QStringLiteral("--tab") << tab;
        QProcess batch;
        batch.start(QStringLiteral(PK_PROGRAM_PATH), args);
        QVERIFY(batch.waitForFinished(60000));
        QCOMPARE(batch.exitCode(), 0);

        const QByteArray gui = ReadFile(guiFile);
        const QByteArray other = ReadFile(dir.filePath(QStringLiteral("batch.csv")));
        QList<QByteArray> a = gui.split('\n');
        QList<QByteArray> b = other.split('\n');
        // The last field, response_ms, is the time a page took, which no two runs share.
        for (QList<QByteArray>* lines : {&a, &b})
            for (QByteArray& line : *lines)
                line.truncate(std::max<qsizetype>(0, line.lastIndexOf(';')));
        QCOMPARE(a.size(), b.size());
        QVERIFY(a.size() > 5);
        QCOMPARE(a.first(), b.first()); // header
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(a[a.size() - i], b[b.size() - i]); // averages lines and the final line end
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        QCOMPARE(a, b);
    };
    compare(QString(), 0);
    compare(QStringLiteral("second phrase"), 2);
}

void TestMainWindow::closingDuringARunIsQuickAndRestoresTheZone() {
    TEngineScript script;
    script.parseMsecs = 60000;
    TWindow w(script);
    w.form->show();
    w.start(QStringLiteral("slow\nslower"));
    QTRY_VERIFY(w.controller().Pool().UnfinishedTasks() > 3);
    QCOMPARE(w.fakeZone->Value(), std::optional<qint32>(0));

    QElapsedTimer clock;
    clock.start();
    bool closed = false;
    // "Stop it and quit?" is answered within moments.
    QVERIFY(!AnswerMessageBox([&] { closed = w.form->close(); }, QMessageBox::Yes).isEmpty());
    QVERIFY(closed);
    qInfo("closing during a run took %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < 2500);
    QVERIFY(w.form->Controller() == nullptr);
    QCOMPARE(w.fakeZone->Value(), std::optional<qint32>(3));
}

void TestMainWindow::closeAskedInsideAHandOverWaitsForIt() {
    TEngineScript script;
    script.parseMsecs = 60000;
    TWindow w(script);
    w.form->show();
    // The close comes while a log hand-over is being handled (its lock still held): it must not
    // drain the tasks from there, where the sending worker can never finish.
    bool closeReturned = false;
    bool closedThere = true;
    QObject::connect(&w.controller(), &TRunController::logAppended, w.form.get(), [&] {
        if (closeReturned)
            return;
        closedThere = w.form->close();
        closeReturned = true;
    });
    // The deferred close asks whether to stop the run; the answer is yes.
    const QString asked = AnswerMessageBox(
        [&] {
            w.start(QStringLiteral("slow"));
            QTRY_VERIFY(closeReturned);
            QTRY_VERIFY_WITH_TIMEOUT(w.form->Controller() == nullptr, 5000);
        },
        QMessageBox::Yes);
    QVERIFY(!asked.isEmpty());
    QVERIFY(!closedThere);
    QCOMPARE(w.fakeZone->Value(), std::optional<qint32>(3));
}

// A run whose estimated price exceeds [General] ConfirmCost starts only when the user says so;
// the "Reuse cached answers" box sets what the run may reuse.
void TestMainWindow::costAboveConfirmCostIsAsked_data() {
    QTest::addColumn<QByteArray>("confirmCost");
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("started");
    QTest::addRow("declined") << QByteArray("0.15") << true << int(QMessageBox::No) << true << false;
    QTest::addRow("accepted, cache box off")
        << QByteArray("0.15") << false << int(QMessageBox::Yes) << true << true;
    QTest::addRow("within the limit") << QByteArray("0.20") << true << int(QMessageBox::No) << false << true;
}

void TestMainWindow::costAboveConfirmCostIsAsked() {
    QFETCH(QByteArray, confirmCost);
    QFETCH(bool, reuse);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, started);
    FakeSearchApis apis;
    // One page each at 100 per 1,000: 0.20 for the run.
    TWindow w("[General]\nFreqRequests=0\nNumResults=10\nConfirmCost=" + confirmCost +
              "\n[History]\nEnabled=0\n" + apis.section(QStringLiteral("Google"), QStringLiteral("serpapi")) +
              "PricePer1000=100\n" + apis.section(QStringLiteral("Yandex"), QStringLiteral("yandex-cloud")) +
              "PricePer1000=100\n");
    auto* cacheBox = w.find<QCheckBox>(QStringLiteral("chkCache"));
    QVERIFY(cacheBox && cacheBox->isChecked());
    cacheBox->setChecked(reuse);
    const QString question =
        AnswerMessageBox([&] { w.start(QStringLiteral("alpha")); }, QMessageBox::StandardButton(answer));
    QCOMPARE(!question.isEmpty(), asked);
    if (asked)
        QVERIFY2(question.contains(QStringLiteral("0.20")), qPrintable(question));
    // A run declined says so where a Start that did nothing does.
    const QString notice = w.find<QLabel>(QStringLiteral("lblNotice"))->toolTip();
    QCOMPARE(
        notice.contains(QStringLiteral("Start did nothing: the run's estimated price was not confirmed")),
        !started);
    QVERIFY(w.waitIdle());
    QCOMPARE(apis.providerRequests().isEmpty(), !started);
    QCOMPARE(w.controller().ReuseAnswers(), reuse);
}

QTEST_MAIN(TestMainWindow)
#include "test_ui_main.moc"
