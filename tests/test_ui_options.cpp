/*
 * Drives the options dialog through Qt Test against a throwaway config file. It checks the
 * dialog's layout and defaults, which edits enable Save, and what Save writes to the INI sections
 * and pushes into the live TOptions, thread pool and both parsers. It also checks what closing
 * without saving does. Every test creates a TempConfig before its Fixture, so the dialog's objects
 * read that file; it then edits controls found by object name and reads the file back through
 * Stored. Modal boxes are handled by timers that poll for the active modal widget while the
 * triggering click runs inside the box's own event loop.
 */
#include "collect/GoogleParser.h"
#include "collect/YandexParser.h"
#include "platform/files/IniFile.h"
#include "platform/threads/ThreadPool.h"
#include "settings/TOptions.h"
#include "support/TempConfig.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/look/TickTrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The program-wide objects the dialog edits, read from the test's config.ini, and the
// dialog over them.
struct Fixture {
    // Declaration order matters: the pool must exist before options takes its address, and the
    // form, built last in Reopen, refers to all four.
    ThreadPool pool;
    TOptions options{&pool};
    TGParser google{nullptr};
    TYParser yandex{nullptr};
    // Reopen assigns a new dialog here, which destroys the previous one, so pointers to its
    // controls go stale after every Reopen.
    std::unique_ptr<TOptionsForm> form;

    Fixture() { Reopen(); }
    // Builds a fresh dialog from the current state of options and both parsers, so what it shows
    // reflects only what earlier saves applied.
    void Reopen() {
        form = std::make_unique<TOptionsForm>(nullptr, options, google, yandex, pool);
        form->show();
    }

    // Looks a widget up by object name anywhere under the dialog; a missing name calls qFatal,
    // which aborts the whole test run rather than failing one test.
    template <typename T> T* Control(const char* name) const {
        T* control = form->findChild<T*>(QLatin1String(name));
        if (!control)
            qFatal("control %s missing", name);
        return control;
    }
    TTickTrackBar* ThreadCount() const { return Control<TTickTrackBar>("cxtrckbrThreadCount"); }
    QSpinBox* Freq() const { return Control<QSpinBox>("cxspndtFreq"); }
    QComboBox* Results() const { return Control<QComboBox>("cbbResults"); }
    QComboBox* GDomain() const { return Control<QComboBox>("edtGDomain"); }
    QComboBox* YDomain() const { return Control<QComboBox>("edtYDomain"); }
    QSpinBox* Region() const { return Control<QSpinBox>("cxspndtYRegion"); }
    QPushButton* Save() const { return Control<QPushButton>("btnSave"); }
    QPushButton* Close() const { return Control<QPushButton>("btnClose"); }
};

QString Stored(const TempConfig& cfg, const char* section, const char* key) {
    return TIniFile(cfg.path())
        .ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
}

// Runs `action`, which should bring up a modal message box, and returns the box's text
// after closing it. Empty when no box came.
// Runs `action`; the question box that opens meanwhile is answered with `answer`. Returns its text,
// empty when none opened.
QString AnswerQuestion(const std::function<void()>& action, QMessageBox::StandardButton answer) {
    // The timer is started before action runs because a modal box blocks inside action; the timer
    // keeps firing from the box's event loop.
    QString text;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Polling stops at the first box, so only one question is answered per call.
            poll.stop();
            text = box->text();
            // Clicking the chosen standard button ends the box's loop, which lets action return.
            box->button(answer)->click();
        }
    });
    poll.start();
    action();
    return text;
}

// Unlike AnswerQuestion, this keeps polling after the first box and simply closes every box it
// sees, so the text returned is that of the last box.
QString MessageBoxTextDuring(const std::function<void()>& action) {
    QString text;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->close();
        }
    });
    poll.start();
    action();
    return text;
}

} // namespace

// Each private slot is run by QTest as a test; a slot named X_data supplies the rows that slot X
// fetches with QFETCH, running once per row.
class TestOptionsDialog : public QObject {
    Q_OBJECT
private slots:
    void windowAndFixedLists();
    void defaultsWithoutConfig();
    void threadCountHintWhileDragging();
    void everyControlEnablesSave_data();
    void everyControlEnablesSave();
    void saveThreadCountAppliesPoolRule();
    void saveWritesAllThreeSections();
    void hugePauseShownAndSavedAtMaximum();
    void closeDropsChanges_data();
    void closeDropsChanges();
    void closeAsksToSave_data();
    void closeAsksToSave();
    void fieldsSayWhatTheySet();
    void moreSettingsShownAndSaved_data();
    void moreSettingsShownAndSaved();
    void enterDoesNothing();
    void valueOutsideListIsKept_data();
    void valueOutsideListIsKept();
    void writeErrorKeepsSaveEnabled();
    void runningTaskSeesSavedValues();
    void sourceFields_data();
    void sourceFields();
    void sourceSavedAndShownAgain();
    void fileValuesSurviveSave_data();
    void fileValuesSurviveSave();
    void editedPauseOfZeroIsSaved();
    void fullestSourceOverlapsNothing();
};

