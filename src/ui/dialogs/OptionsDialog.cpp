#include "ui/dialogs/OptionsDialog.h"

#include "ui/look/DataModule.h"

#include "collect/YandexParser.h"
#include "platform/files/IniFile.h"
#include "settings/LanguageSetting.h"
#include "settings/QuerySettings.h"
#include "settings/TOptions.h"
#include "ui/dialogs/ClusterSettingsBox.h"
#include "ui/dialogs/MoreSettings.h"
#include "ui/dialogs/SitesSettingsBox.h"
#include "ui/dialogs/SourceFields.h"
#include "ui/look/ColorScheme.h"
#include "ui/look/TickTrackBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// The first region of a Yandex region list ("213|2"), 0 for none.
qint32 FirstRegionCode(const QString& list) {
    const QStringList regions = SplitRegionList(list);
    return regions.isEmpty() ? 0 : regions.first().toInt();
}

constexpr int kClientWidth = 330;
// The second column (TMoreSettings) beside the first.
constexpr int kMoreWidth = 300;
// The general and engine settings take the height they had when the dialog held nothing else
// (319 pixels with the buttons), so every one keeps its place; the result sources come below.
constexpr int kSettingsHeight = 319 - 6 - 8 - 3 * 4 - 25 + 2 * 4;
// The [Clusters] group adds its own height below the result sources.
constexpr int kClustersHeight = 104;
// The language's row above the buttons.
constexpr int kLanguageHeight = 28;
constexpr int kClientHeight = 319 + 232 + kClustersHeight + kLanguageHeight + 4;

QLabel* AddRow(QGridLayout* grid, const QString& caption, QWidget* control) {
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(control, row, 1);
    return label;
}

QSpinBox* NewSpinEdit(const QString& name, int minimum) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(minimum, std::numeric_limits<int>::max());
    // Every keystroke counts as a change, as the list and the track bar do.
    spin->setKeyboardTracking(true);
    return spin;
}

QComboBox* NewFixedList(const QString& name, const QStringList& items) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setEditable(false);
    // A stored value that is none of the items is shown through the placeholder text; it
    // must read as a value, not as a greyed hint.
    QPalette p = combo->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::PlaceholderText, p.color(group, QPalette::ButtonText));
    combo->setPalette(p);
    return combo;
}

// A list whose items are offered but any text can be typed (a domain, or a host with a port).
QComboBox* NewOpenList(const QString& name, const QStringList& items) {
    QComboBox* combo = NewFixedList(name, items);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Selects the item equal to `text`; a text that is no item stays shown as it is (and is
// what ShownText gives back) until the user picks an item or types another.
void ShowText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (combo->isEditable()) {
        combo->setCurrentIndex(index);
        combo->setEditText(text);
        return;
    }
    combo->setPlaceholderText(index < 0 ? text : QString());
    combo->setCurrentIndex(index);
}

} // namespace

TOptionsForm::TOptionsForm(QWidget* owner, TOptions& options, TParser& google, TYParser& yandex,
                           ThreadPool& pool)
    : QDialog(owner), options(options), google(google), googleSources(dynamic_cast<TEngineParser*>(&google)),
      yandex(yandex), pool(pool) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(tr("Options"));
    // A fixed single border with a caption only: no close box, no system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(TDMMain::DesignFont(QStringLiteral("Tahoma"), 8));
    setMinimumWidth(kClientWidth + kMoreWidth + 8);
    resize(kClientWidth + kMoreWidth + 8, kClientHeight);
    BuildControls();
    FormCreate();
}

const QStringList& TOptionsForm::ResultCounts() {
    static const QStringList items{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                                   QStringLiteral("50")};
    return items;
}

const QStringList& TOptionsForm::GoogleDomains() {
    // Russia, international, Ukraine, Belarus, Kazakhstan, Moldova, Poland.
    static const QStringList items{QStringLiteral("google.ru"),     QStringLiteral("google.com"),
                                   QStringLiteral("google.com.ua"), QStringLiteral("google.by"),
                                   QStringLiteral("google.kz"),     QStringLiteral("google.md"),
                                   QStringLiteral("google.pl")};
    return items;
}

const QStringList& TOptionsForm::YandexDomains() {
    // Russia, Belarus, Ukraine, international.
    static const QStringList items{QStringLiteral("yandex.ru"), QStringLiteral("yandex.by"),
                                   QStringLiteral("yandex.ua"), QStringLiteral("yandex.com")};
    return items;
}

QString TOptionsForm::ShownText(const QComboBox* combo) {
    if (combo->isEditable())
        return combo->currentText().trimmed();
    return combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText();
}

