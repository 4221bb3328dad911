#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QWidget;
class TEngineParser;
class TOptions;
class TParser;
class TSourceFields;
class TClusterSettingsBox;
class TSitesSettingsBox;
class TMoreSettings;
class QLabel;
class TTickTrackBar;
class TYParser;
class ThreadPool;

// The Options dialog: thread count, pause between requests, number of results, the two
// engines' domains (any can be typed), the Yandex region, each engine's result source with its
// fields, the clusters' settings and the language of the window (in force from the next start);
// beside them the page time-outs, the cache, the CSV encoding, the brief's and the terms' settings
// and the colours (TMoreSettings). Only Save changes the program-wide objects; Close and Escape
// ask "Save the changes?" when something was edited since the last Save. It may be opened
// during a run: the tasks read the new values at their next access.
class TOptionsForm final : public QDialog {
    Q_OBJECT
public:
    TOptionsForm(QWidget* owner, TOptions& options, TParser& google, TYParser& yandex, ThreadPool& pool);
    Q_DISABLE_COPY_MOVE(TOptionsForm)

    // The fixed items of the three lists, in the order they are offered.
    static const QStringList& ResultCounts();
    static const QStringList& GoogleDomains();
    static const QStringList& YandexDomains();

    // Every control carries its name as object name, for the tests and accessibility.

    // The text a list shows: its chosen item, or the stored value that is none of its items.
    static QString ShownText(const QComboBox* combo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
    // Every control's change: Save becomes possible (the controls hold the edited values).
    void EnableSave();
    void btnSaveClick();
    void btnCloseClick();
    // Whether a field was edited since the last Save: Save is enabled then.
    bool Edited() const;
    // Escape, in any control, acts as Close. Returns whether the key was handled.
    bool FormKeyDown(const QKeyEvent& key);

    // A number from the file and what its field showed for it: a field cannot show every value
    // (the track bar stops at 30), so Save writes the file's value back unless the user has
    // changed the field.
    struct TLoadedNumber {
        qint32 loaded = 0;
        int shown = 0;
        qint32 Kept(int now) const { return now == shown ? loaded : now; }
    };
    TLoadedNumber threadCountLoaded;
    TLoadedNumber freqLoaded;
    TLoadedNumber regionLoaded;

    TTickTrackBar* threadCountBar = nullptr;
    QLabel* threadCountLabel = nullptr; // "Thread Count : N"
    QSpinBox* freqSpin = nullptr;
    QComboBox* resultsCombo = nullptr;
    QComboBox* googleDomainCombo = nullptr;
    QComboBox* yandexDomainCombo = nullptr;
    QSpinBox* regionSpin = nullptr;
    // Null for an engine parser that has no sources (a test engine).
    TSourceFields* googleSourceFields = nullptr;
    TSourceFields* yandexSourceFields = nullptr;
    // [Clusters], a block of its own, saved with the rest.
    TClusterSettingsBox* clusterBox = nullptr;
    TSitesSettingsBox* sitesBox = nullptr;
    // [General] Language: the item data is the setting's value ("system", "ru", "en").
    QComboBox* languageCombo = nullptr;
    TMoreSettings* moreSettings = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;

    TOptions& options;
    TParser& google;
    TEngineParser* googleSources; // `google` when it takes a source, else null
    TYParser& yandex;
    ThreadPool& pool;
};
