#pragma once

#include <chrono>
#include <cstddef>

// How long and how much one connection may take of the text-semantic service.
struct THttpGuardLimits {
    // From the connection's start on a worker to the end of the request head: the whole head,
    // however steadily its lines come.
    std::chrono::milliseconds headDeadline{5000};
    // The same for a connection that took the last free worker. That worker is kept for new
    // clients: a client that cannot send its head at once gives it back quickly, so that slow
    // clients holding every other worker cannot keep a prompt one waiting.
    std::chrono::milliseconds reserveHeadDeadline{1000};
    // From the handler's start to the end of the body.
    std::chrono::milliseconds bodyDeadline{60000};
    // The slowest body taken: after its first bodyGrace, a body must keep up an average of
    // minBodyBytesPerSecond (its n-th byte must have come bodyGrace + n / rate after the body
    // began); a slower one ends with 408 long before its deadline, so that a client that drips
    // its body holds a worker for seconds, not a minute.
    std::chrono::milliseconds bodyGrace{2000};
    size_t minBodyBytesPerSecond = 8 * 1024;
    // From the answer being ready to its last byte sent.
    std::chrono::milliseconds replyDeadline{60000};
    // Bytes read for the request line and the headers.
    size_t maxHeadBytes = 64 * 1024;
    // Bytes of a body, counted as read from the connection (chunk framing included) and as
    // handed to the handler. A page text rarely reaches a few megabytes; Cyrillic letters grow
    // sixfold when percent-encoded.
    size_t maxBodyBytes = 64u * 1024u * 1024u;
    // Connections one client address may have open at once; more are answered 503 at once.
    int connectionsPerClient = 4;
    // Of those, the ones that may be reading their body at once; a request beyond is answered
    // 503 as its body would begin. Two addresses therefore hold at most four workers with slow
    // bodies, and the others stay free.
    int bodiesPerClient = 2;
    // Worker threads serving connections, the last free one kept as above (at least 2).
    int workers = 8;
};
