// Every window and dialog in each language. The texts a user reads (window titles, labels,
// buttons, group titles, tab titles other than the phrases', headers, tool tips, menu and
// toolbar entries, list entries, the results grid's group and footer rows, the chart's titles,
// the status bar and the log's rows) hold no Cyrillic in English, and no Latin word in Russian
// but the names of tests/fixtures/language/latin-names.txt. The phrases and the pages' own
// texts are data and are left out. With PK_SCREENSHOT_DIR set, the main window of each language
// is written there as main-window-ru.png and main-window-en.png (docs/ for the README).

#include "collect/GoogleParser.h"
#include "collect/YandexParser.h"
#include "control/RunController.h"
#include "history/HistorySettings.h"
#include "history/HistoryStore.h"
#include "history/StoredRun.h"
#include "platform/log/LogData.h"
#include "platform/system/Translations.h"
#include "support/TempConfig.h"
#include "support/TestEngines.h"
#include "ui/advice/ClustersWindow.h"
#include "ui/advice/QueriesWindow.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/history/CompareWindow.h"
#include "ui/history/HistoryWindow.h"
#include "ui/look/DataModule.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartChecks.h"
#include "ui/main/StoredRunBar.h"
#include "ui/results/PhraseTabBar.h"
#include "ui/results/ResultsColumns.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"
#include "ui/semantic/ContentAnalysisWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

const QStringList kPhrases{QStringLiteral("купить слона"), QStringLiteral("rent a bike")};

// The Latin names a Russian text may hold, one per line of the allow-list ('#' starts a comment).
QSet<QString> AllowedLatinNames() {
    QFile file(QStringLiteral(PK_FIXTURES_DIR "/language/latin-names.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the allow-list cannot be read");
    QSet<QString> names;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).section(u'#', 0, 0).trimmed();
        if (!name.isEmpty())
            names.insert(name.toLower());
    }
    return names;
}

// The texts of one window, each with where it was found.
struct TShownText {
    QString where;
    QString text;
};

class TTextWalk {
public:
    void Add(const QString& where, QString text) {
        if (Qt::mightBeRichText(text))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        // The phrases are the user's own words; the window shows them as typed.
        for (const QString& phrase : kPhrases)
            text.remove(phrase);
        if (!text.trimmed().isEmpty())
            texts.append({where, text});
    }

    void Widget(QWidget* root) {
        const QString name = root->objectName();
        Add(name + QStringLiteral(" title"), root->windowTitle());
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets << root;
        for (QWidget* w : widgets)
            One(w);
        for (QAction* action : root->findChildren<QAction*>()) {
            Add(action->objectName() + QStringLiteral(" action"), action->text());
            Add(action->objectName() + QStringLiteral(" action tip"), action->toolTip());
        }
    }

    QList<TShownText> texts;

private:
    void One(QWidget* w) {
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        Add(name + QStringLiteral(" tooltip"), w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            Add(name, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            Add(name, button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w))
            Add(name, group->title());
        if (auto* menu = qobject_cast<QMenu*>(w))
            Add(name, menu->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                Add(name + QStringLiteral(" tab"), tabs->tabText(i));
        }
        // The phrase tabs but "All" are the phrases themselves.
        if (auto* phraseTabs = qobject_cast<TPhraseTabBar*>(w); phraseTabs && phraseTabs->count() > 0)
            Add(name + QStringLiteral(" tab"), phraseTabs->tabText(0));
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                Add(name + QStringLiteral(" item"), combo->itemText(i));
        }
        if (auto* bar = qobject_cast<QProgressBar*>(w))
            Add(name, bar->text());
        if (auto* status = qobject_cast<QStatusBar*>(w))
            Add(name, status->currentMessage());
        // The column heads a view shows.
        if (auto* table = qobject_cast<QTableView*>(w);
            table && table->model() && !table->horizontalHeader()->isHidden()) {
            for (int c = 0; c < table->model()->columnCount(); ++c) {
                if (!table->isColumnHidden(c))
                    Add(name + QStringLiteral(" header"),
                        table->model()->headerData(c, Qt::Horizontal).toString());
            }
        }
        if (auto* tree = qobject_cast<QTreeView*>(w); tree && tree->model() && !tree->isHeaderHidden()) {
            for (int c = 0; c < tree->model()->columnCount(); ++c) {
                if (!tree->isColumnHidden(c))
                    Add(name + QStringLiteral(" header"),
                        tree->model()->headerData(c, Qt::Horizontal).toString());
            }
        }
        // The general measures of the content analysis: the service's captions and hints.
        if (auto* tree = qobject_cast<QTreeWidget*>(w); tree && tree->objectName() == u"cxvrtclgrd1") {
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                Add(name + QStringLiteral(" caption"), tree->topLevelItem(i)->text(0));
                Add(name + QStringLiteral(" hint"), tree->topLevelItem(i)->toolTip(0));
            }
        }
        if (auto* chartView = qobject_cast<QChartView*>(w); chartView && chartView->chart()) {
            QChart* chart = chartView->chart();
            Add(name + QStringLiteral(" chart title"), chart->title());
            for (QAbstractAxis* axis : chart->axes())
                Add(name + QStringLiteral(" axis"), axis->titleText());
            for (QLegendMarker* marker : chart->legend()->markers())
                Add(name + QStringLiteral(" legend"), marker->label());
        }
    }
};

