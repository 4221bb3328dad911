#pragma once

#include "platform/threads/StopFlag.h"

#include <QString>

#include <functional>

// A page as an embedded browser shows it once its scripts have run.
struct TRenderedPage {
    // The server's HTTP status of the main navigation (200 when the engine names none for a
    // page that loaded), -1 when no answer came back (html is then empty) or none was known
    // when the time-out came.
    qint32 status = -1;
    QString finalUrl;     // after redirects and script navigation
    QString html;         // document.documentElement.outerHTML
    bool settled = false; // false: the time-out came first and html is the page as it stood
    QString error;        // why nothing came back, when status is -1
};

// How a block page shown to the user ended.
enum class TBlockOutcome {
    Solved,     // the page became a result page
    Skipped,    // "Skip", or the window was closed
    Stopped,    // the run's stop flag was set
    Unavailable // no window can be shown (batch mode, no display)
};

// Whether a state of the page in the block window is a result page. Called on the GUI thread
// while a worker waits, so it must touch nothing but its argument.
using TResultPageTest = std::function<bool(const TRenderedPage&)>;

// The embedded browser as the collection sees it. The program registers one at start-up; the
// core has none, so it never needs the browser engine. Both calls are made on worker threads
// (never on the GUI thread, which owns the browser) and block until they are answered; each
// returns at once when `stop` is set.
class IPageRenderer {
public:
    virtual ~IPageRenderer() = default;

    // Loads `url` and waits until it has loaded and its DOM has stayed unchanged for the
    // settle time, or `timeoutMs` has passed.
    virtual TRenderedPage Render(const QString& url, int timeoutMs, const TStopFlag& stop) = 0;

    // Shows the block page `page` (of engine `engine`) in a window that asks the user to solve
    // it, one window at a time, and waits. Solved: `page` now holds the result page.
    virtual TBlockOutcome SolveBlock(const QString& engine, TRenderedPage& page,
                                     const TResultPageTest& isResultPage, const TStopFlag& stop) = 0;
};

// Set once at start-up, before any run, and cleared before the renderer goes; not owned.
void SetPageRenderer(IPageRenderer* renderer);
// The registered renderer, or null.
IPageRenderer* PageRenderer();