void TestOptionsDialog::windowAndFixedLists() {
    TempConfig cfg;
    Fixture f;
    // The dialog has no title-bar close button or system menu, so it can only be left through
    // Close or Escape.
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Options"));
    QVERIFY(!(f.form->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f.form->windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(f.form->size(), QSize(658, 687));
    // Worker count is picked on a bar from 3 to 30, ticked every 2.
    QCOMPARE(f.ThreadCount()->Slider()->minimum(), 3);
    QCOMPARE(f.ThreadCount()->Slider()->maximum(), 30);
    QCOMPARE(f.ThreadCount()->Slider()->tickInterval(), 2);
    // The README's ranges: no pause, and region 0, are values to offer.
    QCOMPARE(f.Freq()->minimum(), 0);
    // The pause spin box tops out at TOptions::MaxFreqRequests rather than at the int maximum.
    QCOMPARE(f.Freq()->maximum(), TOptions::MaxFreqRequests);
    QCOMPARE(f.Region()->minimum(), 0);
    QCOMPARE(f.Save()->size(), QSize(75, 25));
    QCOMPARE(f.Close()->size(), QSize(75, 25));

    // Collects a combo's item texts in order, so the comparisons below check both content and
    // order.
    auto items = [](const QComboBox* combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list;
    };
    QCOMPARE(items(f.Results()), QStringList({QStringLiteral("10"), QStringLiteral("20"),
                                              QStringLiteral("30"), QStringLiteral("50")}));
    QCOMPARE(items(f.GDomain()), QStringList({QStringLiteral("google.ru"), QStringLiteral("google.com"),
                                              QStringLiteral("google.com.ua"), QStringLiteral("google.by"),
                                              QStringLiteral("google.kz"), QStringLiteral("google.md"),
                                              QStringLiteral("google.pl")}));
    QCOMPARE(items(f.YDomain()), QStringList({QStringLiteral("yandex.ru"), QStringLiteral("yandex.by"),
                                              QStringLiteral("yandex.ua"), QStringLiteral("yandex.com")}));
    // The results list is not editable, so only the four listed counts can be picked by hand.
    QVERIFY(!f.Results()->isEditable());
    // Any domain can be typed, not only picked.
    for (const QComboBox* combo : {f.GDomain(), f.YDomain()})
        QVERIFY(combo->isEditable());
}

void TestOptionsDialog::defaultsWithoutConfig() {
    TempConfig cfg;
    Fixture f;
    // With no file, the dialog shows 3 workers, a 5 s pause, 10 results, google.ru, yandex.ru and
    // region 213.
    QCOMPARE(f.ThreadCount()->Position(), 3);
    QCOMPARE(f.Freq()->value(), 5);
    QCOMPARE(TOptionsForm::ShownText(f.Results()), QStringLiteral("10"));
    QCOMPARE(f.Results()->currentIndex(), 0);
    QCOMPARE(TOptionsForm::ShownText(f.GDomain()), QStringLiteral("google.ru"));
    QCOMPARE(TOptionsForm::ShownText(f.YDomain()), QStringLiteral("yandex.ru"));
    QCOMPARE(f.Region()->value(), 213);
    QVERIFY(!f.Save()->isEnabled());
    // Opening the dialog writes nothing; the file still does not exist.
    QVERIFY(!QFile::exists(cfg.path()));
}

void TestOptionsDialog::threadCountHintWhileDragging() {
    TempConfig cfg;
    Fixture f;
    QSlider* slider = f.ThreadCount()->Slider();
    // Holding the slider down is how a drag is simulated; the hint tooltip only appears while it
    // is down.
    slider->setSliderDown(true);
    slider->setSliderPosition(12);
    // QTRY_ waits because the tooltip is shown through the event loop, not synchronously.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("12"));
    slider->setSliderDown(false);
    QTRY_VERIFY(!QToolTip::isVisible());
    // Releasing the slider commits 12 as the position and counts as an edit.
    QCOMPARE(f.ThreadCount()->Position(), 12);
    QVERIFY(f.Save()->isEnabled());
}

using Change = std::function<void(Fixture&)>;

void TestOptionsDialog::everyControlEnablesSave_data() {
    QTest::addColumn<Change>("change");
    // Each row is a different way of editing; the body checks that every one of them turns Save
    // on.
    QTest::addRow("thread count step button")
        << Change([](Fixture& f) { f.ThreadCount()->StepUpButton()->click(); });
    QTest::addRow("thread count key")
        << Change([](Fixture& f) { QTest::keyClick(f.ThreadCount()->Slider(), Qt::Key_Right); });
    // selectAll makes the typed 9 replace the default 5 instead of being appended to it.
    QTest::addRow("frequency typed") << Change([](Fixture& f) {
        f.Freq()->setFocus();
        f.Freq()->selectAll();
        QTest::keyClicks(f.Freq(), QStringLiteral("9"));
    });
    QTest::addRow("results") << Change([](Fixture& f) { f.Results()->setCurrentIndex(3); });
    QTest::addRow("google domain") << Change([](Fixture& f) { f.GDomain()->setCurrentIndex(1); });
    QTest::addRow("yandex domain") << Change([](Fixture& f) { f.YDomain()->setCurrentIndex(2); });
    QTest::addRow("region arrow key") << Change([](Fixture& f) { QTest::keyClick(f.Region(), Qt::Key_Up); });
    // Any edit enables Save, even one that ends at the original value of 213.
    QTest::addRow("changed and changed back") << Change([](Fixture& f) {
        f.Region()->setValue(2);
        f.Region()->setValue(213);
    });
}

void TestOptionsDialog::everyControlEnablesSave() {
    QFETCH(Change, change);
    TempConfig cfg;
    Fixture f;
    QVERIFY(!f.Save()->isEnabled());
    change(f);
    QVERIFY(f.Save()->isEnabled());
    // A successful save turns Save off again and leaves the dialog open.
    f.Save()->click();
    QVERIFY(!f.Save()->isEnabled());
    QVERIFY(f.form->isVisible());
}

void TestOptionsDialog::saveThreadCountAppliesPoolRule() {
    TempConfig cfg;
    Fixture f;
    const int before = f.pool.MaxWorkerThreads();
    // SetPosition counts as an edit, just as a drag does.
    f.ThreadCount()->SetPosition(10);
    QVERIFY(f.Save()->isEnabled());
    f.Save()->click();
    // The key is written as "ThreradCount", the spelling the dialog uses.
    QCOMPARE(Stored(cfg, "General", "ThreradCount"), QStringLiteral("10"));
    QCOMPARE(f.options.ThreadCount(), 10);
    // The pool accepts a maximum only from its minimum (the logical processors) up.
    QCOMPARE(f.pool.MaxWorkerThreads(), 14 >= f.pool.MinWorkerThreads() ? 14 : before);
    QVERIFY(!f.Save()->isEnabled());
    QVERIFY(f.form->isVisible());
}

void TestOptionsDialog::saveWritesAllThreeSections() {
    TempConfig cfg;
    Fixture f;
    // Only the results count changes, yet the save writes every key of General, Google and Yandex
    // with their current values.
    f.Results()->setCurrentIndex(f.Results()->findText(QStringLiteral("50")));
    f.Save()->click();
    QCOMPARE(f.options.NumResults(), 50);
    QCOMPARE(Stored(cfg, "General", "ThreradCount"), QStringLiteral("3"));
    QCOMPARE(Stored(cfg, "General", "FreqRequests"), QStringLiteral("5"));
    QCOMPARE(Stored(cfg, "General", "NumResults"), QStringLiteral("50"));
    QCOMPARE(Stored(cfg, "Google", "Domain"), QStringLiteral("google.ru"));
    // Both query masks are written on every save even though no control edits them.
    QCOMPARE(Stored(cfg, "Google", "Mask"), QStringLiteral("q=%s&num=%d"));
    QCOMPARE(Stored(cfg, "Yandex", "Domain"), QStringLiteral("yandex.ru"));
    QCOMPARE(Stored(cfg, "Yandex", "Region"), QStringLiteral("213"));
    QCOMPARE(Stored(cfg, "Yandex", "Mask"), QStringLiteral("text=%s&numdoc=%d&lr=%d"));
    // "url" is read, never written.
    QCOMPARE(Stored(cfg, "Google", "url"), QStringLiteral("<none>"));
    QCOMPARE(Stored(cfg, "Yandex", "url"), QStringLiteral("<none>"));
}

// A pause too long for the run's millisecond count opens at the dialog's maximum, and a save
// writes that maximum back instead of the value that waited no time at all.
void TestOptionsDialog::hugePauseShownAndSavedAtMaximum() {
    TempConfig cfg;
    // CRLF line endings in the file are read as well as LF.
    cfg.write("[General]\r\nFreqRequests=2147483647\r\n");
    Fixture f;
    QCOMPARE(f.Freq()->maximum(), TOptions::MaxFreqRequests);
    QCOMPARE(f.Freq()->value(), TOptions::MaxFreqRequests);
    // Going through 7 first matters: the box already sits at its maximum, so setting max+1
    // directly would clamp to the same value and register no edit.
    f.Freq()->setValue(7);
    f.Freq()->setValue(f.Freq()->maximum() + 1);
    f.Save()->click();
    // The clamped value, not the out-of-range one, is what reaches the file.
    QCOMPARE(Stored(cfg, "General", "FreqRequests"), QString::number(TOptions::MaxFreqRequests));
}

void TestOptionsDialog::closeDropsChanges_data() {
    QTest::addColumn<Change>("close");
    // Escape closes the dialog from any focused control, not only from Close.
    QTest::addRow("Escape in the region")
        << Change([](Fixture& f) { QTest::keyClick(f.Region(), Qt::Key_Escape); });
    QTest::addRow("Escape in the track bar")
        << Change([](Fixture& f) { QTest::keyClick(f.ThreadCount()->Slider(), Qt::Key_Escape); });
    QTest::addRow("Escape in a list")
        << Change([](Fixture& f) { QTest::keyClick(f.GDomain(), Qt::Key_Escape); });
    QTest::addRow("Close") << Change([](Fixture& f) { f.Close()->click(); });
}

// Closing after edits asks first; "Discard" drops them.
void TestOptionsDialog::closeDropsChanges() {
    QFETCH(Change, close);
    TempConfig cfg;
    Fixture f;
    // The edits touch the Yandex parser, the Google parser and the thread count, so the checks
    // below cover all three owners.
    f.Region()->setValue(54);
    f.GDomain()->setCurrentIndex(2);
    f.ThreadCount()->SetPosition(20);
    QCOMPARE(AnswerQuestion([&] { close(f); }, QMessageBox::Discard), QStringLiteral("Save the changes?"));
    QVERIFY(!f.form->isVisible());
    // A discarded close reports QDialog::Rejected.
    QCOMPARE(f.form->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(cfg.path()));
    // No live object took any of the dropped edits.
    QCOMPARE(f.yandex.RegionList(), QStringLiteral("213"));
    QCOMPARE(f.google.Domain(), QStringLiteral("google.ru"));
    QCOMPARE(f.options.ThreadCount(), 3);

    // The rebuilt dialog shows the defaults again, which proves nothing was applied behind the
    // scenes.
    f.Reopen();
    QCOMPARE(f.Region()->value(), 213);
    QCOMPARE(TOptionsForm::ShownText(f.GDomain()), QStringLiteral("google.ru"));
    QCOMPARE(f.ThreadCount()->Position(), 3);
}

void TestOptionsDialog::closeAsksToSave_data() {
    QTest::addColumn<int>("answer"); // 0: nothing edited, no question
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("stored");
    // Save writes the edited 54 and closes; Discard closes without writing; Cancel keeps the
    // dialog open with the edit still pending.
    QTest::addRow("save") << int(QMessageBox::Save) << false << QStringLiteral("54");
    QTest::addRow("discard") << int(QMessageBox::Discard) << false << QStringLiteral("<none>");
    QTest::addRow("cancel") << int(QMessageBox::Cancel) << true << QStringLiteral("<none>");
    QTest::addRow("nothing edited") << 0 << false << QStringLiteral("<none>");
}

void TestOptionsDialog::closeAsksToSave() {
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(QString, stored);
    TempConfig cfg;
    Fixture f;
    if (answer != 0)
        f.Region()->setValue(54);
    const QString asked = AnswerQuestion([&] { f.Close()->click(); },
                                         QMessageBox::StandardButton(answer ? answer : QMessageBox::Ok));
    // A question is asked exactly when there were edits.
    QCOMPARE(asked.isEmpty(), answer == 0);
    QCOMPARE(f.form->isVisible(), open);
    // After Cancel, the edit is still unsaved, so Save stays enabled; after a close, the dialog is
    // gone either way.
    QCOMPARE(f.Save()->isEnabled(), open);
    QCOMPARE(Stored(cfg, "Yandex", "Region"), stored);
}

// The worker count shows its number, the pause says it is seconds between phrases, and a domain
// typed by hand is saved as typed.
void TestOptionsDialog::fieldsSayWhatTheySet() {
    TempConfig cfg;
    Fixture f;
    // The label follows the bar's position live, before any save.
    auto* label = f.Control<QLabel>("lblThreadCount");
    QCOMPARE(label->text(), QStringLiteral("Thread Count : 3"));
    f.ThreadCount()->SetPosition(12);
    QCOMPARE(label->text(), QStringLiteral("Thread Count : 12"));
    QCOMPARE(f.Freq()->suffix(), QStringLiteral(" s"));
    QVERIFY(f.Freq()->toolTip().contains(QStringLiteral("pause")));

    // selectAll makes the typed domain replace google.ru in the editable combo's line edit.
    f.GDomain()->lineEdit()->selectAll();
    QTest::keyClicks(f.GDomain()->lineEdit(), QStringLiteral("google.de"));
    QVERIFY(f.Save()->isEnabled());
    f.Save()->click();
    QCOMPARE(Stored(cfg, "Google", "Domain"), QStringLiteral("google.de"));
    // Typed text is applied to the Google parser exactly as typed, though it is not a list item.
    QCOMPARE(f.google.Domain(), QStringLiteral("google.de"));
}

using Edit = std::function<void(Fixture&)>;

void TestOptionsDialog::moreSettingsShownAndSaved_data() {
    // The columns are: the file's initial text; the control's name and its displayed text; an edit
    // to make; and the INI section, key and value expected after saving that edit.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("saved");
    // Builds an edit that sets the named spin box to a value.
    const auto spin = [](const char* name, int value) {
        return Edit([name, value](Fixture& f) { f.Control<QSpinBox>(name)->setValue(value); });
    };
    QTest::addRow("page time-out") << QByteArray("[General]\nPageTimeout=90\n")
                                   << QStringLiteral("spnPageTimeout") << QStringLiteral("90 s")
                                   << spin("spnPageTimeout", 30) << QStringLiteral("General")
                                   << QStringLiteral("PageTimeout") << QStringLiteral("30");
    // An empty file shows the default, here 10 s; the body then expects the key to stay absent
    // after an unrelated save.
    QTest::addRow("read time-out") << QByteArray() << QStringLiteral("spnReadTimeout")
                                   << QStringLiteral("10 s") << spin("spnReadTimeout", 4)
                                   << QStringLiteral("General") << QStringLiteral("ReadTimeout")
                                   << QStringLiteral("4");
    QTest::addRow("cache hours") << QByteArray("[Cache]\nHours=6\n") << QStringLiteral("spnCacheHours")
                                 << QStringLiteral("6 h") << spin("spnCacheHours", 0)
                                 << QStringLiteral("Cache") << QStringLiteral("Hours") << QStringLiteral("0");
    QTest::addRow("csv encoding") << QByteArray() << QStringLiteral("cbbCsvEncoding")
                                  << QStringLiteral("windows-1251") << Edit([](Fixture& f) {
                                         f.Control<QComboBox>("cbbCsvEncoding")->setCurrentIndex(1);
                                     })
                                  << QStringLiteral("Export") << QStringLiteral("CsvEncoding")
                                  << QStringLiteral("utf-8");
    QTest::addRow("brief depth") << QByteArray("[Brief]\nDepth=7\n") << QStringLiteral("spnBriefDepth")
                                 << QStringLiteral("7") << spin("spnBriefDepth", 20)
                                 << QStringLiteral("Brief") << QStringLiteral("Depth")
                                 << QStringLiteral("20");
    QTest::addRow("excluded domains")
        << QByteArray() << QStringLiteral("edtBriefExclude") << QStringLiteral("") << Edit([](Fixture& f) {
               QTest::keyClicks(f.Control<QLineEdit>("edtBriefExclude"),
                                QStringLiteral("wikipedia.org, youtube.com"));
           })
        << QStringLiteral("Brief") << QStringLiteral("ExcludeDomains")
        << QStringLiteral("wikipedia.org, youtube.com");
    // The share is shown with two decimals, so 0.5 in the file reads "0.50".
    QTest::addRow("terms' share") << QByteArray("[Terms]\nMinShare=0.5\n") << QStringLiteral("spnMinShare")
                                  << QStringLiteral("0.50") << Edit([](Fixture& f) {
                                         f.Control<QDoubleSpinBox>("spnMinShare")->setValue(0.25);
                                     })
                                  << QStringLiteral("Terms") << QStringLiteral("MinShare")
                                  << QStringLiteral("0.25");
    QTest::addRow("most terms") << QByteArray() << QStringLiteral("spnMaxTerms") << QStringLiteral("200")
                                << spin("spnMaxTerms", 50) << QStringLiteral("Terms")
                                << QStringLiteral("MaxTerms") << QStringLiteral("50");
    QTest::addRow("colours") << QByteArray("[General]\nColorScheme=dark\n")
                             << QStringLiteral("cbbColorScheme") << QStringLiteral("dark")
                             << Edit([](Fixture& f) {
                                    f.Control<QComboBox>("cbbColorScheme")->setCurrentIndex(1);
                                })
                             << QStringLiteral("General") << QStringLiteral("ColorScheme")
                             << QStringLiteral("light");
}

void TestOptionsDialog::moreSettingsShownAndSaved() {
    QFETCH(QByteArray, file);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(Edit, edit);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, saved);
    TempConfig cfg;
    cfg.write(file);
    Fixture f;
    // The control name goes through Latin-1 because findChild is given a QLatin1String.
    auto* widget = f.Control<QWidget>(control.toLatin1().constData());
    QString text;
    // A spin box's text() includes its suffix, which is why the expected texts read "90 s" or "6
    // h".
    if (auto* s = qobject_cast<QAbstractSpinBox*>(widget))
        text = s->text();
    else if (auto* c = qobject_cast<QComboBox*>(widget))
        text = c->currentText();
    else if (auto* e = qobject_cast<QLineEdit*>(widget))
        text = e->text();
    QCOMPARE(text, shown);
    QVERIFY(!f.Save()->isEnabled());
    // Saving for another reason leaves the key as the file had it.
    f.Region()->setValue(2);
    f.Save()->click();
    QCOMPARE(Stored(cfg, qPrintable(section), qPrintable(key)),
             file.isEmpty() ? QStringLiteral("<none>") : QString::fromUtf8(file.split('=').last().trimmed()));
    // Only a real edit of this control writes its new value.
    edit(f);
    QVERIFY(f.Save()->isEnabled());
    f.Save()->click();
    QCOMPARE(Stored(cfg, qPrintable(section), qPrintable(key)), saved);
}

void TestOptionsDialog::enterDoesNothing() {
    TempConfig cfg;
    Fixture f;
    f.Region()->setValue(54);
    // Return and Enter are tried both in a field and on Save itself; neither saves nor closes the
    // dialog.
    for (QWidget* target : {static_cast<QWidget*>(f.Region()), static_cast<QWidget*>(f.Save())}) {
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
    }
    QVERIFY(f.form->isVisible());
    QVERIFY(f.Save()->isEnabled());
    // The edit stays pending and the file is never created.
    QVERIFY(!QFile::exists(cfg.path()));
}

void TestOptionsDialog::valueOutsideListIsKept_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("picked");
    // 15 is not among 10, 20, 30 and 50, yet it is shown as is.
    QTest::addRow("15 results") << QByteArray("[General]\nNumResults=15\n") << QStringLiteral("cbbResults")
                                << QStringLiteral("15") << QStringLiteral("General")
                                << QStringLiteral("NumResults") << QStringLiteral("30");
    QTest::addRow("hand-written Google domain")
        << QByteArray("[Google]\nDomain=google.de\n") << QStringLiteral("edtGDomain")
        << QStringLiteral("google.de") << QStringLiteral("Google") << QStringLiteral("Domain")
        << QStringLiteral("google.kz");
    // Yandex.RU differs from the list's yandex.ru only in letter case; it must be shown and kept
    // with its own case, not matched to the item.
    QTest::addRow("Yandex domain in other letter case")
        << QByteArray("[Yandex]\nDomain=Yandex.RU\n") << QStringLiteral("edtYDomain")
        << QStringLiteral("Yandex.RU") << QStringLiteral("Yandex") << QStringLiteral("Domain")
        << QStringLiteral("yandex.com");
    // An empty domain stays empty rather than falling back to google.ru.
    QTest::addRow("empty Google domain")
        << QByteArray("[Google]\nDomain=\n") << QStringLiteral("edtGDomain") << QString()
        << QStringLiteral("Google") << QStringLiteral("Domain") << QStringLiteral("google.pl");
}

