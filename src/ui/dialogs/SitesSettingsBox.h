#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// [Sites] in the Options dialog: my domains and the competitors (comma-separated), the visibility
// curve with its own weights, the drop worth a look; and whether runs fetch their result pages
// ("Results only", [General] FetchPages, which the dialog saves with the general settings).
// GUI thread.
class TSitesSettingsBox final : public QGroupBox {
    Q_OBJECT
public:
    explicit TSitesSettingsBox(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TSitesSettingsBox)

    // Shows the settings of config.ini (a bad value as its default); emits no `changed`.
    void Load();
    // Writes every [Sites] key; raises EIniWriteError at the first that fails.
    void Save() const;
    bool ResultsOnly() const;
    void SetResultsOnly(bool resultsOnly);

signals:
    void changed();

private:
    QLineEdit* mineEdit = nullptr;
    QLineEdit* competitorsEdit = nullptr;
    QComboBox* curveCombo = nullptr;
    QLineEdit* weightsEdit = nullptr;
    QSpinBox* dropSpin = nullptr;
    QCheckBox* resultsOnlyBox = nullptr;
    bool filling = false;
};
