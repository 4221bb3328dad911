#include "ui/about.h"

#include "app/uDMMain.h"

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
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(TDMMain::DesignFont(QStringLiteral("MS Sans Serif"), 8));
    // Its own white look, whatever the program's dark palette says.
    QPalette p = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, Qt::white);
        p.setColor(group, QPalette::WindowText, Qt::black);
    }
    setPalette(p);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight);
    Image1->setMouseTracking(true);

    Label1 = NewLabel(this, QStringLiteral("Label1"), QStringLiteral("Pellova Kwendari"), {7, 13},
                      PixelFont(QStringLiteral("Arial"), 16, true));
    Label3 = NewLabel(this, QStringLiteral("Label3"), QString(), {7, 46},
                      PixelFont(QStringLiteral("MS Sans Serif"), 12, true));
    Label4 = NewLabel(this, QStringLiteral("Label4"), QStringLiteral("Author: Pellova team"), {157, 46});
    // Right-aligned: its right edge lines up with the rule's bevel.
    Label4->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label4->setGeometry(157, 46, kBevelLeft + kBevelWidth - 157, Label4->height());
    Label5 = NewLabel(this, QStringLiteral("Label5"), QStringLiteral("Web: ") + kHomePage.host(), {13, 71},
                      PixelFont(QStringLiteral("MS Sans Serif"), 12, false));
    Label6 =
        NewLabel(this, QStringLiteral("Label6"), QStringLiteral("E-mail: написать сообщение..."), {13, 84});
    for (QLabel* link : {Label5, Label6}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }
    Label7 = NewLabel(this, QStringLiteral("Label7"), QString(), {kBevelLeft, 122});
    Label7->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label7->setFixedSize(kBevelWidth, 32);
    Label8 =
        NewLabel(this, QStringLiteral("Label8"), QStringLiteral("Copyright © Pellova Kwendari."), {7, 161});
    Label9 = NewLabel(this, QStringLiteral("Label9"), QStringLiteral("All rights reserved."), {7, 174});

    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(225, 161, 71, 22);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(1);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setAutoFillBackground(true);
    QPalette panel = Panel2->palette();
    panel.setColor(QPalette::Window, QColor(240, 240, 240));
    Panel2->setPalette(panel);
    Panel2->installEventFilter(this);

    Image1->installEventFilter(this);
    FormCreate(programPath);
}

QString TAboutForm::Description() {
    // Line feed first, then carriage return: the order the text has always had.
    return QStringLiteral("Программа для анализа сайтов из ТОП-10") + QLatin1String("\n\r") +
           QStringLiteral("выдачи Яндекс и Google.");
}

int TAboutForm::Fade(int j) {
    // 2.05 * j in double precision, rounded to the nearest whole number with ties to even:
    // the same greys as the rule has always had (j = 10 gives 20, j = 70 gives 144).
    return static_cast<int>(std::nearbyint(2.05 * j));
}

void TAboutForm::FormCreate(const QString& programPath) {
    // Qt paints every widget through a back buffer, so the window never flickers.
    picture = QImage(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    SetTextColor(Label1, kTitleColor);
    SetTextColor(Label3, kTitleColor);
    Label3->setText(QStringLiteral("Version: ") + FileVersion(programPath));
    Label3->adjustSize();
    DrawRule();
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TAboutForm::DrawRule() {
    const int w = Image1->width();
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    if (w - 150 > 150)
        painter.drawLine(150, RuleY, w - 150 - 1, RuleY);
    painter.end();
    for (int j = 0; j < kFadeLength; ++j) {
        const QRgb grey = qRgb(Fade(j), Fade(j), Fade(j));
        for (const int x : {150 - j, w - 150 + j})
            if (x >= 0 && x < picture.width())
                picture.setPixel(x, RuleY, grey);
    }
}

void TAboutForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TAboutForm::FormShow() {
    Label7->setText(Description());
    Panel2->setText(QStringLiteral("OK"));
}

void TAboutForm::Highlight(QLabel* link, bool on) {
    QFont font = link->font();
    font.setBold(on);
    link->setFont(font);
    SetTextColor(link, on ? kTitleColor : QColor(Qt::black));
    link->adjustSize();
}

void TAboutForm::Label5MouseMove() {
    Highlight(Label5, true);
    Highlight(Label6, false);
}

void TAboutForm::Label6MouseMove() {
    Highlight(Label6, true);
    Highlight(Label5, false);
}

void TAboutForm::Image1MouseMove() {
    Highlight(Label5, false);
    Highlight(Label6, false);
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
        if (watched == Label5)
            Label5MouseMove();
        else if (watched == Label6)
            Label6MouseMove();
        else if (watched == Image1)
            Image1MouseMove();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // A click is a press and release of the left button over the same control.
        if (mouse->button() == Qt::LeftButton && widget &&
            widget->rect().contains(mouse->position().toPoint())) {
            if (watched == Label5)
                Label5Click();
            else if (watched == Label6)
                Label6Click();
            else if (watched == Panel2)
                Panel2Click();
        }
    }
    return QDialog::eventFilter(watched, event);
}
