#include "support/FaultServer.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// Waits up to `ms` for the socket to become readable (or for the stop); true when readable.
bool WaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

} // namespace

TFaultConnection::~TFaultConnection() {
    Close();
}

void TFaultConnection::Close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

QByteArray TFaultConnection::ReadRequestHead() {
    QByteArray head;
    char buffer[4096];
    // Stops at the blank line that ends the headers, after a second with nothing readable, or when
    // the peer closes or recv fails; bytes past the head may be included.
    while (!stopping.load() && !head.contains("\r\n\r\n")) {
        if (!WaitReadable(fd, 1000))
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, qsizetype(n));
    }
    return head;
}

QByteArray TFaultConnection::ReadSome() {
    char buffer[4096];
    if (!WaitReadable(fd, 1000))
        return {};
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? QByteArray(buffer, qsizetype(n)) : QByteArray();
}

bool TFaultConnection::Send(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // which would end the test process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

bool TFaultConnection::Drip(const QByteArray& bytes, int intervalMs) {
    for (const char c : bytes) {
        if (!Send(QByteArray(1, c)))
            return false;
        // Sleep in short steps so that a stopping server does not hold its test up.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs);
        while (std::chrono::steady_clock::now() < until) {
            if (stopping.load())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return true;
}

void TFaultConnection::Reset() {
    // A zero linger time makes close() send RST and drop what is unsent.
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    Close();
}

TestFaultServer::TestFaultServer(Behaviour b) : behaviour(std::move(b)) {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below.
    address.sin_port = 0;
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listenFd, 64);
    socklen_t length = sizeof address;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    serverPort = ntohs(address.sin_port);
    thread = std::thread([this] { Serve(); });
}

TestFaultServer::~TestFaultServer() {
    stopping.store(true);
    ::shutdown(listenFd, SHUT_RDWR);
    if (thread.joinable())
        thread.join();
    ::close(listenFd);
}

QString TestFaultServer::url(const QString& pathAndQuery, const QString& scheme) const {
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(serverPort) + pathAndQuery;
}

void TestFaultServer::Serve() {
    while (!stopping.load()) {
        if (!WaitReadable(listenFd, 100))
            continue;
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0)
            continue;
        accepted.fetch_add(1);
        TFaultConnection connection(fd, stopping);
        // Unless the behaviour closed or reset it, the connection closes when it leaves scope
        // after the behaviour returns.
        behaviour(connection);
    }
}

qint64 HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Bytes in use: those in allocated arena chunks plus those in mmap-allocated blocks.
    return qint64(info.uordblks + info.hblkhd);
}
