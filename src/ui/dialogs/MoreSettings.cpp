#include "ui/dialogs/MoreSettings.h"

#include "advice/BriefTables.h"
#include "advice/TermsTables.h"
#include "files/CsvExport.h"
#include "settings/FetchSettings.h"
#include "settings/Settings.h"
#include "ui/look/ColorScheme.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The fields in the order `loaded` keeps them.
enum TField : int {
    PageTimeoutField,
    ReadTimeoutField,
    CacheHoursField,
    CsvEncodingField,
    BriefDepthField,
    ExcludeField,
    MinShareField,
    MaxTermsField,
    SchemeField,
    FieldCount
};

QSpinBox* NewSpin(const QString& name, int minimum, int maximum, const QString& suffix = QString()) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    spin->setKeyboardTracking(true);
    return spin;
}

QFormLayout* NewGroup(QVBoxLayout* column, const QString& name, const QString& title) {
    auto* group = new QGroupBox(title);
    group->setObjectName(name);
    auto* form = new QFormLayout(group);
    form->setContentsMargins(8, 4, 8, 6);
    form->setVerticalSpacing(4);
    column->addWidget(group);
    return form;
}

constexpr int kMaxSeconds = 24 * 3600;
constexpr int kMaxCacheHours = 24 * 365;
constexpr int kMaxDepth = 100;
constexpr int kMaxTermsLimit = 1'000'000;

} // namespace

TMoreSettings::TMoreSettings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlMoreSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    QFormLayout* pages = NewGroup(column, QStringLiteral("grpPages"), tr("Pages"));
    const QString seconds = tr(" s");
    pageTimeoutSpin = NewSpin(QStringLiteral("spnPageTimeout"), 1, kMaxSeconds, seconds);
    pageTimeoutSpin->setToolTip(
        tr("[General] PageTimeout: the most a page may take in all, redirects included"));
    readTimeoutSpin = NewSpin(QStringLiteral("spnReadTimeout"), 1, kMaxSeconds, seconds);
    readTimeoutSpin->setToolTip(tr("[General] ReadTimeout: how long a page may send nothing before it fails "
                                   "(at most the page time-out)"));
    pages->addRow(tr("Page time-out :"), pageTimeoutSpin);
    pages->addRow(tr("Read time-out :"), readTimeoutSpin);
    // The read time-out never exceeds the page's.
    connect(pageTimeoutSpin, &QSpinBox::valueChanged, readTimeoutSpin, &QSpinBox::setMaximum);

    QFormLayout* files = NewGroup(column, QStringLiteral("grpFiles"), tr("Cache and files"));
    cacheHoursSpin = NewSpin(QStringLiteral("spnCacheHours"), 0, kMaxCacheHours, tr(" h"));
    cacheHoursSpin->setToolTip(
        tr("[Cache] Hours: search API answers younger than this are reused; 0 reuses none"));
    csvEncodingCombo = new QComboBox;
    csvEncodingCombo->setObjectName(QStringLiteral("cbbCsvEncoding"));
    csvEncodingCombo->addItem(QStringLiteral("windows-1251"));
    csvEncodingCombo->addItem(QStringLiteral("utf-8"));
    csvEncodingCombo->setToolTip(tr("[Export] CsvEncoding of every CSV file the program writes"));
    files->addRow(tr("Reuse answers for :"), cacheHoursSpin);
    files->addRow(tr("CSV encoding :"), csvEncodingCombo);

    QFormLayout* advice = NewGroup(column, QStringLiteral("grpBriefTerms"), tr("Brief and terms"));
    briefDepthSpin = NewSpin(QStringLiteral("spnBriefDepth"), 1, kMaxDepth);
    briefDepthSpin->setToolTip(tr("[Brief] Depth: the brief and the terms stand on positions 1 to this"));
    excludeEdit = new QLineEdit;
    excludeEdit->setObjectName(QStringLiteral("edtBriefExclude"));
    excludeEdit->setPlaceholderText(QStringLiteral("wikipedia.org, youtube.com"));
    excludeEdit->setToolTip(tr("[Brief] ExcludeDomains: hosts (and their subdomains) left out of the brief"));
    minShareSpin = new QDoubleSpinBox;
    minShareSpin->setObjectName(QStringLiteral("spnMinShare"));
    minShareSpin->setRange(0, 1);
    minShareSpin->setDecimals(2);
    minShareSpin->setSingleStep(0.05);
    minShareSpin->setKeyboardTracking(true);
    minShareSpin->setToolTip(
        tr("[Terms] MinShare: a term is listed when at least this share of the pages uses it"));
    maxTermsSpin = NewSpin(QStringLiteral("spnMaxTerms"), 1, kMaxTermsLimit);
    maxTermsSpin->setToolTip(
        tr("[Terms] MaxTerms: the most terms, and the most pairs, per phrase and engine"));
    advice->addRow(tr("Depth :"), briefDepthSpin);
    advice->addRow(tr("Leave out :"), excludeEdit);
    advice->addRow(tr("Terms' least share :"), minShareSpin);
    advice->addRow(tr("Most terms :"), maxTermsSpin);

    QFormLayout* look = NewGroup(column, QStringLiteral("grpLook"), tr("Look"));
    schemeCombo = new QComboBox;
    schemeCombo->setObjectName(QStringLiteral("cbbColorScheme"));
    schemeCombo->addItem(tr("as the desktop"), SchemeChoiceName(TSchemeChoice::System));
    schemeCombo->addItem(tr("light"), SchemeChoiceName(TSchemeChoice::Light));
    schemeCombo->addItem(tr("dark"), SchemeChoiceName(TSchemeChoice::Dark));
    schemeCombo->setToolTip(
        tr("[General] ColorScheme: the desktop's colour scheme, or always light or dark"));
    look->addRow(tr("Colours :"), schemeCombo);
    column->addStretch(1);

    const auto changedByUser = [this] {
        if (!filling)
            emit changed();
    };
    for (QSpinBox* spin : {pageTimeoutSpin, readTimeoutSpin, cacheHoursSpin, briefDepthSpin, maxTermsSpin})
        connect(spin, &QSpinBox::valueChanged, this, changedByUser);
    connect(minShareSpin, &QDoubleSpinBox::valueChanged, this, changedByUser);
    connect(excludeEdit, &QLineEdit::textEdited, this, changedByUser);
    for (QComboBox* combo : {csvEncodingCombo, schemeCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, changedByUser);
}

