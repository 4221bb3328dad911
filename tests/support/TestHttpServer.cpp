#include "support/TestHttpServer.h"

#include <httplib.h>

#include <QThread>

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Binds a TCP socket to 127.0.0.1 on a port the system chooses; returns the socket and port.
std::pair<int, int> BindLoopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket() failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind() failed");
    }
    return {fd, ntohs(addr.sin_port)};
}

} // namespace

QByteArray TestHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

TestHttpServer::TestHttpServer(Scheme scheme) : scheme(scheme) {
    if (scheme != Scheme::Http) {
        const std::string tls = PK_FIXTURES_DIR "/tls/";
        auto ssl =
            std::make_unique<httplib::SSLServer>((tls + "cert.pem").c_str(), (tls + "key.pem").c_str());
        if (scheme == Scheme::HttpsTls13Only && ssl->is_valid())
            SSL_CTX_set_min_proto_version(ssl->ssl_context(), TLS1_3_VERSION);
        server = std::move(ssl);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid())
        throw std::runtime_error("test server: invalid set-up (certificate?)");
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); };
    server->Get(".*", dispatch);
    server->Post(".*", dispatch);
    server->Put(".*", dispatch);
    server->Delete(".*", dispatch);
    serverPort = server->bind_to_any_port("127.0.0.1");
    if (serverPort <= 0)
        throw std::runtime_error("test server: no port");
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running())
        QThread::msleep(1);
}

TestHttpServer::~TestHttpServer() {
    server->stop();
    thread.join();
}

void TestHttpServer::Get(const std::string& path, Handler handler) {
    QMutexLocker locker(&lock);
    handlers[{"GET", path}] = std::move(handler);
}

void TestHttpServer::Post(const std::string& path, Handler handler) {
    QMutexLocker locker(&lock);
    handlers[{"POST", path}] = std::move(handler);
}

void TestHttpServer::Serve(const std::string& path, const QByteArray& body, const std::string& contentType,
                           int status) {
    const std::string content = body.toStdString();
    Get(path, [content, contentType, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(content, contentType.c_str());
    });
}

QString TestHttpServer::baseUrl() const {
    return scheme != Scheme::Http ? QStringLiteral("https://localhost:%1").arg(serverPort)
                                  : QStringLiteral("http://127.0.0.1:%1").arg(serverPort);
}

QList<TestHttpServer::Request> TestHttpServer::requests() const {
    QMutexLocker locker(&lock);
    return received;
}

void TestHttpServer::clearRequests() {
    QMutexLocker locker(&lock);
    received.clear();
}

void TestHttpServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
    Request record;
    record.method = QByteArray::fromStdString(req.method);
    record.target = QByteArray::fromStdString(req.target);
    for (const auto& [name, value] : req.headers)
        // httplib adds these itself; they never came over the wire.
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
            record.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    record.body = QByteArray::fromStdString(req.body);
    record.arrivedMsecs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    if (req.ssl) {
        const char* name = SSL_get_servername(req.ssl, TLSEXT_NAMETYPE_host_name);
        record.serverName = name ? QByteArray(name) : QByteArray();
    }
    Handler handler;
    {
        QMutexLocker locker(&lock);
        received.append(record);
        const auto it = handlers.find({req.method, req.path});
        if (it != handlers.end())
            handler = it->second;
    }
    if (handler)
        handler(req, res);
    else
        res.status = 404;
}

TestSilentServer::TestSilentServer() {
    std::tie(fd, serverPort) = BindLoopback();
    ::listen(fd, 16);
}

TestSilentServer::~TestSilentServer() {
    ::close(fd);
}

TestClosedPort::TestClosedPort() {
    std::tie(fd, closedPort) = BindLoopback();
}

TestClosedPort::~TestClosedPort() {
    ::close(fd);
}

int UnusedLocalPort() {
    const auto [fd, port] = BindLoopback();
    ::close(fd);
    return port;
}
