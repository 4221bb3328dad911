#include "browser/SettleWatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(SettleWatch)
};

// [ms since the last DOM change, time of that change]; installs the observer on first use in
// each document.
const QString kQuietScript = QStringLiteral(R"((function () {
    var s = window.__pkSettle;
    if (!s) {
        s = window.__pkSettle = { last: performance.now() };
        new MutationObserver(function () { s.last = performance.now(); }).observe(document,
            { subtree: true, childList: true, characterData: true, attributes: true });
    }
    return [performance.now() - s.last, s.last];
})())");

constexpr int kWorld = QWebEngineScript::ApplicationWorld;

// [when the document's navigation started (ms since the epoch), its markup].
const QString kSnapshotScript = QStringLiteral(
    "[performance.timeOrigin, document.documentElement ? document.documentElement.outerHTML : '']");

// The engine takes a navigation's start from its own clock; allow for the two clocks' drift.
constexpr double kClockSlackMs = 20;

} // namespace

TSettleWatch::TSettleWatch(QWebEnginePage* page, int settleMs, QObject* parent)
    : QObject(parent), page(page), settleMs(settleMs), begun(double(QDateTime::currentMSecsSinceEpoch())) {
    poll.setInterval(qBound(20, settleMs / 5, 100));
    connect(&poll, &QTimer::timeout, this, &TSettleWatch::Poll);
    connect(page, &QWebEnginePage::loadingChanged, this, &TSettleWatch::OnLoading);
}

void TSettleWatch::OnLoading(const QWebEngineLoadingInfo& info) {
    // The engine reports the server's status in the HTTP status domain, on success too.
    const bool answered = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus: // another load took its place
        loaded = false;
        poll.stop();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        status = answered ? info.errorCode() : 200;
        error.clear();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (answered) {
            // An error status with a page of the server's own.
            status = info.errorCode();
            error.clear();
            break;
        }
        status = -1;
        error = info.errorString().isEmpty()
                    ? TText::tr("the page did not load (error %1)").arg(info.errorCode())
                    : info.errorString();
        loaded = true;
        poll.stop();
        emit settled();
        return;
    }
    loaded = true;
    poll.start();
}

void TSettleWatch::Poll() {
    if (!loaded || asking)
        return;
    asking = true;
    QPointer<TSettleWatch> self(this);
    page->runJavaScript(kQuietScript, kWorld, [self](const QVariant& answer) {
        if (!self)
            return;
        self->asking = false;
        const QVariantList values = answer.toList();
        if (values.size() != 2 || !self->loaded)
            return;
        const double quietMs = values[0].toDouble();
        const double changedAt = values[1].toDouble();
        if (quietMs >= self->settleMs && changedAt != self->reported) {
            self->reported = changedAt;
            emit self->settled();
        }
    });
}

void TSettleWatch::Snapshot(bool settled, const std::function<void(const TRenderedPage&)>& done) {
    TRenderedPage out;
    out.status = status;
    out.error = error;
    out.finalUrl = page->url().toString();
    out.settled = settled;
    if (status < 0 && !error.isEmpty()) {
        done(out);
        return;
    }
    QPointer<TSettleWatch> self(this);
    page->runJavaScript(kSnapshotScript, kWorld, [self, out, done](const QVariant& answer) mutable {
        // An invalid answer: the page is being destroyed and must not be touched.
        if (!self || !answer.isValid())
            return;
        const QVariantList values = answer.toList();
        if (values.size() == 2 && values[0].toDouble() >= self->begun - kClockSlackMs) {
            out.html = values[1].toString();
            out.finalUrl = self->page->url().toString();
        } else {
            out.status = -1;
            out.error = TText::tr("no answer before the time-out");
        }
        done(out);
    });
}
