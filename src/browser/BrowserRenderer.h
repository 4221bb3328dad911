#pragma once

#include "collect/PageRenderer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QWebEngineProfile;
class TBlockPageWindow;
class TBrowserPage;
class TBrowserTicket;
class TRenderJob;

// The program's embedded browser (Qt WebEngine), serving the collection's workers. It lives
// on the GUI thread, which owns every page. A worker's call hands its request over with the
// blocking hand-over (RunOnMainThread) and waits for the answer or for its stop flag; a
// worker that stops takes its request back the same way, so nothing it handed over is used
// after it has returned.
//
// Pages render off screen, at most [Pages] RenderThreads at once, the rest queued in arrival
// order; images are not loaded, as they change no text. Block pages are shown one window at a time, queued;
// with `windows` false (batch mode, no display) none is shown and SolveBlock answers Unavailable.
class TBrowserRenderer final : public QObject, public IPageRenderer {
    Q_OBJECT
public:
    // GUI thread, after the QApplication exists. The profile is kept in `folder`. Going, the
    // renderer takes its registration (SetPageRenderer) back if it holds it.
    TBrowserRenderer(const QString& folder, bool windows, QObject* parent = nullptr);
    ~TBrowserRenderer() override;
    Q_DISABLE_COPY_MOVE(TBrowserRenderer)

    TRenderedPage Render(const QString& url, int timeoutMs, const TStopFlag& stop) override;
    TBlockOutcome SolveBlock(const QString& engine, TRenderedPage& page, const TResultPageTest& isResultPage,
                             const TStopFlag& stop) override;

    // The profile, made at the first call, so that the browser engine starts only when a page
    // is first wanted. GUI thread.
    QWebEngineProfile* Profile();

private:
    struct TRenderRequest {
        std::shared_ptr<TBrowserTicket> ticket;
        QString url;
        int timeoutMs = 0;
        TRenderJob* job = nullptr; // set once it runs
    };
    struct TBlockRequest {
        std::shared_ptr<TBrowserTicket> ticket;
        QString engine;
        QString url;
        TResultPageTest isResultPage;
    };

    // GUI thread.
    void StartRenders();
    // Ends a render; its page is kept for the next one when `keepPage` (it settled), else deleted.
    void EndRender(const std::shared_ptr<TBrowserTicket>& ticket, bool keepPage);
    TBrowserPage* TakePage();
    void ShowNextBlock();
    void CancelBlock(const std::shared_ptr<TBrowserTicket>& ticket);

    QString folder;
    QWebEngineProfile* profile = nullptr;
    bool windows;
    std::deque<TRenderRequest> renders; // the running ones first, then the queued ones
    // Pages of settled renders, idle: a page keeps its renderer process, so the next render
    // starts without waiting for a new one.
    std::vector<TBrowserPage*> sparePages;
    std::deque<TBlockRequest> blocks; // the one shown first
    TBlockPageWindow* window = nullptr;
    // Windows that have answered and wait for their deferred delete; deleted with the renderer
    // at the latest, so that none outlives the profile.
    QList<QPointer<TBlockPageWindow>> closingWindows;
};
