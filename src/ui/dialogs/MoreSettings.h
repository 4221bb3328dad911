#pragma once

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// The settings of the Options dialog's second column: how long a page may take and stay silent
// ([General] PageTimeout, ReadTimeout), how long answers are reused and how CSV files are encoded
// ([Cache] Hours, [Export] CsvEncoding), what the brief and the terms stand on ([Brief] Depth and
// ExcludeDomains, [Terms] MinShare and MaxTerms) and the colours ([General] ColorScheme).
//
// Like the rest of the dialog it changes no value on its own: Save writes only the fields the
// user changed, so a value of the file that a field cannot show stays as it is. GUI thread.
class TMoreSettings final : public QWidget {
    Q_OBJECT
public:
    explicit TMoreSettings(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TMoreSettings)

    // Shows the values of config.ini; emits no `changed`.
    void Load();
    // Writes the fields changed since Load (or the last Save); raises EIniWriteError
    // (platform/files/IniFile.h) at the first key that fails.
    void Save();
    // Whether the colours were among the fields the last Save wrote.
    bool SchemeSaved() const { return schemeSaved; }

signals:
    // The user changed a value.
    void changed();

private:
    // A field's text as shown, to tell whether the user changed it.
    QString Shown(int field) const;
    void Remember();

    QSpinBox* pageTimeoutSpin = nullptr;
    QSpinBox* readTimeoutSpin = nullptr;
    QSpinBox* cacheHoursSpin = nullptr;
    QComboBox* csvEncodingCombo = nullptr;
    QSpinBox* briefDepthSpin = nullptr;
    QLineEdit* excludeEdit = nullptr;
    QDoubleSpinBox* minShareSpin = nullptr;
    QSpinBox* maxTermsSpin = nullptr;
    QComboBox* schemeCombo = nullptr;
    QList<QString> loaded; // each field's shown text at Load or the last Save, by field
    bool filling = false;
    bool schemeSaved = false;
};