void TestOptionsDialog::valueOutsideListIsKept() {
    QFETCH(QByteArray, config);
    QFETCH(QString, listName);
    QFETCH(QString, shown);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, picked);
    TempConfig cfg;
    cfg.write(config);
    Fixture f;
    auto* list = f.Control<QComboBox>(listName.toLatin1().constData());
    QCOMPARE(TOptionsForm::ShownText(list), shown);
    QVERIFY(!f.Save()->isEnabled());

    // Saving for another reason keeps the value as it is.
    f.Region()->setValue(2);
    f.Save()->click();
    QVERIFY(!f.Save()->isEnabled());
    // An unrelated save rewrites the key with the shown value, leaving it as the file had it.
    QCOMPARE(TIniFile(cfg.path()).ReadString(section, key, QStringLiteral("<none>")), shown);
    QCOMPARE(TOptionsForm::ShownText(list), shown);

    // Picking an item replaces it.
    list->setCurrentIndex(list->findText(picked));
    QVERIFY(f.Save()->isEnabled());
    f.Save()->click();
    QCOMPARE(TIniFile(cfg.path()).ReadString(section, key, QStringLiteral("<none>")), picked);
}

void TestOptionsDialog::writeErrorKeepsSaveEnabled() {
    TempConfig cfg;
    Fixture f;
    // The config file can no longer be written, so the save below must fail.
    cfg.makeUnwritable();
    const int before = f.pool.MaxWorkerThreads();
    // qMax keeps the count at or above the pool's minimum, so an unchanged pool maximum below can
    // only come from the skipped step, not from the pool refusing the value.
    f.ThreadCount()->SetPosition(qMax(10, f.pool.MinWorkerThreads()));
    f.GDomain()->setCurrentIndex(1);
    f.Region()->setValue(54);

    // The write error comes up as a modal box during the Save click; it is closed and its text
    // returned.
    const QString shown = MessageBoxTextDuring([&] { f.Save()->click(); });
    QCOMPARE(shown, QStringLiteral("Unable to write to ") + cfg.path());
    // A failed save keeps Save enabled and the dialog open, so the user can try again.
    QVERIFY(f.Save()->isEnabled());
    QVERIFY(f.form->isVisible());
    // The general values were assigned before the first write; everything after it is skipped.
    QCOMPARE(f.options.ThreadCount(), qMax(10, f.pool.MinWorkerThreads()));
    QCOMPARE(f.pool.MaxWorkerThreads(), before);
    QCOMPARE(f.google.Domain(), QStringLiteral("google.ru"));
    QCOMPARE(f.yandex.RegionList(), QStringLiteral("213"));
}

