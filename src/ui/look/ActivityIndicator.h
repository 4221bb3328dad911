#pragma once

#include <QTimer>
#include <QWidget>

// A busy sign: dots running round a circle. It draws only its dots, so whatever lies under
// it stays visible, and it lets every mouse event through.
class TActivityIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit TActivityIndicator(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TActivityIndicator)

    // Shows it and runs the animation; Stop halts it and hides it.
    void Start();
    void Stop();
    bool Active() const { return timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer;
    int frame = 0;
};
