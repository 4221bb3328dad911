#include "ui/look/TickTrackBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// Paints the tick marks of `slider` with the value of each under it. It asks the slider's style
// where the handle stands for each value, so marks and numbers stay under it whatever the
// style and width. The marks are ours, not the style's: some styles draw them in a colour
// that vanishes on a dark palette.
constexpr int kMarkHeight = 5;

class TTickLabels final : public QWidget {
public:
    explicit TTickLabels(QSlider* slider, QWidget* parent) : QWidget(parent), slider(slider) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    Q_DISABLE_COPY_MOVE(TTickLabels)

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TickX(int value) const;
    QSlider* slider;
};

QSize TTickLabels::sizeHint() const {
    return {slider->sizeHint().width(), kMarkHeight + fontMetrics().height()};
}

int TTickLabels::TickX(int value) const {
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = Qt::Horizontal;
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.tickPosition = slider->tickPosition();
    opt.tickInterval = slider->tickInterval();
    const int length = slider->style()->pixelMetric(QStyle::PM_SliderLength, &opt, slider);
    const int available = slider->style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &opt, slider);
    return slider->x() - x() + QStyle::sliderPositionFromValue(opt.minimum, opt.maximum, value, available) +
           length / 2;
}

void TTickLabels::paintEvent(QPaintEvent*) {
    const int interval = qMax(1, slider->tickInterval());
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    int lastRight = std::numeric_limits<int>::min();
    auto draw = [&](int value) {
        const int x = TickX(value);
        painter.drawLine(x, 0, x, kMarkHeight - 2);
        const QString text = QString::number(value);
        const int w = fm.horizontalAdvance(text);
        const int left = x - w / 2;
        // Where the last interval is shorter than the others, its number would run into
        // the previous one; the mark alone shows it.
        if (left <= lastRight)
            return;
        painter.drawText(QRect(left, kMarkHeight, w, height() - kMarkHeight), Qt::AlignCenter, text);
        lastRight = left + w + fm.horizontalAdvance(QLatin1Char(' ')) / 2;
    };
    for (int v = slider->minimum(); v <= slider->maximum(); v += interval)
        draw(v);
    if ((slider->maximum() - slider->minimum()) % interval != 0)
        draw(slider->maximum());
}

TTickTrackBar::TTickTrackBar(QWidget* parent)
    : QWidget(parent), slider(new QSlider(Qt::Horizontal, this)), stepDown(new QToolButton(this)),
      stepUp(new QToolButton(this)), labels(new TTickLabels(slider, this)) {
    slider->setTickPosition(QSlider::NoTicks);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    for (QToolButton* b : {stepDown, stepUp}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 18);
    }
    stepDown->setArrowType(Qt::LeftArrow);
    stepUp->setArrowType(Qt::RightArrow);
    stepDown->setAccessibleName(tr("Decrease"));
    stepUp->setAccessibleName(tr("Increase"));

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(slider);
    column->addWidget(labels);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(stepDown, 0, Qt::AlignTop);
    row->addLayout(column, 1);
    row->addWidget(stepUp, 0, Qt::AlignTop);

    connect(stepDown, &QToolButton::clicked, slider,
            [this] { slider->triggerAction(QAbstractSlider::SliderSingleStepSub); });
    connect(stepUp, &QToolButton::clicked, slider,
            [this] { slider->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
    connect(slider, &QSlider::valueChanged, this, &TTickTrackBar::PositionChanged);
    connect(slider, &QSlider::sliderMoved, this, &TTickTrackBar::ShowPositionHint);
    connect(slider, &QSlider::sliderReleased, this, [] { QToolTip::hideText(); });
}

void TTickTrackBar::SetRange(int minimum, int maximum) {
    slider->setRange(minimum, maximum);
    labels->update();
}

void TTickTrackBar::SetTickInterval(int interval) {
    slider->setTickInterval(interval);
    labels->update();
}

int TTickTrackBar::Position() const {
    return slider->value();
}

void TTickTrackBar::SetPosition(int value) {
    slider->setValue(value);
}

void TTickTrackBar::ShowPositionHint(int value) {
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = Qt::Horizontal;
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = value;
    opt.sliderValue = value;
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
    QToolTip::showText(slider->mapToGlobal(QPoint(handle.center().x(), handle.top() - 24)),
                       QString::number(value), slider);
}