void TestOptionsDialog::runningTaskSeesSavedValues() {
    TempConfig cfg;
    Fixture f;
    // A task that keeps reading the settings, as a collection run does between phrases.
    std::atomic<bool> stop{false};
    std::atomic<int> seenResults{0};
    std::atomic<bool> sawDomain{false};
    // The reader runs on a pool thread and reads options and the Yandex parser about once a
    // millisecond while the dialog is edited on the GUI thread.
    const TTaskHandle reader = f.pool.Run([&] {
        while (!stop.load()) {
            seenResults.store(f.options.NumResults());
            if (f.yandex.Domain() == QLatin1String("yandex.by"))
                sawDomain.store(true);
            QThread::msleep(1);
        }
    });
    f.Results()->setCurrentIndex(f.Results()->findText(QStringLiteral("20")));
    f.YDomain()->setCurrentIndex(f.YDomain()->findText(QStringLiteral("yandex.by")));
    // The wait gives the reader many passes, so an early application of the edits would be seen.
    QTest::qWait(30);
    QCOMPARE(seenResults.load(), 10); // nothing changes before Save
    QVERIFY(!sawDomain.load());
    f.Save()->click();
    // QTRY_ polls until the reader has picked up the saved values.
    QTRY_COMPARE(seenResults.load(), 20);
    QTRY_VERIFY(sawDomain.load());
    // The task captures locals by reference, so it must be stopped and finished before they go out
    // of scope.
    stop.store(true);
    QTRY_VERIFY(reader->IsCompleted());
}

