#pragma once

#include "semantic/SemanticSettings.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

// The text-semantic service: an HTTP server that answers the client's form POST on the
// service path with the analysis page (AnswerSemanticRequest). The digest pieces are asked
// for at every request, so a changed config file takes effect at once.
class TSemanticServer final {
public:
    using TSecretSource = std::function<TCrcPieces()>;

    explicit TSemanticServer(TSecretSource secrets);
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

    std::unique_ptr<httplib::Server> server;
    std::thread serving;
    std::atomic<bool> servingEnded{false};
    QString boundHost;
    int boundPort = 0;
};
