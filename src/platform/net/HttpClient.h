#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/threads/StopFlag.h"

#include <chrono>
#include <optional>

using CURL = void;
struct curl_slist;

// Sets up libcurl and its TLS library once per process; never torn down, since requests of
// other windows (the content analysis) may still use it. Thread-safe; every client calls it,
// and the run controller calls it at start-up so that the first request pays nothing.
void InitHttpLibrary();

// What a caller decides for its requests.
struct TRequestOptions {
    // false skips the certificate and host name checks (the user's choice).
    bool verifyTls = true;
    // The owner's stop flag; once set, a transfer under way aborts within about a second.
    const TStopFlag* stop = nullptr;
    // The longest silence of a transfer once connected; a longer one fails it.
    std::chrono::milliseconds readTimeout{10000};
    // How the caller's users know that limit (a setting's name), named in the failure's text;
    // empty names nothing.
    QString readTimeoutName = {};
};

// What one fetch (with the redirects followed for it) ended with.
struct THttpResponse {
    // Status of the last response whose status line arrived; -1 when none did or when the
    // transfer failed after it (the error text then names the status that arrived).
    qint32 status = -1;
    // That response's status line, e.g. "HTTP/1.1 404 Not Found".
    QString statusLine;
    // Its Content-Type header, empty when absent.
    QByteArray contentType;
    // All its headers in arrival order, names lower-cased, values trimmed.
    QList<QPair<QByteArray, QByteArray>> headers;
    // The raw body of the final response; empty after a failure.
    QByteArray body;
    // The URL that answered last (after redirects); relative references resolve against it.
    QString effectiveUrl;
    // The body reached the client's body limit (SetBodyLimit) and its transfer was ended there:
    // `body` holds what came up to the limit, and the response is not failed for it.
    bool bodyCut = false;
    // A connection, time-out, TLS or protocol error, or a final status of 400 or more.
    bool failed = false;
    // The failure's own text: the transport's message, or the status line for a status >= 400.
    QString errorText;
};

// The HTTP client behind the request profiles: one libcurl handle that serves one profile call
// (its fetch, the redirects followed for it and a refresh follow-up) and is freed afterwards,
// so no connection or cookie outlives the call. Both profiles share these settings:
// HTTP/1.1; TLS 1.2 or 1.3 with the server name sent; 10 s to connect; the caller's read time-out
// without a byte aborts (an inactivity time-out, like a socket read time-out); at most 14 redirects followed
// (the fifteenth redirect response is final, with its own status and body); the fixed request
// headers; response headers of at most MaxHeaderBytes per response. A page time-out, when set,
// bounds the whole call (every hop, redirects and a refresh follow-up included). Certificates are
// checked against the system's trust store unless the caller switches the checks off. The
// caller's stop flag aborts a transfer within about a second.
class TCustomIdHTTP final {
public:
    static constexpr int ConnectTimeoutMs = 10000;
    static constexpr int MaxRedirects = 14;
    // A body larger than this fails the fetch instead of filling memory (unless a body limit
    // is set: see SetBodyLimit).
    static constexpr qsizetype MaxBodyBytes = 64 * 1024 * 1024;
    // Headers beyond this (a server that never ends its header block) fail the fetch.
    static constexpr qsizetype MaxHeaderBytes = 256 * 1024;

    TCustomIdHTTP(const QByteArray& userAgent, const TRequestOptions& options);
    ~TCustomIdHTTP();
    Q_DISABLE_COPY_MOVE(TCustomIdHTTP)

    // The URL is used as given (the profiles encode it first); a fragment is not sent.
    THttpResponse Get(const QString& url);
    // Posts `formBody` as application/x-www-form-urlencoded. A 301, 302 or 303 answer turns
    // the request into a GET, as browsers do; 307 and 308 repeat the POST. A redirect of the
    // POST to another origin (scheme, host or port) is not followed: the fetch fails, so that
    // the form (a text and its digest) reaches no server it was not meant for.
    THttpResponse Post(const QString& url, const QByteArray& formBody);

    // Sets a request header for the fetches that follow, replacing a fixed header of the same
    // name (compared without letter case) or adding it. For the search API requests, which
    // need Authorization, Accept and a JSON Content-Type; the two profiles never call it.
    // Once a header carries credentials (Authorization, Proxy-Authorization, Cookie, a key or
    // a token), this client follows redirects only within the origin of the URL that
    // redirects (scheme, host and port, so never from https to http); any other redirect
    // fails the fetch, naming it.
    void SetHeader(const QByteArray& name, const QByteArray& value);
    // Keeps the body of a final response with a status of 400 or more (the fetch still fails),
    // so that a caller can read the error message an API sends with it.
    void KeepErrorBody(bool keep) { keepErrorBody = keep; }
    // Limits everything this client fetches from its first request on to `timeout`; zero (the
    // default) sets no limit. Set before the first request.
    void SetPageTimeout(std::chrono::milliseconds timeout) { pageTimeout = timeout; }
    // Keeps at most `bytes` bytes of each response's body and ends its transfer there, so that a
    // caller who reads only so much never downloads the rest: the response keeps its status and
    // headers and the bytes up to the limit, with bodyCut set, and MaxBodyBytes does not apply.
    // Zero (the default) keeps whole bodies up to MaxBodyBytes, beyond which the fetch fails.
    void SetBodyLimit(qsizetype bytes) { bodyLimit = bytes; }

    // Resolves a reference (absolute, or relative like "/next.html") against `base`.
    // Returns an empty string and sets `error` when either cannot be parsed.
    static QString ResolveReference(const QString& base, const QString& reference, QString* error);

private:
    THttpResponse Perform(const QString& url, const QByteArray* postBody);
    bool PerformOne(const QString& url, const QByteArray* postBody, THttpResponse& response);

    static size_t WriteBody(char* data, size_t size, size_t count, void* self);
    static size_t WriteHeader(char* data, size_t size, size_t count, void* self);
    static int Progress(void* self, qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow);

    CURL* handle = nullptr;
    curl_slist* headers = nullptr;
    // The header lines behind `headers`, so that SetHeader can rebuild the list.
    QList<QByteArray> headerLines;
    bool keepErrorBody = false;
    bool carriesCredentials = false;
    qsizetype bodyLimit = 0;
    char errorBuffer[256] = {};

    // State of the transfer under way.
    THttpResponse* current = nullptr;
    QString abortText;
    const TStopFlag* stop = nullptr;
    std::chrono::milliseconds readTimeout;
    QString readTimeoutName;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastActivity;
    qint64 lastBytes = 0;
    qsizetype headerBytes = 0;
    // The page time-out and the moment it runs out, fixed by the first request.
    std::chrono::milliseconds pageTimeout{0};
    std::optional<std::chrono::steady_clock::time_point> pageDeadline;
};