void TestOptionsDialog::sourceFields_data() {
    // The engine letter is also the suffix of that engine's widget names, as in cbbSourceG or
    // edtApiKeyY.
    QTest::addColumn<QString>("engine"); // "G" or "Y"
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("fields");

    // The fields shown for the paged API sources; Yandex serpapi adds the device list to them.
    const QStringList paged{QStringLiteral("edtApiUrl"), QStringLiteral("edtApiKey"),
                            QStringLiteral("spnFirstPage"), QStringLiteral("spnPageSize"),
                            QStringLiteral("chkShowSecrets")};
    const QString device = QStringLiteral("cbbDevice");
    // html shows only the device list, and the browser source shows no fields.
    QTest::addRow("Google html") << QStringLiteral("G") << QStringLiteral("html") << QStringList{device};
    QTest::addRow("Yandex yandex-cloud")
        << QStringLiteral("Y") << QStringLiteral("yandex-cloud")
        << QStringList{QStringLiteral("edtApiUrl"),     QStringLiteral("edtApiKey"),
                       QStringLiteral("edtIamToken"),   QStringLiteral("edtFolderId"),
                       QStringLiteral("cbbSearchType"), QStringLiteral("spnFirstPage"),
                       QStringLiteral("spnPageSize"),   QStringLiteral("chkShowSecrets"),
                       QStringLiteral("cbbMode"),       device};
    QTest::addRow("Google xml") << QStringLiteral("G") << QStringLiteral("xml") << paged;
    QTest::addRow("Yandex serpapi") << QStringLiteral("Y") << QStringLiteral("serpapi")
                                    << paged + QStringList{device};
    QTest::addRow("Google dataforseo")
        << QStringLiteral("G") << QStringLiteral("dataforseo")
        << QStringList{QStringLiteral("edtApiUrl"),      QStringLiteral("edtApiLogin"),
                       QStringLiteral("edtApiPassword"), QStringLiteral("edtApiLocation"),
                       QStringLiteral("edtApiLanguage"), QStringLiteral("chkShowSecrets"),
                       QStringLiteral("cbbMode"),        device};
    QTest::addRow("Yandex browser") << QStringLiteral("Y") << QStringLiteral("browser") << QStringList{};
}

