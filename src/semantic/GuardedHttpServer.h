#pragma once

#include "semantic/HttpGuardLimits.h"

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

// Why reading a request stopped before the peer ended it.
enum class THttpReadStop { None, Deadline, TooLarge };

// A cpp-httplib server that no client can hold for long or fill the memory of: every read and
// write of a connection has a deadline and a byte budget, and one client address may only have
// a few connections open. The last free worker is kept for new clients: a connection that
// takes it must send its head within a short time. A connection serves one request (the
// answer says "Connection: close"). The library's own limits cannot do this: its read time-out restarts with
// every byte, and it reads chunked and compressed bodies without a limit.
//
// Handlers run on the connection's worker thread; the static functions below act on the
// connection that the calling thread serves, and do nothing on any other thread.
class TGuardedHttpServer final : public httplib::Server {
public:
    explicit TGuardedHttpServer(const THttpGuardLimits& limits);

    // A handler calls this before it reads the body: the head's deadline and budget end, the
    // body's begin. False when the client's address has bodiesPerClient bodies under way
    // already: the handler answers 503 without reading this one.
    static bool BeginBody();
    // A handler calls this when its answer is ready: what is left is sending it.
    static void BeginReply();
    // Why the last read failed, for a handler whose reader returned false.
    static THttpReadStop ReadStop();

    const THttpGuardLimits& Limits() const { return limits; }

private:
    bool process_and_close_socket(socket_t sock) override;

    // Counts the open connections per client address, and of those the ones reading a body.
    bool TakeSlot(const std::string& client);
    void GiveSlot(const std::string& client);
    bool TakeBodySlot(const std::string& client);
    void GiveBodySlot(const std::string& client);

    const THttpGuardLimits limits;
    std::mutex countsLock;
    std::map<std::string, int> openPerClient;
    std::map<std::string, int> bodiesPerClient;
    // Workers serving a connection now.
    std::atomic<int> busyWorkers{0};
};
