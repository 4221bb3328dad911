#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// One accepted connection of a TestFaultServer, for its behaviour to misbehave on.
class TFaultConnection final {
public:
    TFaultConnection(int fd, const std::atomic<bool>& stopping) : fd(fd), stopping(stopping) {}
    ~TFaultConnection();
    TFaultConnection(const TFaultConnection&) = delete;
    TFaultConnection& operator=(const TFaultConnection&) = delete;

    // Reads up to the blank line that ends a request head (or what came before the peer went
    // quiet for a second, for a TLS hello that has no such line).
    QByteArray ReadRequestHead();
    // Whatever the peer sends first (a TLS client hello); empty after a second of silence.
    QByteArray ReadSome();
    // Sends everything; false once the peer is gone.
    bool Send(const QByteArray& bytes);
    // Sends one byte per `intervalMs`; stops early (false) when the server is stopping.
    bool Drip(const QByteArray& bytes, int intervalMs);
    // Ends the connection with a reset (RST) instead of an orderly close.
    void Reset();
    // An orderly close (FIN), as when the behaviour returns.
    void Close();
    bool Stopping() const { return stopping.load(); }

private:
    int fd;
    const std::atomic<bool>& stopping;
};

// A server on 127.0.0.1 (port chosen by the system) that answers each connection with a
// behaviour of the test's choosing, written on raw sockets, so that it can misbehave in ways
// a proper HTTP server never does: reset mid-body, drip, break off a chunked body, answer
// something that is not HTTP, or close before the status line. Connections are served one at
// a time on the server's thread; each is closed (orderly) when its behaviour returns, unless
// the behaviour reset it.
class TestFaultServer final {
public:
    using Behaviour = std::function<void(TFaultConnection&)>;

    explicit TestFaultServer(Behaviour behaviour);
    ~TestFaultServer();
    TestFaultServer(const TestFaultServer&) = delete;
    TestFaultServer& operator=(const TestFaultServer&) = delete;

    int port() const { return serverPort; }
    QString url(const QString& pathAndQuery, const QString& scheme = QStringLiteral("http")) const;
    int connections() const { return accepted.load(); }

private:
    void Serve();

    Behaviour behaviour;
    int listenFd = -1;
    int serverPort = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::thread thread;
};

// Heap bytes in use by the whole process (every malloc arena, mapped blocks included): a
// fetch that leaves its body behind shows up here.
qint64 HeapInUse();
