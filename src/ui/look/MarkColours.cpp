#include "ui/look/MarkColours.h"

#include <QtMath>

namespace {

double Channel(double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

constexpr double kReadableContrast = 4.5;

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor TextColourOn(const QColor& background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor ReadableTextColour(const QColor& mark, const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const bool darkBase = Luminance(base) < 0.18;
    QColor c = mark;
    // Each step moves a fifth of the way towards white (dark base) or black (light base).
    for (int step = 0; step < 12 && ContrastRatio(c, base) < kReadableContrast; ++step) {
        const int target = darkBase ? 255 : 0;
        c = QColor(c.red() + (target - c.red()) / 5, c.green() + (target - c.green()) / 5,
                   c.blue() + (target - c.blue()) / 5);
    }
    return c;
}
