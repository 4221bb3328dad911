#include "ui/dialogs/AboutWindow.h"

#include "ui/look/DataModule.h"
#include "ui/look/MarkColours.h"

#include <cmath>

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <optional>

namespace {

constexpr int kClientWidth = 302;
constexpr int kClientHeight = 190;
constexpr int kBevelLeft = 7;
constexpr int kBevelWidth = 288;
constexpr int kFadeLength = 125;

// Colours are noted as 0x00BBGGRR values, red in the lowest byte.
QColor FromColorRef(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
const QColor kTitleColor = FromColorRef(0x00996634);

QFont PixelFont(const QString& family, int pixels, bool bold) {
    QFont font(TDMMain::FontFamily(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A label sized to its text in `font` (the window's font when none is given).
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, QPoint at,
                 const std::optional<QFont>& font = std::nullopt) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAutoFillBackground(true);
    if (font)
        label->setFont(*font);
    label->move(at);
    label->adjustSize();
    return label;
}

void SetTextColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

const QUrl kHomePage(QStringLiteral(PK_HOMEPAGE_URL));
const QUrl kMessagePage(QStringLiteral(PK_MESSAGE_URL));

} // namespace

TAboutForm::TAboutForm(QWidget* owner, const QString& programPath) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("О программе"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(TDMMain::DesignFont(QStringLiteral("MS Sans Serif"), 8));
    // The program's palette, light or dark, as every window has it.
    setAutoFillBackground(true);

    background = new QLabel(this);
    background->setObjectName(QStringLiteral("Image1"));
    background->setGeometry(0, 0, kClientWidth, kClientHeight);
    background->setMouseTracking(true);

    productLabel = NewLabel(this, QStringLiteral("Label1"), QStringLiteral("Pellova Kwendari"), {7, 13},
                            PixelFont(QStringLiteral("Arial"), 16, true));
    versionLabel = NewLabel(this, QStringLiteral("Label3"), QString(), {7, 46},
                            PixelFont(QStringLiteral("MS Sans Serif"), 12, true));
    authorLabel = NewLabel(this, QStringLiteral("Label4"), tr("Author: Pellova team"), {157, 46});
    // Right-aligned: its right edge lines up with the rule's bevel.
    authorLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    authorLabel->setGeometry(157, 46, kBevelLeft + kBevelWidth - 157, authorLabel->height());
    webLink = NewLabel(this, QStringLiteral("Label5"), tr("Web: %1").arg(kHomePage.host()), {13, 71},
                       PixelFont(QStringLiteral("MS Sans Serif"), 12, false));
    mailLink = NewLabel(this, QStringLiteral("Label6"), tr("E-mail: написать сообщение..."), {13, 84});
    for (QLabel* link : {webLink, mailLink}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }
    descriptionLabel = NewLabel(this, QStringLiteral("Label7"), QString(), {kBevelLeft, 122});
    descriptionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    descriptionLabel->setFixedSize(kBevelWidth, 32);
    copyrightLabel = NewLabel(this, QStringLiteral("Label8"), tr("Copyright © Pellova Kwendari."), {7, 161});
    rightsLabel = NewLabel(this, QStringLiteral("Label9"), tr("All rights reserved."), {7, 174});

    okButton = new QLabel(this);
    okButton->setObjectName(QStringLiteral("Panel2"));
    okButton->setGeometry(225, 161, 71, 22);
    okButton->setFrameStyle(QFrame::Panel | QFrame::Raised);
    okButton->setLineWidth(1);
    okButton->setAlignment(Qt::AlignCenter);
    okButton->setAutoFillBackground(true);
    okButton->setBackgroundRole(QPalette::Button);
    okButton->setForegroundRole(QPalette::ButtonText);
    okButton->installEventFilter(this);

    background->installEventFilter(this);
    FormCreate(programPath);
}

QString TAboutForm::Description() {
    // Line feed first, then carriage return: the order the text has always had.
    return tr("Программа для анализа сайтов из ТОП-10") + QLatin1String("\n\r") +
           tr("выдачи Яндекс и Google.");
}

int TAboutForm::Fade(int j) {
    // 2.05 * j in double precision, rounded to the nearest whole number with ties to even:
    // the same greys as the rule has always had (j = 10 gives 20, j = 70 gives 144).
    return static_cast<int>(std::nearbyint(2.05 * j));
}

QColor TAboutForm::TitleColor() const {
    return ReadableTextColour(kTitleColor, palette());
}

void TAboutForm::FormCreate(const QString& programPath) {
    // Qt paints every widget through a back buffer, so the window never flickers.
    picture = QImage(size(), QImage::Format_RGB32);
    picture.fill(palette().color(QPalette::Window));
    SetTextColor(productLabel, TitleColor());
    SetTextColor(versionLabel, TitleColor());
    versionLabel->setText(tr("Version: %1").arg(FileVersion(programPath)));
    versionLabel->adjustSize();
    DrawRule();
    background->setPixmap(QPixmap::fromImage(picture));
}

void TAboutForm::DrawRule() {
    const int w = background->width();
    // The text's colour fading into the window's at both ends: black into white in a light
    // window, as it has always been.
    const QColor line = palette().color(QPalette::WindowText);
    const QColor window = palette().color(QPalette::Window);
    QPainter painter(&picture);
    painter.setPen(line);
    if (w - 150 > 150)
        painter.drawLine(150, RuleY, w - 150 - 1, RuleY);
    painter.end();
    const auto mix = [](int from, int to, int fade) { return from + (to - from) * fade / 255; };
    for (int j = 0; j < kFadeLength; ++j) {
        const int f = Fade(j);
        const QRgb shade = qRgb(mix(line.red(), window.red(), f), mix(line.green(), window.green(), f),
                                mix(line.blue(), window.blue(), f));
        for (const int x : {150 - j, w - 150 + j})
            if (x >= 0 && x < picture.width())
                picture.setPixel(x, RuleY, shade);
    }
}

void TAboutForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TAboutForm::FormShow() {
    descriptionLabel->setText(Description());
    okButton->setText(tr("OK"));
}

void TAboutForm::Highlight(QLabel* link, bool on) {
    QFont font = link->font();
    font.setBold(on);
    link->setFont(font);
    SetTextColor(link, on ? TitleColor() : palette().color(QPalette::WindowText));
    link->adjustSize();
}

void TAboutForm::Label5MouseMove() {
    Highlight(webLink, true);
    Highlight(mailLink, false);
}

void TAboutForm::Label6MouseMove() {
    Highlight(mailLink, true);
    Highlight(webLink, false);
}

void TAboutForm::Image1MouseMove() {
    Highlight(webLink, false);
    Highlight(mailLink, false);
}

void TAboutForm::Label5Click() {
    // The desktop's handler opens it on its own; nothing waits for it and a failure is
    // not reported.
    QDesktopServices::openUrl(kHomePage);
    Image1MouseMove();
}

void TAboutForm::Label6Click() {
    QDesktopServices::openUrl(kMessagePage);
    Image1MouseMove();
}

void TAboutForm::Panel2Click() {
    close();
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == webLink)
            Label5MouseMove();
        else if (watched == mailLink)
            Label6MouseMove();
        else if (watched == background)
            Image1MouseMove();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // A click is a press and release of the left button over the same control.
        if (mouse->button() == Qt::LeftButton && widget &&
            widget->rect().contains(mouse->position().toPoint())) {
            if (watched == webLink)
                Label5Click();
            else if (watched == mailLink)
                Label6Click();
            else if (watched == okButton)
                Panel2Click();
        }
    }
    return QDialog::eventFilter(watched, event);
}