void TMoreSettings::Load() {
    filling = true;
    pageTimeoutSpin->setValue(PageTimeoutSeconds());
    readTimeoutSpin->setMaximum(pageTimeoutSpin->value());
    readTimeoutSpin->setValue(ReadTimeoutSeconds());
    cacheHoursSpin->setValue(qMax(0, ReadSetting(SettingsKeys::CacheHours)));
    csvEncodingCombo->setCurrentIndex(CsvEncodingSetting() == TCsvEncoding::Utf8 ? 1 : 0);
    const TBriefSettings brief = BriefSettingsFromConfig(nullptr);
    briefDepthSpin->setValue(brief.depth);
    excludeEdit->setText(ReadSetting(SettingsKeys::BriefExcludeDomains));
    const TTermsSettings terms = TermsSettingsFromConfig(nullptr);
    minShareSpin->setValue(terms.minShare);
    maxTermsSpin->setValue(terms.maxTerms);
    schemeCombo->setCurrentIndex(schemeCombo->findData(SchemeChoiceName(SchemeChoiceSetting())));
    filling = false;
    Remember();
}

QString TMoreSettings::Shown(int field) const {
    switch (field) {
    case PageTimeoutField:
        return pageTimeoutSpin->text();
    case ReadTimeoutField:
        return readTimeoutSpin->text();
    case CacheHoursField:
        return cacheHoursSpin->text();
    case CsvEncodingField:
        return csvEncodingCombo->currentText();
    case BriefDepthField:
        return briefDepthSpin->text();
    case ExcludeField:
        return excludeEdit->text();
    case MinShareField:
        return minShareSpin->text();
    case MaxTermsField:
        return maxTermsSpin->text();
    case SchemeField:
        return schemeCombo->currentData().toString();
    default:
        break;
    }
    return QString();
}

void TMoreSettings::Remember() {
    loaded.clear();
    for (int field = 0; field < FieldCount; ++field)
        loaded.append(Shown(field));
}

void TMoreSettings::Save() {
    const auto edited = [this](int field) { return Shown(field) != loaded.value(field); };
    schemeSaved = false;
    if (edited(PageTimeoutField))
        WriteSetting(SettingsKeys::PageTimeout, pageTimeoutSpin->value());
    if (edited(ReadTimeoutField))
        WriteSetting(SettingsKeys::ReadTimeout, readTimeoutSpin->value());
    if (edited(CacheHoursField))
        WriteSetting(SettingsKeys::CacheHours, cacheHoursSpin->value());
    if (edited(CsvEncodingField))
        WriteSetting(SettingsKeys::CsvEncoding, csvEncodingCombo->currentText());
    if (edited(BriefDepthField))
        WriteSetting(SettingsKeys::BriefDepth, QString::number(briefDepthSpin->value()));
    if (edited(ExcludeField))
        WriteSetting(SettingsKeys::BriefExcludeDomains, excludeEdit->text().trimmed());
    if (edited(MinShareField))
        WriteSetting(SettingsKeys::TermsMinShare, QString::number(minShareSpin->value(), 'f', 2));
    if (edited(MaxTermsField))
        WriteSetting(SettingsKeys::TermsMaxTerms, QString::number(maxTermsSpin->value()));
    if (edited(SchemeField)) {
        WriteSetting(SettingsKeys::ColorScheme, schemeCombo->currentData().toString());
        schemeSaved = true;
    }
    Remember();
}