// What a text of the language `language` must not hold, or an empty text.
QString Foreign(const QString& language, QString text, const QSet<QString>& allowed) {
    if (language == u"en") {
        static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]+"));
        const QRegularExpressionMatch m = cyrillic.match(text);
        return m.hasMatch() ? m.captured() : QString();
    }
    // Addresses, host names, file masks, {placeholders} and KEY_NAMES are no words of a language.
    static const QRegularExpression notWords(
        QStringLiteral("https?://\\S+|/\\S+|[\\w*-]+(\\.[\\w-]+)+|\\{\\w+\\}|\\b[A-Z0-9]+_[A-Z0-9_]+\\b"));
    text.remove(notWords);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*"));
    QStringList words;
    for (const QRegularExpressionMatch& m : latin.globalMatch(text)) {
        if (!allowed.contains(m.captured().toLower()))
            words << m.captured();
    }
    return words.join(u' ');
}

} // namespace

class TestUiLanguage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { InstallTranslations(QStringLiteral("C")); }
    void everyWindowInOneLanguage_data();
    void everyWindowInOneLanguage();
    void untranslatedWindowIsAsWritten();

private:
    void Check(const QString& language, const TTextWalk& walk);
    QSet<QString> allowed;
};

void TestUiLanguage::initTestCase() {
    allowed = AllowedLatinNames();
    TDMMain::ApplyDarkSkin(*qApp);
    DMMain = new TDMMain;
}

void TestUiLanguage::Check(const QString& language, const TTextWalk& walk) {
    QStringList faults;
    for (const TShownText& shown : walk.texts) {
        const QString foreign = Foreign(language, shown.text, allowed);
        if (!foreign.isEmpty())
            faults << QStringLiteral("%1: \"%2\" (%3)").arg(shown.where, shown.text.left(120), foreign);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY(walk.texts.size() > 20);
}

void TestUiLanguage::everyWindowInOneLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addRow("russian") << QStringLiteral("ru");
    QTest::addRow("english") << QStringLiteral("en");
}

