#include "browser/RenderJob.h"

#include "browser/BrowserPage.h"
#include "browser/SettleWatch.h"

#include <QCoreApplication>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(RenderJob)
};

// How long a page that did not settle is given to hand over its DOM.
constexpr int kSnapshotMs = 3000;

} // namespace

TRenderJob::TRenderJob(TBrowserPage* lent, const QString& url, int timeoutMs, int settleMs, QObject* parent)
    : QObject(parent), page(lent), watch(new TSettleWatch(lent, settleMs, this)) {
    connect(watch, &TSettleWatch::settled, this, [this] { Finish(true); });
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, this, [this] { Finish(false); });
    timeout.start(timeoutMs);
    lastResort.setSingleShot(true);
    connect(&lastResort, &QTimer::timeout, this, [this] {
        if (emitted)
            return;
        emitted = true;
        TRenderedPage nothing;
        nothing.finalUrl = page->url().toString();
        nothing.error = TText::tr("the page gave no answer in time");
        emit finished(nothing);
    });
    page->load(QUrl(url));
}

void TRenderJob::Finish(bool settled) {
    if (finishing)
        return;
    finishing = true;
    timeout.stop();
    lastResort.start(kSnapshotMs);
    watch->Snapshot(settled, [this](const TRenderedPage& rendered) {
        if (emitted)
            return;
        emitted = true;
        lastResort.stop();
        emit finished(rendered);
    });
}