void TestOptionsDialog::sourceFields() {
    QFETCH(QString, engine);
    QFETCH(QString, source);
    QFETCH(QStringList, fields);

    TempConfig cfg;
    Fixture f;
    auto* tabs = f.Control<QTabWidget>("tabSources");
    // Tab 0 holds Google's source settings and tab 1 holds Yandex's.
    tabs->setCurrentIndex(engine == u"G" ? 0 : 1);
    QComboBox* sources = f.Control<QComboBox>(qPrintable(QStringLiteral("cbbSource") + engine));
    // Google is offered every source but Yandex's own.
    QCOMPARE(sources->findText(QStringLiteral("yandex-cloud")) >= 0, engine == u"Y");
    sources->setCurrentIndex(sources->findText(source));
    // Picking html leaves Save off, so with no config Google already shows html; any other pick is
    // an edit.
    QCOMPARE(f.Save()->isEnabled(), source != u"html");

    const QStringList every{
        QStringLiteral("edtApiUrl"),      QStringLiteral("edtApiKey"),      QStringLiteral("edtIamToken"),
        QStringLiteral("edtFolderId"),    QStringLiteral("cbbSearchType"),  QStringLiteral("edtApiLogin"),
        QStringLiteral("edtApiPassword"), QStringLiteral("edtApiLocation"), QStringLiteral("edtApiLanguage"),
        QStringLiteral("spnFirstPage"),   QStringLiteral("spnPageSize"),    QStringLiteral("chkShowSecrets"),
        QStringLiteral("cbbDevice"),      QStringLiteral("cbbMode")};
    // Every field must exist for every source, and it must be visible exactly when the row lists
    // it.
    for (const QString& name : every) {
        // The engine suffix turns a field name into the widget name, as in "edtApiUrl" + "G".
        auto* field = f.form->findChild<QWidget*>(name + engine);
        QVERIFY2(field, qPrintable(name));
        QCOMPARE(field->isVisibleTo(f.form.get()), fields.contains(name));
        // The fields of the fullest source still fit the dialog.
        if (field->isVisible())
            QVERIFY2(f.form->rect().contains(QRect(field->mapTo(f.form.get(), QPoint(0, 0)), field->size())),
                     qPrintable(name));
    }
    // Secret fields are masked whatever source is picked.
    for (const char* secret : {"edtApiKey", "edtIamToken", "edtApiPassword"})
        QCOMPARE(f.Control<QLineEdit>(qPrintable(QLatin1String(secret) + engine))->echoMode(),
                 QLineEdit::Password);
    // When PK_SCREENSHOT_DIR is set, a picture of each case is saved, as in options-G-xml.png.
    if (const QString shot = qEnvironmentVariable("PK_SCREENSHOT_DIR"); !shot.isEmpty())
        f.form->grab().save(QDir(shot).filePath(QStringLiteral("options-%1-%2.png").arg(engine, source)));
}