void TestUiLanguage::everyWindowInOneLanguage() {
    QFETCH(QString, language);
    QCOMPARE(InstallTranslations(language), language);
    TestEngines engines;
    TempConfig config;
    QTemporaryDir historyDir;
    config.write(engines.configIni(0, 10) + "[Position]\nLWidth=160\nRWidth=290\n[History]\nDatabase=" +
                 historyDir.filePath(QStringLiteral("history.sqlite")).toUtf8() + "\n");

    // The main window after a run, on a phrase tab with a result focused and the chart shown.
    auto form = std::make_unique<TMainForm>();
    form->resize(1680, 900);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->findChild<QPlainTextEdit*>(QStringLiteral("memKeywords"))->setPlainText(kPhrases.join(u'\n'));
    form->actStartExecute();
    QTRY_VERIFY_WITH_TIMEOUT(form->findChild<QAction*>(QStringLiteral("actStart"))->isEnabled(), 60000);
    form->findChild<TPhraseTabBar*>(QStringLiteral("cxgrdMain"))->setCurrentIndex(1);
    TResultsModel* model = form->ResultsModel();
    model->Flush();
    QCOMPARE(model->GroupCount(), 2);
    form->ResultsView()->setCurrentIndex(
        model->index(0, ColumnIndex(TResultsColumn::Url), model->GroupIndex(0)));
    form->findChild<QToolButton*>(QStringLiteral("btnChart"))->setChecked(true);
    QTest::qWait(400);

    TTextWalk walk;
    walk.Widget(form.get());
    // The grid's group rows, their footers and the grand footer.
    for (int g = 0; g < model->GroupCount(); ++g) {
        walk.Add(QStringLiteral("group row"), model->GroupIndex(g).data().toString());
        walk.Add(QStringLiteral("group footer"), model->index(2 * g + 1, 0).data().toString());
    }
    walk.Add(QStringLiteral("grid footer"), TResultsModel::GridFooterCaption());
    // The log's rows as shown (the messages; the exception column holds the system's own words).
    const TMemTable& log = form->Controller()->LogTable();
    QVERIFY(log.RecordCount() > 10);
    for (int row = 0; row < log.RecordCount(); ++row)
        walk.Add(QStringLiteral("log row"), log.TextValue(row, log.FieldByName(QStringLiteral("Message"))));
    // Texts of message boxes, made by their functions.
    walk.Add(QStringLiteral("start refusal"), StartRefusal({}, nullptr, nullptr));
    walk.Add(QStringLiteral("stored run bar"), TStoredRunBar::Caption(12, QDateTime::currentDateTime()));

    if (qEnvironmentVariableIsSet("PK_SCREENSHOT_DIR")) {
        const QString target = QDir(qEnvironmentVariable("PK_SCREENSHOT_DIR"))
                                   .filePath(QStringLiteral("main-window-%1.png").arg(language));
        QVERIFY(form->grab().save(target));
        qInfo("screenshot written to %s", qPrintable(target));
    }

    // The clusters and the brief of a cluster.
    form->actClustersExecute();
    TClustersForm* clusters = form->ClustersForm();
    QVERIFY(clusters);
    clusters->Tree()->setCurrentIndex(clusters->Tree()->model()->index(0, 0));
    clusters->BriefButton()->click();
    QVERIFY(clusters->BriefDialog());
    walk.Widget(clusters);
    walk.Widget(clusters->BriefDialog());

    // What kind of query each phrase is.
    form->actQueriesExecute();
    QVERIFY(form->QueriesForm());
    walk.Widget(form->QueriesForm());

    // The Options dialog with each engine's fields, whatever the source shows of them.
    TGParser google(nullptr);
    TYParser yandex(nullptr);
    TOptionsForm options(nullptr, form->Controller()->Options(), google, yandex, form->Controller()->Pool());
    options.show();
    walk.Widget(&options);

    TAboutForm about(nullptr);
    about.show();
    walk.Widget(&about);

    // The history of the run, and the run compared with itself.
    THistoryStore store;
    QVERIFY(store.Open(HistoryDatabasePath()));
    const auto runs = store.ListRuns();
    QVERIFY(runs && !runs->isEmpty());
    THistoryForm history(store);
    history.show();
    walk.Widget(&history);
    TStoredRun a;
    TStoredRun b;
    QVERIFY(a.Load(store, runs->first().id) && b.Load(store, runs->first().id));
    TCompareForm compare(a.info, a.mainTable, b.info, b.mainTable);
    compare.show();
    walk.Widget(&compare);

    // The content analysis of a text with the built-in service, once its answer is in.
    TSemanticForm analysis(nullptr, QStringLiteral("Это простой текст о велосипеде. The bike is red."));
    analysis.show();
    QTRY_VERIFY_WITH_TIMEOUT(
        analysis.findChild<QTreeWidget*>(QStringLiteral("cxvrtclgrd1"))->topLevelItemCount() > 5, 30000);
    walk.Widget(&analysis);

    Check(language, walk);
    form->close();
}

// Without a language the window shows the texts as the code writes them, English and Russian
// side by side, as it always has.
void TestUiLanguage::untranslatedWindowIsAsWritten() {
    QCOMPARE(InstallTranslations(QStringLiteral("C")), QString());
    TMainForm form;
    QCOMPARE(form.findChild<QAction*>(QStringLiteral("actStart"))->text(), QStringLiteral("Start"));
    TAboutForm about(nullptr);
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(TResultsModel::GroupFooterCaption(QStringLiteral("Яндекс")),
             QStringLiteral("  Average Values Яндекс"));
}

QTEST_MAIN(TestUiLanguage)
#include "test_ui_language.moc"
