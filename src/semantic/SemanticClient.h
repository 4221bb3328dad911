#pragma once

#include "collect/Parser.h"

#include <QString>

#include <atomic>
#include <chrono>

class TSemantic;

// The side that receives an analysis result (the content analysis window, the batch mode).
class ISemanticReceiver {
public:
    virtual ~ISemanticReceiver() = default;
    // WM_ANALYZE, on the GUI thread: owns `data` from here on, frees it in every case and
    // must not throw.
    virtual void WMAnalyze(TSemantic* data) = 0;
};

// The semantic service client: posts one text to the text-semantic service and hands the
// tables of its reply to SemForm. It takes no part in collection runs.
class TSParser final : public TParser {
public:
    explicit TSParser(const QString& text);

    // A collection run never calls this on the client; calling it is an error.
    void GetDataFromEngine(const QString& keyword) override;
    void LoadParam() override;
    void SaveParam() override;

    // One whole analysis on the calling thread (a worker). The result leaves only through
    // SemForm's WMAnalyze, progress and failures only through the event log. The caller
    // keeps the client alive until this returns.
    void GetDataFromEngine();

    const QString& Text() const { return analysedText; }

    // How long the whole exchange with the service (connecting, sending, the reply) may take:
    // PostFormTimeout unless set otherwise before GetDataFromEngine. A service that holds the
    // reply longer fails the analysis.
    void SetTimeout(std::chrono::milliseconds limit) { timeout = limit; }
    // Whether the last analysis got a reply with content and read it. An empty reply (a
    // failed request, or an empty body even with status 200) leaves it false; the window
    // shows empty tables either way, a program without one reports a failure.
    bool ReplyRead() const { return replyRead.load(); }

    // Who gets the result. Read and written on the GUI thread only: the window sets it
    // before starting the analysis and clears it when it closes; a result that arrives with
    // no receiver is freed.
    ISemanticReceiver* SemForm = nullptr;

private:
    void SendToForm(TSemantic* result);

    const QString analysedText;
    std::chrono::milliseconds timeout = PostFormTimeout;
    std::atomic<bool> replyRead{false};
};