void TestOptionsDialog::sourceSavedAndShownAgain() {
    TempConfig cfg;
    // The file already has a Google section, so any Google source key found later would have come
    // from this save.
    cfg.write("[Google]\nDomain=google.com\n");
    Fixture f;
    f.Control<QComboBox>("cbbSourceY")
        ->setCurrentIndex(f.Control<QComboBox>("cbbSourceY")->findText(QStringLiteral("yandex-cloud")));
    QTest::keyClicks(f.Control<QLineEdit>("edtApiKeyY"), QStringLiteral("AQVN-secret"));
    QTest::keyClicks(f.Control<QLineEdit>("edtFolderIdY"), QStringLiteral("b1gfolder"));
    // setCurrentText selects the device by its text.
    f.Control<QComboBox>("cbbDeviceY")->setCurrentText(QStringLiteral("mobile"));
    auto* mode = f.Control<QComboBox>("cbbModeY");
    // yandex-cloud opens in sync mode until deferred is picked.
    QCOMPARE(mode->currentText(), QStringLiteral("sync"));
    mode->setCurrentIndex(mode->findText(QStringLiteral("deferred")));
    auto* show = f.Control<QCheckBox>("chkShowSecretsY");
    // Ticking the box unmasks the secrets, as the echo-mode check below confirms.
    show->setChecked(true);
    QCOMPARE(f.Control<QLineEdit>("edtApiKeyY")->echoMode(), QLineEdit::Normal);
    f.Save()->click();
    QVERIFY(!f.Save()->isEnabled());
    // Saved secrets are hidden again until the user asks.
    QVERIFY(!show->isChecked());
    QCOMPARE(f.Control<QLineEdit>("edtApiKeyY")->echoMode(), QLineEdit::Password);

    // The parser runs with the new source at once; the file holds it for the next start.
    const TSourceParams p = f.yandex.SourceParams();
    QCOMPARE(p.Source, TSourceKind::YandexCloud);
    QCOMPARE(p.ApiKey, QStringLiteral("AQVN-secret"));
    QCOMPARE(p.FolderId, QStringLiteral("b1gfolder"));
    QCOMPARE(Stored(cfg, "Yandex", "Source"), QStringLiteral("yandex-cloud"));
    QCOMPARE(Stored(cfg, "Yandex", "ApiKey"), QStringLiteral("AQVN-secret"));
    QCOMPARE(Stored(cfg, "Yandex", "FolderId"), QStringLiteral("b1gfolder"));
    // Device and mode reach the parser as well as the file.
    QCOMPARE(p.Device, QStringLiteral("mobile"));
    QCOMPARE(Stored(cfg, "Yandex", "Device"), QStringLiteral("mobile"));
    QCOMPARE(Stored(cfg, "Yandex", "Mode"), QStringLiteral("deferred"));
    QVERIFY(p.Deferred());
    // Nothing was chosen for Google: its section gets no source keys.
    QCOMPARE(Stored(cfg, "Google", "Source"), QStringLiteral("<none>"));
    QCOMPARE(Stored(cfg, "Google", "ApiKey"), QStringLiteral("<none>"));
    QCOMPARE(Stored(cfg, "Google", "Device"), QStringLiteral("<none>"));

    // A parser built afresh reads the same source settings back from the file.
    TYParser reloaded(nullptr);
    QCOMPARE(reloaded.SourceParams(), p);
    f.Reopen();
    QCOMPARE(f.Control<QComboBox>("cbbSourceY")->currentText(), QStringLiteral("yandex-cloud"));
    QCOMPARE(f.Control<QComboBox>("cbbDeviceY")->currentText(), QStringLiteral("mobile"));
    QCOMPARE(f.Control<QLineEdit>("edtApiKeyY")->text(), QStringLiteral("AQVN-secret"));
    QCOMPARE(f.Control<QComboBox>("cbbModeY")->currentText(), QStringLiteral("deferred"));
    QCOMPARE(f.Control<QLineEdit>("edtApiKeyY")->echoMode(), QLineEdit::Password);
    // After reopening, the yandex-cloud fields are shown inside the Yandex source page.
    QVERIFY(f.Control<QLineEdit>("edtApiKeyY")->isVisibleTo(f.Control<QWidget>("srcYandex")));
    // Loading saved values is not an edit.
    QVERIFY(!f.Save()->isEnabled());
}

