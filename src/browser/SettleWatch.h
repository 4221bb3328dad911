#pragma once

#include "collect/PageRenderer.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QWebEngineLoadingInfo;
class QWebEnginePage;

// Watches one page on the GUI thread: how its main navigation ended, and when its DOM has
// come to rest. After a load has finished, the page is asked every few milliseconds how long
// ago its DOM last changed (a mutation observer in a script world of its own, which the
// page's scripts cannot see); settled() is emitted once a quiet spell reaches the settle time,
// and again after every later change that is followed by such a spell. A failed load (no
// answer at all) settles at once.
class TSettleWatch final : public QObject {
    Q_OBJECT
public:
    // `page` must outlive the watch (make them siblings or the page the parent).
    TSettleWatch(QWebEnginePage* page, int settleMs, QObject* parent);
    Q_DISABLE_COPY_MOVE(TSettleWatch)

    // The page as it stands now, handed to `done` on the GUI thread (html empty when the load
    // failed without an answer, or when the page still shows a document from before the watch:
    // the previous page of a reused page, or the blank start page). Not called if the page
    // goes first.
    void Snapshot(bool settled, const std::function<void(const TRenderedPage&)>& done);

signals:
    void settled();

private:
    void OnLoading(const QWebEngineLoadingInfo& info);
    void Poll();

    QWebEnginePage* page;
    int settleMs;
    QTimer poll;
    bool loaded = false;
    bool asking = false;  // a question to the page is under way
    double reported = -1; // the change time of the last quiet spell reported
    qint32 status = -1;
    QString error;
    // When the watch began, in ms since the epoch: a document that started before it is not
    // the one the watch waits for.
    double begun;
};