void TOptionsForm::BuildControls() {
    auto* grpGeneral = new QGroupBox(tr("General"));
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    threadCountBar = new TTickTrackBar;
    threadCountBar->setObjectName(QStringLiteral("cxtrckbrThreadCount"));
    threadCountBar->SetRange(3, 30);
    threadCountBar->SetTickInterval(2);
    // The README's range: 0 (no pause) to MaxFreqRequests.
    freqSpin = NewSpinEdit(QStringLiteral("cxspndtFreq"), 0);
    freqSpin->setMaximum(TOptions::MaxFreqRequests);
    resultsCombo = NewFixedList(QStringLiteral("cbbResults"), ResultCounts());
    auto* general = new QGridLayout(grpGeneral);
    general->setColumnStretch(1, 1);
    // The track bar takes the group's whole width, so every tick value has room under it; the
    // caption shows the number it is set to.
    threadCountLabel = new QLabel;
    threadCountLabel->setObjectName(QStringLiteral("lblThreadCount"));
    threadCountLabel->setBuddy(threadCountBar->Slider());
    connect(threadCountBar, &TTickTrackBar::PositionChanged, this,
            [this] { threadCountLabel->setText(tr("Thread Count : %1").arg(threadCountBar->Position())); });
    general->addWidget(threadCountLabel, 0, 0, 1, 2);
    general->addWidget(threadCountBar, 1, 0, 1, 2);
    // The setting is the pause between two phrases, in seconds.
    freqSpin->setSuffix(tr(" s"));
    freqSpin->setToolTip(tr("[General] FreqRequests: the pause between two phrases, in seconds"));
    AddRow(general, tr("Pause between phrases :"), freqSpin);
    AddRow(general, tr("Number of results :"), resultsCombo);

    auto* grpGoogle = new QGroupBox(tr("Google"));
    grpGoogle->setObjectName(QStringLiteral("grpGoogle"));
    googleDomainCombo = NewOpenList(QStringLiteral("edtGDomain"), GoogleDomains());
    auto* googleGrid = new QGridLayout(grpGoogle);
    googleGrid->setColumnStretch(1, 1);
    AddRow(googleGrid, tr("Domain :"), googleDomainCombo);

    auto* grpYandex = new QGroupBox(tr("Yandex"));
    grpYandex->setObjectName(QStringLiteral("grpYandex"));
    yandexDomainCombo = NewOpenList(QStringLiteral("edtYDomain"), YandexDomains());
    // Region 0 asks Yandex for no region at all, so it is offered too.
    regionSpin = NewSpinEdit(QStringLiteral("cxspndtYRegion"), 0);
    auto* yandexGrid = new QGridLayout(grpYandex);
    yandexGrid->setColumnStretch(1, 1);
    AddRow(yandexGrid, tr("Domain :"), yandexDomainCombo);
    AddRow(yandexGrid, tr("Region :"), regionSpin);

    // One tab per engine with its source and the fields the source needs.
    auto* grpSource = new QGroupBox(tr("Result source"));
    grpSource->setObjectName(QStringLiteral("grpSource"));
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabSources"));
    if (googleSources) {
        googleSourceFields = new TSourceFields(false, QStringLiteral("G"));
        googleSourceFields->setObjectName(QStringLiteral("srcGoogle"));
        tabs->addTab(googleSourceFields, tr("Google"));
    }
    yandexSourceFields = new TSourceFields(true, QStringLiteral("Y"));
    yandexSourceFields->setObjectName(QStringLiteral("srcYandex"));
    tabs->addTab(yandexSourceFields, tr("Yandex"));
    auto* sourceBox = new QVBoxLayout(grpSource);
    sourceBox->setContentsMargins(6, 4, 6, 6);
    sourceBox->addWidget(tabs);

    // The three groups share one label column width, so their controls line up.
    const int labelWidth = fontMetrics().horizontalAdvance(tr("Pause between phrases :")) + 8;
    for (QGridLayout* grid : {general, googleGrid, yandexGrid}) {
        grid->setColumnMinimumWidth(0, labelWidth);
        // Tight enough that the three groups fit the dialog's fixed height.
        grid->setContentsMargins(8, 4, 8, 6);
        grid->setVerticalSpacing(4);
    }

    // The language, chosen here and put in force at the next start: the window's texts are made
    // once, as it opens.
    auto* languagePanel = new QWidget;
    languagePanel->setObjectName(QStringLiteral("pnlLanguage"));
    languageCombo = new QComboBox;
    languageCombo->setObjectName(QStringLiteral("cbbLanguage"));
    languageCombo->addItem(tr("System language"), QStringLiteral("system"));
    languageCombo->addItem(tr("Russian"), QStringLiteral("ru"));
    languageCombo->addItem(tr("English"), QStringLiteral("en"));
    auto* languageLabel = new QLabel(tr("Language :"));
    languageLabel->setBuddy(languageCombo);
    auto* languageNote = new QLabel(tr("applies at the next start"));
    languageNote->setObjectName(QStringLiteral("lblLanguageNote"));
    languageNote->setEnabled(false);
    auto* languageRow = new QHBoxLayout(languagePanel);
    languageRow->setContentsMargins(0, 0, 0, 0);
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(languageCombo, 1);
    languageRow->addWidget(languageNote);

    auto* buttonPanel = new QWidget;
    buttonPanel->setObjectName(QStringLiteral("pnlButton"));
    saveButton = new QPushButton(tr("Save"));
    saveButton->setObjectName(QStringLiteral("btnSave"));
    closeButton = new QPushButton(tr("Close"));
    closeButton->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout(buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    for (QPushButton* b : {saveButton, closeButton}) {
        b->setFixedSize(75, 25);
        // Enter has no meaning of its own here: neither button is a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 6, 8, 8);
    columns->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    columns->addLayout(column);
    moreSettings = new TMoreSettings;
    moreSettings->setFixedWidth(kMoreWidth);
    auto* moreColumn = new QVBoxLayout;
    moreColumn->addWidget(moreSettings, 1);
    sitesBox = new TSitesSettingsBox;
    sitesBox->setFixedWidth(kMoreWidth);
    moreColumn->addWidget(sitesBox);
    moreColumn->addWidget(buttonPanel);
    columns->addLayout(moreColumn);
    auto* settingsPanel = new QWidget;
    settingsPanel->setObjectName(QStringLiteral("pnlSettings"));
    settingsPanel->setFixedHeight(kSettingsHeight);
    auto* settings = new QVBoxLayout(settingsPanel);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setSpacing(4);
    settings->addWidget(grpGeneral);
    settings->addWidget(grpGoogle);
    settings->addWidget(grpYandex);
    column->addWidget(settingsPanel);
    column->addWidget(grpSource, 1);
    clusterBox = new TClusterSettingsBox;
    clusterBox->setFixedHeight(kClustersHeight);
    column->addWidget(clusterBox);
    column->addWidget(languagePanel);
    // Never smaller than its contents: the fullest source (yandex-cloud) grows the dialog rather
    // than pushing the result source over the Yandex box.
    columns->setSizeConstraint(QLayout::SetMinimumSize);

    connect(threadCountBar, &TTickTrackBar::PositionChanged, this, &TOptionsForm::EnableSave);
    for (QSpinBox* spin : {freqSpin, regionSpin})
        connect(spin, &QSpinBox::valueChanged, this, &TOptionsForm::EnableSave);
    for (QComboBox* combo : {resultsCombo, googleDomainCombo, yandexDomainCombo, languageCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, &TOptionsForm::EnableSave);
    // A typed domain is a change as a picked one is.
    for (QComboBox* combo : {googleDomainCombo, yandexDomainCombo})
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, &TOptionsForm::EnableSave);
    connect(moreSettings, &TMoreSettings::changed, this, &TOptionsForm::EnableSave);
    for (TSourceFields* fields : {googleSourceFields, yandexSourceFields})
        if (fields)
            connect(fields, &TSourceFields::Changed, this, &TOptionsForm::EnableSave);
    connect(clusterBox, &TClusterSettingsBox::changed, this, &TOptionsForm::EnableSave);
    connect(sitesBox, &TSitesSettingsBox::changed, this, &TOptionsForm::EnableSave);
    connect(saveButton, &QPushButton::clicked, this, &TOptionsForm::btnSaveClick);
    connect(closeButton, &QPushButton::clicked, this, &TOptionsForm::btnCloseClick);

    // Key preview: the dialog sees every key before the focused control does.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TOptionsForm::FormCreate() {
    ShowText(googleDomainCombo, google.Domain());
    ShowText(yandexDomainCombo, yandex.Domain());
    // The spin box shows the list's first region; an unchanged box keeps the whole list.
    regionSpin->setValue(FirstRegionCode(yandex.RegionList()));
    threadCountBar->SetPosition(options.ThreadCount());
    freqSpin->setValue(options.FreqRequests());
    threadCountLoaded = {options.ThreadCount(), threadCountBar->Position()};
    freqLoaded = {options.FreqRequests(), freqSpin->value()};
    regionLoaded = {FirstRegionCode(yandex.RegionList()), regionSpin->value()};
    ShowText(resultsCombo, QString::number(options.NumResults()));
    if (googleSourceFields)
        googleSourceFields->SetParams(googleSources->SourceParams());
    yandexSourceFields->SetParams(yandex.SourceParams());
    clusterBox->Load();
    sitesBox->Load();
    sitesBox->SetResultsOnly(!options.FetchPages());
    languageCombo->setCurrentIndex(languageCombo->findData(LanguageChoice()));
    moreSettings->Load();
    threadCountLabel->setText(tr("Thread Count : %1").arg(threadCountBar->Position()));
    // Filling the controls ran the change handler; nothing has been changed yet.
    saveButton->setEnabled(false);
}

void TOptionsForm::EnableSave() {
    // The controls hold their edited values themselves; only Save copies them out.
    saveButton->setEnabled(true);
}

void TOptionsForm::btnSaveClick() {
    try {
        options.SetThreadCount(threadCountLoaded.Kept(threadCountBar->Position()));
        options.SetFreqRequests(freqLoaded.Kept(freqSpin->value()));
        // Only a number reaches the conversion; anything else keeps the value in force.
        bool isNumber = false;
        const qint32 numResults = ShownText(resultsCombo).toInt(&isNumber);
        if (isNumber)
            options.SetNumResults(numResults);
        options.SetFetchPages(!sitesBox->ResultsOnly());
        options.SaveParam();
        ApplyThreadCount(pool, options.ThreadCount());

        google.SetDomain(ShownText(googleDomainCombo));
        if (googleSourceFields)
            googleSources->SetSourceParams(googleSourceFields->Params());
        google.SaveParam();

        yandex.SetDomain(ShownText(yandexDomainCombo));
        if (regionSpin->value() != regionLoaded.shown)
            yandex.SetRegionList(QString::number(regionSpin->value()));
        yandex.SetSourceParams(yandexSourceFields->Params());
        yandex.SaveParam();

        clusterBox->Save();
        sitesBox->Save();
        if (const QString language = languageCombo->currentData().toString(); language != LanguageChoice())
            SaveLanguageChoice(language);
        moreSettings->Save();
        // A new choice of colours is worn at once.
        if (moreSettings->SchemeSaved() && TLook::Current())
            TLook::Current()->Apply(SchemeChoiceSetting());

        // Saved secrets are not left on show.
        for (TSourceFields* fields : {googleSourceFields, yandexSourceFields})
            if (fields)
                fields->HideSecrets();

        // What was saved is what the file holds now.
        threadCountLoaded = {options.ThreadCount(), threadCountBar->Position()};
        freqLoaded = {options.FreqRequests(), freqSpin->value()};
        regionLoaded = {FirstRegionCode(yandex.RegionList()), regionSpin->value()};
        saveButton->setEnabled(false);
    } catch (const EIniWriteError& error) {
        // Save stops at the failing key and stays enabled, so the user can try again.
        // The reason goes beneath: the system's words, or why the file is left as it is.
        QMessageBox box(QMessageBox::Critical, QStringLiteral(PK_PRODUCT_NAME), error.Message(),
                        QMessageBox::Ok, this);
        box.setInformativeText(error.Reason());
        box.exec();
    }
}

bool TOptionsForm::Edited() const {
    return saveButton->isEnabled();
}

void TOptionsForm::btnCloseClick() {
    // Typed settings are not dropped unasked.
    if (Edited()) {
        QMessageBox question(QMessageBox::Question, windowTitle(), tr("Save the changes?"),
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        question.setObjectName(QStringLiteral("msgSaveChanges"));
        question.setDefaultButton(QMessageBox::Save);
        const int answer = question.exec();
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Save) {
            btnSaveClick();
            // A save that failed keeps the dialog open, with Save enabled.
            if (Edited())
                return;
        } else {
            // Discarded: nothing is left to save.
            saveButton->setEnabled(false);
        }
    }
    reject();
}

bool TOptionsForm::FormKeyDown(const QKeyEvent& key) {
    if (key.key() != Qt::Key_Escape)
        return false;
    closeButton->click();
    return true;
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (FormKeyDown(*static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionsForm::keyPressEvent(QKeyEvent* event) {
    if (FormKeyDown(*event))
        return;
    // Not QDialog's handling: Enter has no meaning of its own in this dialog.
    QWidget::keyPressEvent(event);
}
