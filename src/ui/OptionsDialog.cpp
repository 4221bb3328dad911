#include "ui/OptionsDialog.h"

#include "ui/DataModule.h"

#include "collect/YandexParser.h"
#include "platform/IniFile.h"
#include "settings/TOptions.h"
#include "ui/TickTrackBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int kClientWidth = 330;
constexpr int kClientHeight = 319;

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

// Selects the item equal to `text`; a text that is no item stays shown as it is (and is
// what ShownText gives back) until the user picks an item.
void ShowText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setPlaceholderText(index < 0 ? text : QString());
    combo->setCurrentIndex(index);
}

} // namespace

TOptionsForm::TOptionsForm(QWidget* owner, TOptions& options, TParser& google, TYParser& yandex,
                           ThreadPool& pool)
    : QDialog(owner), options(options), google(google), yandex(yandex), pool(pool) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    // A fixed single border with a caption only: no close box, no system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(TDMMain::DesignFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(kClientWidth, kClientHeight);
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
    return combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText();
}

void TOptionsForm::BuildControls() {
    auto* grpGeneral = new QGroupBox(QStringLiteral("General"));
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    cxtrckbrThreadCount = new TTickTrackBar;
    cxtrckbrThreadCount->setObjectName(QStringLiteral("cxtrckbrThreadCount"));
    cxtrckbrThreadCount->SetRange(3, 30);
    cxtrckbrThreadCount->SetTickInterval(2);
    cxspndtFreq = NewSpinEdit(QStringLiteral("cxspndtFreq"), 2);
    cxspndtFreq->setMaximum(TOptions::MaxFreqRequests);
    cbbResults = NewFixedList(QStringLiteral("cbbResults"), ResultCounts());
    auto* general = new QGridLayout(grpGeneral);
    general->setColumnStretch(1, 1);
    // The track bar takes the group's whole width, so every tick value has room under it.
    auto* threadCountLabel = new QLabel(QStringLiteral("Thread Count :"));
    threadCountLabel->setBuddy(cxtrckbrThreadCount->Slider());
    general->addWidget(threadCountLabel, 0, 0, 1, 2);
    general->addWidget(cxtrckbrThreadCount, 1, 0, 1, 2);
    AddRow(general, QStringLiteral("Frequency of requests :"), cxspndtFreq);
    AddRow(general, QStringLiteral("Number of results :"), cbbResults);

    auto* grpGoogle = new QGroupBox(QStringLiteral("Google"));
    grpGoogle->setObjectName(QStringLiteral("grpGoogle"));
    edtGDomain = NewFixedList(QStringLiteral("edtGDomain"), GoogleDomains());
    auto* googleGrid = new QGridLayout(grpGoogle);
    googleGrid->setColumnStretch(1, 1);
    AddRow(googleGrid, QStringLiteral("Domain :"), edtGDomain);

    auto* grpYandex = new QGroupBox(QStringLiteral("Yandex"));
    grpYandex->setObjectName(QStringLiteral("grpYandex"));
    edtYDomain = NewFixedList(QStringLiteral("edtYDomain"), YandexDomains());
    cxspndtYRegion = NewSpinEdit(QStringLiteral("cxspndtYRegion"), 1);
    auto* yandexGrid = new QGridLayout(grpYandex);
    yandexGrid->setColumnStretch(1, 1);
    AddRow(yandexGrid, QStringLiteral("Domain :"), edtYDomain);
    AddRow(yandexGrid, QStringLiteral("Region :"), cxspndtYRegion);

    // The three groups share one label column width, so their controls line up.
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("Frequency of requests :")) + 8;
    for (QGridLayout* grid : {general, googleGrid, yandexGrid}) {
        grid->setColumnMinimumWidth(0, labelWidth);
        // Tight enough that the three groups fit the dialog's fixed height.
        grid->setContentsMargins(8, 4, 8, 6);
        grid->setVerticalSpacing(4);
    }

    auto* pnlButton = new QWidget;
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    btnSave = new QPushButton(QStringLiteral("Save"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout(pnlButton);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    for (QPushButton* b : {btnSave, btnClose}) {
        b->setFixedSize(75, 25);
        // Enter has no meaning of its own here: neither button is a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(4);
    column->addWidget(grpGeneral);
    column->addWidget(grpGoogle);
    column->addWidget(grpYandex);
    column->addStretch(1);
    column->addWidget(pnlButton);

    connect(cxtrckbrThreadCount, &TTickTrackBar::PositionChanged, this,
            &TOptionsForm::edtGDomainPropertiesChange);
    for (QSpinBox* spin : {cxspndtFreq, cxspndtYRegion})
        connect(spin, &QSpinBox::valueChanged, this, &TOptionsForm::edtGDomainPropertiesChange);
    for (QComboBox* combo : {cbbResults, edtGDomain, edtYDomain})
        connect(combo, &QComboBox::currentIndexChanged, this, &TOptionsForm::edtGDomainPropertiesChange);
    connect(btnSave, &QPushButton::clicked, this, &TOptionsForm::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &TOptionsForm::btnCloseClick);

    // Key preview: the dialog sees every key before the focused control does.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TOptionsForm::FormCreate() {
    ShowText(edtGDomain, google.Domain());
    ShowText(edtYDomain, yandex.Domain());
    cxspndtYRegion->setValue(yandex.RegCode());
    cxtrckbrThreadCount->SetPosition(options.ThreadCount());
    cxspndtFreq->setValue(options.FreqRequests());
    ShowText(cbbResults, QString::number(options.NumResults()));
    // Filling the controls ran the change handler; nothing has been changed yet.
    btnSave->setEnabled(false);
}

void TOptionsForm::edtGDomainPropertiesChange() {
    // The controls hold their edited values themselves; only Save copies them out.
    btnSave->setEnabled(true);
}

void TOptionsForm::btnSaveClick() {
    try {
        options.SetThreadCount(cxtrckbrThreadCount->Position());
        options.SetFreqRequests(cxspndtFreq->value());
        // Only a number reaches the conversion; anything else keeps the value in force.
        bool isNumber = false;
        const qint32 numResults = ShownText(cbbResults).toInt(&isNumber);
        if (isNumber)
            options.SetNumResults(numResults);
        options.SaveParam();
        ApplyThreadCount(pool, options.ThreadCount());

        google.SetDomain(ShownText(edtGDomain));
        google.SaveParam();

        yandex.SetDomain(ShownText(edtYDomain));
        yandex.SetRegCode(cxspndtYRegion->value());
        yandex.SaveParam();

        btnSave->setEnabled(false);
    } catch (const EIniWriteError& error) {
        // Save stops at the failing key and stays enabled, so the user can try again.
        QMessageBox::critical(this, QStringLiteral(PK_PRODUCT_NAME), error.Message());
    }
}

void TOptionsForm::btnCloseClick() {
    reject();
}

bool TOptionsForm::FormKeyDown(const QKeyEvent& key) {
    if (key.key() != Qt::Key_Escape)
        return false;
    btnClose->click();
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
