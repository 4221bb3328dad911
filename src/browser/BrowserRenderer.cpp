#include "browser/BrowserRenderer.h"

#include "browser/BlockPageWindow.h"
#include "browser/BrowserPage.h"
#include "browser/BrowserProfile.h"
#include "browser/BrowserTicket.h"
#include "browser/RenderJob.h"
#include "platform/threads/MainThread.h"
#include "settings/RenderSettings.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <algorithm>
#include <utility>

TBrowserRenderer::TBrowserRenderer(const QString& profileFolder, bool windows, QObject* parent)
    : QObject(parent), folder(profileFolder), windows(windows) {}

QWebEngineProfile* TBrowserRenderer::Profile() {
    if (!profile)
        profile = NewBrowserProfile(folder, this);
    return profile;
}

TBrowserRenderer::~TBrowserRenderer() {
    if (PageRenderer() == this)
        SetPageRenderer(nullptr);
    // Pages go before their profile, which the engine would otherwise keep alive past its end.
    delete window;
    for (const QPointer<TBlockPageWindow>& closing : std::as_const(closingWindows))
        delete closing.data();
    renders.clear();
    sparePages.clear();
    const QObjectList children = this->children();
    for (QObject* child : children)
        if (child != profile)
            delete child;
}

TRenderedPage TBrowserRenderer::Render(const QString& url, int timeoutMs, const TStopFlag& stop) {
    Q_ASSERT(!IsMainThread());
    auto ticket = std::make_shared<TBrowserTicket>();
    TRenderedPage stopped;
    stopped.error = QStringLiteral("stopped");
    if (stop.load())
        return stopped;
    RunOnMainThread([&] {
        renders.push_back({ticket, url, timeoutMs, nullptr});
        StartRenders();
    });
    if (!ticket->Wait(stop)) {
        RunOnMainThread([&] { EndRender(ticket, false); });
        return stopped;
    }
    return ticket->page;
}

void TBrowserRenderer::StartRenders() {
    const int limit = RenderThreadCount();
    int running = 0;
    for (TRenderRequest& request : renders) {
        if (request.job) {
            ++running;
            continue;
        }
        if (running >= limit)
            break;
        request.job = new TRenderJob(TakePage(), request.url, request.timeoutMs, BrowserSettleMs(), this);
        ++running;
        const std::shared_ptr<TBrowserTicket> ticket = request.ticket;
        connect(request.job, &TRenderJob::finished, this, [this, ticket](const TRenderedPage& page) {
            ticket->Give(page, TBlockOutcome::Solved);
            EndRender(ticket, page.settled);
        });
    }
}

TBrowserPage* TBrowserRenderer::TakePage() {
    if (!sparePages.empty()) {
        TBrowserPage* page = sparePages.back();
        sparePages.pop_back();
        return page;
    }
    auto* page = new TBrowserPage(Profile(), this);
    page->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    return page;
}

void TBrowserRenderer::EndRender(const std::shared_ptr<TBrowserTicket>& ticket, bool keepPage) {
    const auto it = std::find_if(renders.begin(), renders.end(),
                                 [&](const TRenderRequest& r) { return r.ticket == ticket; });
    if (it == renders.end())
        return;
    if (TRenderJob* job = it->job) {
        TBrowserPage* page = job->Page();
        job->deleteLater(); // may be inside its own signal
        // A page that did not settle may be stuck in a script; it goes with its job. A settled
        // one keeps its document until the next load: a load issued while another navigation
        // (to a blank page, say) is still under way may never report its own end.
        if (keepPage && int(sparePages.size()) < RenderThreadCount()) {
            sparePages.push_back(page);
        } else {
            page->deleteLater();
        }
    }
    renders.erase(it);
    StartRenders();
}

TBlockOutcome TBrowserRenderer::SolveBlock(const QString& engine, TRenderedPage& page,
                                           const TResultPageTest& isResultPage, const TStopFlag& stop) {
    Q_ASSERT(!IsMainThread());
    if (!windows)
        return TBlockOutcome::Unavailable;
    if (stop.load())
        return TBlockOutcome::Stopped;
    auto ticket = std::make_shared<TBrowserTicket>();
    RunOnMainThread([&] {
        blocks.push_back({ticket, engine, page.finalUrl, isResultPage});
        ShowNextBlock();
    });
    if (!ticket->Wait(stop)) {
        RunOnMainThread([&] { CancelBlock(ticket); });
        return TBlockOutcome::Stopped;
    }
    if (ticket->outcome == TBlockOutcome::Solved)
        page = ticket->page;
    return ticket->outcome;
}

void TBrowserRenderer::ShowNextBlock() {
    if (window || blocks.empty())
        return;
    const TBlockRequest& request = blocks.front();
    window =
        new TBlockPageWindow(Profile(), request.engine, request.url, request.isResultPage, BrowserSettleMs());
    const std::shared_ptr<TBrowserTicket> ticket = request.ticket;
    connect(window, &TBlockPageWindow::finished, this,
            [this, ticket](TBlockOutcome outcome, const TRenderedPage& page) {
                ticket->Give(page, outcome);
                CancelBlock(ticket);
            });
    window->show();
    window->raise();
    window->activateWindow();
}

void TBrowserRenderer::CancelBlock(const std::shared_ptr<TBrowserTicket>& ticket) {
    const auto it = std::find_if(blocks.begin(), blocks.end(),
                                 [&](const TBlockRequest& r) { return r.ticket == ticket; });
    if (it == blocks.end())
        return;
    if (it == blocks.begin() && window) {
        window->disconnect(this);
        window->Abandon();
        window->deleteLater(); // may be inside its own signal
        closingWindows.removeAll(nullptr);
        closingWindows.append(window);
        window = nullptr;
    }
    blocks.erase(it);
    ShowNextBlock();
}
