#include "semantic/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// After the answer, what the client still sends is read and dropped for this long, so that
// closing does not reset the connection before the client has read an early answer (a 413
// sent before the body was read).
constexpr std::chrono::milliseconds kDrainTime{1000};
constexpr size_t kDrainBytes = 1024 * 1024;
// How long the answer to a client that ran out of time may take to send.
constexpr std::chrono::milliseconds kLateAnswerTime{1000};

std::string addressText(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    port = -1;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return text;
}

std::string peerAddress(int fd, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    return addressText(address, port);
}

std::string localAddress(int fd, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    return addressText(address, port);
}

// Milliseconds left until `deadline` for poll, at least 0.
int msUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

// Waits until `fd` has `events` or the deadline passes; false on the deadline (also when it
// has passed already, whatever is waiting) or an error.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        if (Clock::now() >= deadline)
            return false;
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, msUntil(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A socket stream whose reads and writes end at a deadline and whose reads end at a byte
// budget; the owner moves both from phase to phase. Reads are buffered, since the library
// reads the head one byte at a time.
class TGuardedStream final : public httplib::Stream {
public:
    // `headTime` bounds the whole request head.
    TGuardedStream(int fd, const THttpGuardLimits& limits, std::chrono::milliseconds headTime)
        : fd(fd), limits(limits), deadline(Clock::now() + headTime), budget(limits.maxHeadBytes) {}

    void BeginBody() {
        Limit(limits.bodyDeadline, limits.maxBodyBytes);
        bodyStarted = Clock::now();
        inBody = true;
    }
    void BeginReply() {
        Limit(limits.replyDeadline, 0);
        inBody = false;
    }

    THttpReadStop Stop() const { return stop; }

    bool is_readable() const override { return begin < end || waitFor(fd, POLLIN, deadline); }
    bool is_writable() const override { return waitFor(fd, POLLOUT, deadline); }

    ssize_t read(char* ptr, size_t size) override {
        if (begin == end && !Fill())
            return stop == THttpReadStop::None ? 0 : -1;
        const size_t n = std::min(size, end - begin);
        std::memcpy(ptr, buffer.data() + begin, n);
        begin += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            if (!waitFor(fd, POLLOUT, deadline))
                return -1;
            const ssize_t sent = send(fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent >= 0)
                return sent;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = peerAddress(fd, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = localAddress(fd, port); }
    socket_t socket() const override { return fd; }

private:
    // A new phase with its own deadline and budget; bytes already buffered count against it.
    void Limit(std::chrono::milliseconds time, size_t bytes) {
        deadline = Clock::now() + time;
        budget = bytes;
        used = end - begin;
    }

    // Reads what the peer has sent into the empty buffer. False at the end of the input
    // (stop stays None) or when a limit ends the reading (stop says which).
    // When the next byte must have come: the phase's deadline, and in the body the rate floor.
    Clock::time_point ReadDeadline() const {
        if (!inBody || limits.minBodyBytesPerSecond == 0)
            return deadline;
        const auto due = std::chrono::milliseconds(used * 1000 / limits.minBodyBytesPerSecond);
        return std::min(deadline, bodyStarted + limits.bodyGrace + due);
    }

    bool Fill() {
        if (stop != THttpReadStop::None)
            return false;
        for (;;) {
            if (!waitFor(fd, POLLIN, ReadDeadline())) {
                stop = THttpReadStop::Deadline;
                // Nothing more is read; the answer that says so may still go out.
                deadline = Clock::now() + kLateAnswerTime;
                return false;
            }
            // One byte beyond the budget tells whether the peer has more than it may send.
            const size_t room = std::min(buffer.size(), budget - std::min(budget, used) + 1);
            const ssize_t got = recv(fd, buffer.data(), room, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (got <= 0)
                return false;
            used += size_t(got);
            if (used > budget) {
                stop = THttpReadStop::TooLarge;
                return false;
            }
            begin = 0;
            end = size_t(got);
            return true;
        }
    }

    const int fd;
    const THttpGuardLimits& limits;
    Clock::time_point deadline;
    size_t budget;
    size_t used = 0;
    THttpReadStop stop = THttpReadStop::None;
    bool inBody = false;
    Clock::time_point bodyStarted;
    std::array<char, 16 * 1024> buffer{};
    size_t begin = 0;
    size_t end = 0;
};

// The connection the calling worker thread serves, while it serves one: its server and
// stream, the client's address, and whether it holds one of the address's body slots.
struct TCurrentConnection {
    TGuardedHttpServer* server = nullptr;
    TGuardedStream* stream = nullptr;
    std::string client;
    bool bodySlot = false;
};
thread_local TCurrentConnection* currentConnection = nullptr;

// Answers a connection over the client's allowance without reading its request.
void refuse(int fd) {
    static const std::string body = "Too many connections from this address\n";
    static const std::string answer = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                                      "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\n\r\n" + body;
    [[maybe_unused]] const ssize_t sent = send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

// Ends the connection after its answer: the sending side closes at once, and what the
// client still sends is read and dropped for a moment, within bounds.
void drainAndClose(int fd) {
    shutdown(fd, SHUT_WR);
    const Clock::time_point until = Clock::now() + kDrainTime;
    std::array<char, 16 * 1024> sink;
    size_t drained = 0;
    while (drained < kDrainBytes && waitFor(fd, POLLIN, until)) {
        const ssize_t got = recv(fd, sink.data(), sink.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (got <= 0)
            break;
        drained += size_t(got);
    }
    close(fd);
}

} // namespace

TGuardedHttpServer::TGuardedHttpServer(const THttpGuardLimits& limits) : limits(limits) {
    // The library's own check, for a declared length; the stream enforces the rest.
    set_payload_max_length(limits.maxBodyBytes);
    set_keep_alive_max_count(1);
    // A pool of a known size, so that a connection can tell whether it took the last worker.
    new_task_queue = [workers = std::max(2, limits.workers)] {
        return new httplib::ThreadPool(size_t(workers));
    };
}

bool TGuardedHttpServer::BeginBody() {
    TCurrentConnection* connection = currentConnection;
    if (!connection)
        return true;
    if (!connection->bodySlot)
        connection->bodySlot = connection->server->TakeBodySlot(connection->client);
    if (!connection->bodySlot)
        return false;
    connection->stream->BeginBody();
    return true;
}

void TGuardedHttpServer::BeginReply() {
    if (currentConnection)
        currentConnection->stream->BeginReply();
}

THttpReadStop TGuardedHttpServer::ReadStop() {
    return currentConnection ? currentConnection->stream->Stop() : THttpReadStop::None;
}

bool TGuardedHttpServer::TakeSlot(const std::string& client) {
    std::lock_guard<std::mutex> locker(countsLock);
    int& open = openPerClient[client];
    if (open >= limits.connectionsPerClient)
        return false;
    ++open;
    return true;
}

void TGuardedHttpServer::GiveSlot(const std::string& client) {
    std::lock_guard<std::mutex> locker(countsLock);
    const auto slot = openPerClient.find(client);
    if (slot != openPerClient.end() && --slot->second <= 0)
        openPerClient.erase(slot);
}

bool TGuardedHttpServer::TakeBodySlot(const std::string& client) {
    std::lock_guard<std::mutex> locker(countsLock);
    int& reading = bodiesPerClient[client];
    if (reading >= limits.bodiesPerClient)
        return false;
    ++reading;
    return true;
}

void TGuardedHttpServer::GiveBodySlot(const std::string& client) {
    std::lock_guard<std::mutex> locker(countsLock);
    const auto slot = bodiesPerClient.find(client);
    if (slot != bodiesPerClient.end() && --slot->second <= 0)
        bodiesPerClient.erase(slot);
}

bool TGuardedHttpServer::process_and_close_socket(socket_t sock) {
    int port = 0;
    const std::string client = peerAddress(sock, port);
    if (!TakeSlot(client)) {
        refuse(sock);
        return false;
    }
    // Counted from here to the end of this function, on this worker's thread.
    const bool lastWorker = ++busyWorkers >= std::max(2, limits.workers);
    TGuardedStream stream(sock, limits, lastWorker ? limits.reserveHeadDeadline : limits.headDeadline);
    TCurrentConnection connection{this, &stream, client, false};
    currentConnection = &connection;
    bool closed = false;
    const bool served = process_request(stream, true, closed, nullptr);
    currentConnection = nullptr;
    if (connection.bodySlot)
        GiveBodySlot(client);
    --busyWorkers;
    GiveSlot(client);
    // A client that ran out of time gets no more of it.
    if (stream.Stop() == THttpReadStop::Deadline) {
        shutdown(sock, SHUT_RDWR);
        close(sock);
    } else {
        drainAndClose(sock);
    }
    return served;
}
