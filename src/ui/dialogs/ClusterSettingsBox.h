#pragma once

#include "analysis/PhraseClusters.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QSpinBox;

// The [Clusters] settings as one group box: Depth, Strength (1 to Depth), Engine, Mode and
// ExcludeDomains. Used by the Options dialog (saved with its Save) and by the Clusters window
// (saved at every change, so the clusters follow at once). GUI thread.
class TClusterSettingsBox final : public QGroupBox {
    Q_OBJECT
public:
    explicit TClusterSettingsBox(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TClusterSettingsBox)

    // Shows `settings`; emits no `changed`.
    void SetSettings(const TClusterSettings& settings);
    TClusterSettings Settings() const;
    // Shows the settings of config.ini, or all the defaults when a value there is bad (the
    // Clusters window's log row names it); emits no `changed`.
    void Load();
    // Writes every key; raises EIniWriteError (platform/files/IniFile.h) at the first that fails.
    void Save() const;

signals:
    // The user changed a value.
    void changed();

private:
    QSpinBox* depthSpin = nullptr;
    QSpinBox* strengthSpin = nullptr;
    QComboBox* engineCombo = nullptr;
    QComboBox* modeCombo = nullptr;
    QLineEdit* excludeEdit = nullptr;
    bool filling = false;
};
