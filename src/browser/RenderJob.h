#pragma once

#include "collect/PageRenderer.h"

#include <QObject>
#include <QTimer>

class TBrowserPage;
class TSettleWatch;

// One page rendered off screen on the GUI thread: loads `url` into `page`, and once it has
// settled or `timeoutMs` has passed, emits finished() with the page as it stands. The page is
// lent: it outlives the job, whose owner deletes the job after finished(), or earlier to abandon
// it.
class TRenderJob final : public QObject {
    Q_OBJECT
public:
    TRenderJob(TBrowserPage* page, const QString& url, int timeoutMs, int settleMs, QObject* parent);
    Q_DISABLE_COPY_MOVE(TRenderJob)

    TBrowserPage* Page() const { return page; }

signals:
    void finished(const TRenderedPage& page);

private:
    void Finish(bool settled);

    TBrowserPage* page;
    TSettleWatch* watch;
    QTimer timeout;
    QTimer lastResort; // the page does not answer the snapshot either
    bool finishing = false;
    bool emitted = false;
};
