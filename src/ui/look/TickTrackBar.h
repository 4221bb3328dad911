#pragma once

#include <QWidget>

class QSlider;
class QToolButton;
class TTickLabels;

// A horizontal track bar with its tick values written under the ticks, a step button at each
// end and the position shown as a hint while the handle is dragged.
class TTickTrackBar final : public QWidget {
    Q_OBJECT
public:
    explicit TTickTrackBar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TTickTrackBar)

    void SetRange(int minimum, int maximum);
    void SetTickInterval(int interval);
    int Position() const;
    void SetPosition(int value);

    QSlider* Slider() const { return slider; }
    QToolButton* StepUpButton() const { return stepUp; }

signals:
    void PositionChanged(int value);

private:
    void ShowPositionHint(int value);

    QSlider* slider;
    QToolButton* stepDown;
    QToolButton* stepUp;
    TTickLabels* labels;
};
