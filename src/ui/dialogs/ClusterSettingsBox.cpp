#include "ui/dialogs/ClusterSettingsBox.h"

#include "advice/ClusterRun.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TClusterSettingsBox::TClusterSettingsBox(QWidget* parent) : QGroupBox(tr("Clusters"), parent) {
    setObjectName(QStringLiteral("grpClusters"));
    depthSpin = new QSpinBox;
    depthSpin->setObjectName(QStringLiteral("edtClusterDepth"));
    depthSpin->setRange(1, kMaxClusterDepth);
    strengthSpin = new QSpinBox;
    strengthSpin->setObjectName(QStringLiteral("edtClusterStrength"));
    strengthSpin->setRange(1, TClusterSettings{}.depth);
    engineCombo = new QComboBox;
    engineCombo->setObjectName(QStringLiteral("cbClusterEngine"));
    for (const TClusterEngine e : {TClusterEngine::Yandex, TClusterEngine::Google, TClusterEngine::Both})
        engineCombo->addItem(ClusterEngineCaption(e), ClusterEngineKey(e));
    modeCombo = new QComboBox;
    modeCombo->setObjectName(QStringLiteral("cbClusterMode"));
    for (const TClusterMode m : {TClusterMode::Soft, TClusterMode::Hard})
        modeCombo->addItem(ClusterModeCaption(m), ClusterModeKey(m));
    excludeEdit = new QLineEdit;
    excludeEdit->setObjectName(QStringLiteral("edtClusterExclude"));
    excludeEdit->setPlaceholderText(QStringLiteral("wikipedia.org, youtube.com"));

    // Three rows, so that the box fits under the Options dialog's other groups.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(4);
    const auto add = [grid](int row, int column, const QString& caption, QWidget* control, int span = 1) {
        auto* label = new QLabel(caption);
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1, 1, span);
    };
    add(0, 0, tr("Depth :"), depthSpin);
    add(0, 2, tr("Strength :"), strengthSpin);
    add(1, 0, tr("Engine :"), engineCombo);
    add(1, 2, tr("Mode :"), modeCombo);
    add(2, 0, tr("Exclude :"), excludeEdit, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    const auto edited = [this] {
        if (!filling)
            emit changed();
    };
    // Strength may never pass Depth: the spin's range follows it.
    connect(depthSpin, &QSpinBox::valueChanged, this, [this, edited](int depth) {
        strengthSpin->setMaximum(depth);
        edited();
    });
    connect(strengthSpin, &QSpinBox::valueChanged, this, edited);
    connect(engineCombo, &QComboBox::currentIndexChanged, this, edited);
    connect(modeCombo, &QComboBox::currentIndexChanged, this, edited);
    connect(excludeEdit, &QLineEdit::editingFinished, this, [this, edited] {
        if (excludeEdit->isModified()) {
            excludeEdit->setModified(false);
            edited();
        }
    });
}

void TClusterSettingsBox::SetSettings(const TClusterSettings& settings) {
    filling = true;
    depthSpin->setValue(settings.depth);
    strengthSpin->setMaximum(settings.depth);
    strengthSpin->setValue(settings.strength);
    engineCombo->setCurrentIndex(engineCombo->findData(ClusterEngineKey(settings.engine)));
    modeCombo->setCurrentIndex(modeCombo->findData(ClusterModeKey(settings.mode)));
    excludeEdit->setText(settings.excludeDomains.join(QStringLiteral(", ")));
    excludeEdit->setModified(false);
    filling = false;
}

TClusterSettings TClusterSettingsBox::Settings() const {
    TClusterSettings settings;
    settings.depth = depthSpin->value();
    settings.strength = strengthSpin->value();
    const QString engine = engineCombo->currentData().toString();
    settings.engine = engine == u"google" ? TClusterEngine::Google
                      : engine == u"both" ? TClusterEngine::Both
                                          : TClusterEngine::Yandex;
    settings.mode = modeCombo->currentData().toString() == u"hard" ? TClusterMode::Hard : TClusterMode::Soft;
    settings.excludeDomains = ParseExcludedDomains(excludeEdit->text());
    return settings;
}

void TClusterSettingsBox::Load() {
    QStringList errors;
    SetSettings(ReadClusterSettings(errors).value_or(TClusterSettings{}));
}

void TClusterSettingsBox::Save() const {
    const TClusterSettings settings = Settings();
    WriteSetting(SettingsKeys::ClustersDepth, settings.depth);
    WriteSetting(SettingsKeys::ClustersStrength, settings.strength);
    WriteSetting(SettingsKeys::ClustersEngine, ClusterEngineKey(settings.engine));
    WriteSetting(SettingsKeys::ClustersMode, ClusterModeKey(settings.mode));
    WriteSetting(SettingsKeys::ClustersExcludeDomains, settings.excludeDomains.join(u','));
}
