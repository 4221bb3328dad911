#pragma once

#include "semantic/HttpGuardLimits.h"
#include "semantic/SemanticSettings.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TGuardedHttpServer;

// The text-semantic service: an HTTP server that answers the client's form POST on the
// service path with the analysis page (AnswerSemanticRequest). The digest pieces are asked
// for at every request, so a changed config file takes effect at once; a source that raises
// gets 500. Whoever connects, `limits` bound the time and memory one connection takes: a
// body that cannot be read whole is answered 413 (too large), 408 (too slow), 415 (with a
// Content-Encoding) or 400 (broken), never with the digest's 403.
class TSemanticServer final {
public:
    using TSecretSource = std::function<TCrcPieces()>;

    explicit TSemanticServer(TSecretSource secrets, const THttpGuardLimits& limits = {});
    ~TSemanticServer();
    Q_DISABLE_COPY_MOVE(TSemanticServer)

    // Binds to `host` and `port` (0: a free port chosen by the system) and serves on a thread
    // of its own. False when the address cannot be bound.
    bool Start(const QString& host, int port);
    // Binds and serves on the calling thread until Stop (from another thread) or a failure.
    // False when the address cannot be bound.
    bool Serve(const QString& host, int port);
    void Stop();

    int Port() const { return boundPort; }
    // "http://host:port" + the service path.
    QString ServiceUrl() const;

private:
    bool Bind(const QString& host, int port);

    std::unique_ptr<TGuardedHttpServer> server;
    std::thread serving;
    std::atomic<bool> servingEnded{false};
    QString boundHost;
    int boundPort = 0;
};
