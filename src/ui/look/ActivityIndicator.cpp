#include "ui/look/ActivityIndicator.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr int kDots = 6;
constexpr int kFramesPerTurn = 90;
constexpr int kFrameMsecs = 16;

// Where dot `i` is at `frame`, as a fraction of a turn: the dots start bunched together,
// race ahead one after another and close up again, as the platform's busy sign does.
double dotPosition(int i, int frame) {
    const double t = double((frame + i * 5) % kFramesPerTurn) / kFramesPerTurn;
    // Slow through the bottom of the circle, fast over the top.
    return t + 0.12 * std::sin(2 * M_PI * t);
}

} // namespace

TActivityIndicator::TActivityIndicator(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    timer.setInterval(kFrameMsecs);
    connect(&timer, &QTimer::timeout, this, [this] {
        frame = (frame + 1) % kFramesPerTurn;
        update();
    });
}

void TActivityIndicator::Start() {
    show();
    raise();
    timer.start();
}

void TActivityIndicator::Stop() {
    timer.stop();
    hide();
}

void TActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(width(), height());
    const double radius = side * 0.32;
    const double dot = side * 0.045;
    const QPointF centre = rect().center();
    QColor colour = palette().color(QPalette::Highlight).lighter(150);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kDots; ++i) {
        const double angle = 2 * M_PI * dotPosition(kDots - 1 - i, frame) - M_PI / 2;
        colour.setAlphaF(0.35 + 0.65 * (i + 1) / kDots);
        painter.setBrush(colour);
        painter.drawEllipse(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)), dot, dot);
    }
}
