#pragma once

#include <QMutex>
#include <QString>

// A text setting that the GUI thread may replace while workers read it: a reader always
// gets the whole old or the whole new value.
class TSharedText final {
public:
    TSharedText() = default;
    explicit TSharedText(const QString& v) : value(v) {}
    Q_DISABLE_COPY_MOVE(TSharedText)

    QString Get() const {
        QMutexLocker locker(&lock);
        return value;
    }
    void Set(const QString& v) {
        QMutexLocker locker(&lock);
        value = v;
    }

private:
    mutable QMutex lock;
    QString value;
};
