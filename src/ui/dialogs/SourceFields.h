#pragma once

#include "settings/SourceSettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

// The result source of one engine in the Options dialog: the "Source" list and the fields
// that the chosen source needs (the others are hidden). Secrets are password fields, shown in
// clear only while "Show" is ticked. Holds edited values until the dialog's Save takes them.
class TSourceFields final : public QWidget {
    Q_OBJECT
public:
    // `yandex`: offer the Yandex-only source too. Object names get `prefix` ("G", "Y").
    TSourceFields(bool yandex, const QString& prefix, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TSourceFields)

    void SetParams(const TSourceParams& params);
    // The stored settings with the edits applied (the keys this page has no field for kept).
    TSourceParams Params() const;
    // Hides the secrets again (after Save).
    void HideSecrets();

    // The sources offered for the engine, in list order.
    static QList<TSourceKind> Offered(bool yandex);

signals:
    void Changed();

private:
    void ShowFieldsOf(TSourceKind kind);
    // Fills the Mode list with `kind`'s modes (page by page first) and shows the stored one.
    void FillModes(TSourceKind kind);

    bool yandex;
    TSourceParams stored;
    int shownSourceIndex = 0; // the list's item for stored.Source
    QFormLayout* form = nullptr;
    QComboBox* sourceBox = nullptr;
    QCheckBox* showSecretsBox = nullptr;
    QLineEdit* apiUrlEdit = nullptr;
    QLineEdit* apiKeyEdit = nullptr;
    QLineEdit* iamTokenEdit = nullptr;
    QLineEdit* folderIdEdit = nullptr;
    QComboBox* searchTypeBox = nullptr;
    QLineEdit* loginEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLineEdit* locationEdit = nullptr;
    QLineEdit* languageEdit = nullptr;
    QSpinBox* firstPageSpin = nullptr;
    QSpinBox* pageSizeSpin = nullptr;
    QComboBox* deviceBox = nullptr; // "desktop" or "mobile"
    QWidget* pages = nullptr;       // first page and page size in one row
    QComboBox* modeBox = nullptr;
    TSourceKind modesOf = TSourceKind::Html; // the source whose modes the list holds
};
