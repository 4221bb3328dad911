#include "ui/dialogs/SitesSettingsBox.h"

#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "settings/SitesSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace {

constexpr int kMaxAlertDrop = 100;

} // namespace

TSitesSettingsBox::TSitesSettingsBox(QWidget* parent) : QGroupBox(tr("My sites"), parent) {
    setObjectName(QStringLiteral("grpSites"));
    mineEdit = new QLineEdit(this);
    mineEdit->setObjectName(QStringLiteral("edSitesMine"));
    mineEdit->setToolTip(tr("My domains, comma-separated; each gathers its subdomains"));
    competitorsEdit = new QLineEdit(this);
    competitorsEdit->setObjectName(QStringLiteral("edSitesCompetitors"));
    competitorsEdit->setToolTip(tr("The competitors' domains, comma-separated"));
    curveCombo = new QComboBox(this);
    curveCombo->setObjectName(QStringLiteral("cbSitesCurve"));
    curveCombo->addItem(tr("Weights by position"), VisibilityCurveName(TVisibilityCurve::Weights));
    curveCombo->addItem(tr("Click-through study, 2019"), VisibilityCurveName(TVisibilityCurve::Ctr2019));
    curveCombo->addItem(tr("My own weights"), VisibilityCurveName(TVisibilityCurve::Custom));
    weightsEdit = new QLineEdit(this);
    weightsEdit->setObjectName(QStringLiteral("edSitesWeights"));
    weightsEdit->setToolTip(tr("Weights of positions 1, 2, ..., comma-separated; 0 beyond the list"));
    weightsEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\s*(\\d+(\\.\\d*)?\\s*(,\\s*\\d+(\\.\\d*)?\\s*)*)?$")),
        weightsEdit));
    dropSpin = new QSpinBox(this);
    dropSpin->setObjectName(QStringLiteral("spnSitesAlertDrop"));
    dropSpin->setRange(1, kMaxAlertDrop);
    resultsOnlyBox = new QCheckBox(tr("Results only: do not fetch the result pages"), this);
    resultsOnlyBox->setObjectName(QStringLiteral("chkOptResultsOnly"));
    resultsOnlyBox->setToolTip(tr(
        "Keep the results with their snippets for tracking positions, without fetching or measuring pages"));

    auto* form = new QFormLayout(this);
    form->addRow(tr("Mine:"), mineEdit);
    form->addRow(tr("Competitors:"), competitorsEdit);
    form->addRow(tr("Visibility:"), curveCombo);
    form->addRow(tr("Weights:"), weightsEdit);
    form->addRow(tr("A drop of:"), dropSpin);
    form->addRow(resultsOnlyBox);

    const auto edited = [this] {
        weightsEdit->setEnabled(curveCombo->currentData().toString() ==
                                VisibilityCurveName(TVisibilityCurve::Custom));
        if (!filling)
            emit changed();
    };
    for (QLineEdit* edit : {mineEdit, competitorsEdit, weightsEdit})
        connect(edit, &QLineEdit::textEdited, this, edited);
    connect(curveCombo, &QComboBox::currentIndexChanged, this, edited);
    connect(dropSpin, &QSpinBox::valueChanged, this, edited);
    connect(resultsOnlyBox, &QCheckBox::toggled, this, edited);
}

void TSitesSettingsBox::Load() {
    filling = true;
    const TSitesSettings s = SitesSettingsFromConfig(nullptr);
    mineEdit->setText(s.mine.join(QStringLiteral(", ")));
    competitorsEdit->setText(s.competitors.join(QStringLiteral(", ")));
    curveCombo->setCurrentIndex(std::max(0, curveCombo->findData(VisibilityCurveName(s.curve))));
    QStringList weights;
    for (double w : s.weights)
        weights << QString::number(w);
    weightsEdit->setText(weights.join(QStringLiteral(", ")));
    weightsEdit->setEnabled(s.curve == TVisibilityCurve::Custom);
    dropSpin->setValue(s.alertDrop);
    filling = false;
}

void TSitesSettingsBox::Save() const {
    using namespace SettingsKeys;
    WriteSetting(SitesMine, mineEdit->text().trimmed());
    WriteSetting(SitesCompetitors, competitorsEdit->text().trimmed());
    WriteSetting(SitesCurve, curveCombo->currentData().toString());
    WriteSetting(SitesWeights, weightsEdit->text().trimmed());
    WriteSetting(SitesAlertDrop, QString::number(dropSpin->value()));
}

bool TSitesSettingsBox::ResultsOnly() const {
    return resultsOnlyBox->isChecked();
}

void TSitesSettingsBox::SetResultsOnly(bool resultsOnly) {
    filling = true;
    resultsOnlyBox->setChecked(resultsOnly);
    filling = false;
}
