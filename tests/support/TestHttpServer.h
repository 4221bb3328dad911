#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// A local HTTP (or HTTPS) server for tests: cpp-httplib on 127.0.0.1 with a port chosen by
// the system, serving on its own thread from construction to destruction. Handlers may be
// added at any time; a request without one gets 404. Every request is recorded, so a test
// can check on the server side what arrived.
//
//   TestHttpServer server;
//   server.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
//       res.set_content("<p>Hi</p>", "text/html");
//   });
//   fetch(server.url("/page.html"));
class TestHttpServer final {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // One request as it arrived.
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent ("/search?q=a%20b")
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray serverName;   // TLS server name indication; empty for plain HTTP or none
        qint64 arrivedMsecs = 0; // when it arrived, on the server's monotonic clock
        QByteArray header(const QByteArray& name) const;
    };

    enum class Scheme { Http, Https, HttpsTls13Only };

    // Https uses the self-signed certificate in tests/fixtures/tls, made for "localhost"
    // (and 127.0.0.1); HttpsTls13Only does too, and refuses every TLS version before 1.3.
    explicit TestHttpServer(Scheme scheme = Scheme::Http);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Exact path matches (without the query), for GET and for POST.
    void Get(const std::string& path, Handler handler);
    void Post(const std::string& path, Handler handler);
    // Shorthand: GET `path` answers `status` with `body` of `contentType`.
    void Serve(const std::string& path, const QByteArray& body, const std::string& contentType = "text/html",
               int status = 200);

    int port() const { return serverPort; }
    // "http://127.0.0.1:PORT" or "https://localhost:PORT".
    QString baseUrl() const;
    QString url(const QString& pathAndQuery) const { return baseUrl() + pathAndQuery; }

    QList<Request> requests() const;
    void clearRequests();

private:
    void Dispatch(const httplib::Request& req, httplib::Response& res);

    Scheme scheme;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int serverPort = 0;
    mutable QMutex lock;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    QList<Request> received;
};

// A port on 127.0.0.1 that takes connections (the system's listen queue completes them) but
// never answers: a client connects, sends its request and waits for ever.
class TestSilentServer final {
public:
    TestSilentServer();
    ~TestSilentServer();
    TestSilentServer(const TestSilentServer&) = delete;
    TestSilentServer& operator=(const TestSilentServer&) = delete;
    int port() const { return serverPort; }

private:
    int fd = -1;
    int serverPort = 0;
};

// A port on 127.0.0.1 that nobody listens on (connections are refused at once), for a program
// that is to listen on it: the port is free again when this returns, so another program may take
// it in the meantime. For a port that must stay closed, TestClosedPort.
int UnusedLocalPort();

// A port on 127.0.0.1 that refuses every connection at once for as long as the object lives: its
// socket is bound but never listens, so the system answers a connection with a reset, and no other
// program (another test running beside this one on a busy machine) can take the port meanwhile.
class TestClosedPort final {
public:
    TestClosedPort();
    ~TestClosedPort();
    TestClosedPort(const TestClosedPort&) = delete;
    TestClosedPort& operator=(const TestClosedPort&) = delete;
    int port() const { return closedPort; }

private:
    int fd = -1;
    int closedPort = 0;
};