void TestOptionsDialog::fileValuesSurviveSave_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Adds one row named after its case, with the section, key and exact text to put in the file.
    const auto row = [](const char* name, const char* section, const char* key, const char* value) {
        QTest::addRow("%s", name) << QString::fromLatin1(section) << QString::fromLatin1(key)
                                  << QString::fromLatin1(value);
    };
    row("no pause", "General", "FreqRequests", "0");
    row("a one-second pause", "General", "FreqRequests", "1");
    // 2147483 is the largest pause tried here; 1, 64 and 37 lie outside what the bar or list
    // offers.
    row("the longest pause", "General", "FreqRequests", "2147483");
    row("one thread", "General", "ThreradCount", "1");
    row("more threads than the bar shows", "General", "ThreradCount", "64");
    row("results not in the list", "General", "NumResults", "37");
    row("region 0", "Yandex", "Region", "0");
    row("the largest region", "Yandex", "Region", "2147483647");
    row("a domain not in the list", "Google", "Domain", "127.0.0.1:8080");
    row("first page beyond the field", "Yandex", "FirstPage", "7");
    row("page size beyond the field", "Google", "PageSize", "500");
    row("a search type not in the list", "Yandex", "SearchType", "SEARCH_TYPE_XX");
    // The Google list does not offer yandex-cloud, yet the file's value must survive.
    row("a Yandex-only source under Google", "Google", "Source", "yandex-cloud");
    row("a mode in capitals", "Yandex", "Mode", "Deferred");
    row("a mode the source does not have", "Yandex", "Mode", "standard");
}

// A value the field cannot show, or can: opened and saved after editing another field, the file
// keeps it byte for byte.
void TestOptionsDialog::fileValuesSurviveSave() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    TempConfig cfg;
    // Builds a one-key file, for example "[General]\nFreqRequests=0\n".
    QByteArray text = "[" + section.toUtf8() + "]\n" + key.toUtf8() + "=" + value.toUtf8() + "\n";
    // These keys belong to fields that only some sources have, so the same section also names a
    // source that has them.
    if (key == u"FirstPage" || key == u"PageSize" || key == u"SearchType" || key == u"Mode")
        text += "Source=yandex-cloud\n"; // a source that has the field
    cfg.write(text);
    Fixture f;
    // The edit that enables Save is made in a field that has nothing to do with the key.
    auto* edited = key == u"Domain" ? f.YDomain() : f.GDomain();
    // Toggling between indexes 1 and 2 always picks a different item, for example 0 → 1 or 1 → 2,
    // so the edit always registers.
    edited->setCurrentIndex(edited->currentIndex() == 1 ? 2 : 1);
    QVERIFY(f.Save()->isEnabled());
    f.Save()->click();
    QCOMPARE(Stored(cfg, qPrintable(section), qPrintable(key)), value);
    // And once more after reopening.
    f.Reopen();
    edited = key == u"Domain" ? f.YDomain() : f.GDomain();
    edited->setCurrentIndex(edited->currentIndex() == 1 ? 2 : 1);
    f.Save()->click();
    QCOMPARE(Stored(cfg, qPrintable(section), qPrintable(key)), value);
}

void TestOptionsDialog::editedPauseOfZeroIsSaved() {
    TempConfig cfg;
    // A pause of 5 and 64 workers, above the bar's 30, are what the edits replace.
    cfg.write("[General]\nFreqRequests=5\nThreradCount=64\n");
    Fixture f;
    f.Freq()->setValue(0);
    f.ThreadCount()->SetPosition(7);
    f.Save()->click();
    // An edited pause of 0 is written as "0", not dropped.
    QCOMPARE(Stored(cfg, "General", "FreqRequests"), QStringLiteral("0"));
    QCOMPARE(Stored(cfg, "General", "ThreradCount"), QStringLiteral("7"));
    // The live options take the 0 as well.
    QCOMPARE(f.options.FreqRequests(), 0);
}

void TestOptionsDialog::fullestSourceOverlapsNothing() {
    TempConfig cfg;
    Fixture f;
    auto* sources = f.Control<QComboBox>("cbbSourceY");
    f.Control<QTabWidget>("tabSources")->setCurrentIndex(1);
    // yandex-cloud has the most fields of any source, so it is the tightest layout to check.
    sources->setCurrentIndex(sources->findText(QStringLiteral("yandex-cloud")));
    // At the smallest size the dialog allows.
    f.form->resize(f.form->minimumSize());
    // QTRY_ waits until the window has actually taken the requested size.
    QTRY_COMPARE(f.form->size(), f.form->minimumSize());
    // Maps a widget's rectangle into the dialog's coordinates so that all boxes can be compared.
    const auto box = [&](const char* name) {
        auto* w = f.Control<QWidget>(name);
        return QRect(w->mapTo(f.form.get(), QPoint(0, 0)), w->size());
    };
    const QRect source = box("grpSource");
    // The source group must clear the other groups and the button panel.
    for (const char* other : {"grpGeneral", "grpGoogle", "grpYandex", "pnlButton"})
        QVERIFY2(!source.intersects(box(other)), other);
    for (const char* field : {"edtApiUrlY", "edtApiKeyY", "edtIamTokenY", "edtFolderIdY", "cbbSearchTypeY",
                              "spnFirstPageY", "spnPageSizeY"}) {
        QVERIFY2(f.Control<QWidget>(field)->isVisible(), field);
        // Each yandex-cloud field must be shown and lie wholly inside the source group.
        QVERIFY2(source.contains(box(field)), field);
    }
    if (const QString shot = qEnvironmentVariable("PK_SCREENSHOT_DIR"); !shot.isEmpty())
        f.form->grab().save(QDir(shot).filePath(QStringLiteral("options-minimum-yandex-cloud.png")));
}

// QTEST_MAIN creates the application object and runs every private slot; the moc include supplies
// the Q_OBJECT code for this .cpp.
QTEST_MAIN(TestOptionsDialog)
#include "test_ui_options.moc"
