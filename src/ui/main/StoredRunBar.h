#pragma once

#include <QDateTime>
#include <QFrame>

class QLabel;

// The bar above the results grid while a stored run is shown in place of the current one:
// "Run 12 of 2026-12-13 11:00, stored — Back to the current run", the last words a link.
class TStoredRunBar final : public QFrame {
    Q_OBJECT
public:
    explicit TStoredRunBar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TStoredRunBar)

    // Shows the bar for run `runId`, started at `started`.
    void ShowRun(qint64 runId, const QDateTime& started);
    // The bar's text without the link's markup.
    QString Text() const { return plain; }

    static QString Caption(qint64 runId, const QDateTime& started);

signals:
    void backRequested();

private:
    QLabel* label;
    QString plain;
};
