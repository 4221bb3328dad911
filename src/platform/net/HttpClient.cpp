#include "platform/net/HttpClient.h"

#include "platform/threads/StopFlag.h"

#include <QCoreApplication>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(HttpClient)
};

using Clock = std::chrono::steady_clock;

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// libcurl never sends a fragment itself, but it refuses some characters in one; drop it here.
QByteArray WithoutFragment(const QString& url) {
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    return (hash < 0 ? url : url.left(hash)).toUtf8();
}

// Whether two absolute URLs share their origin: scheme, host (letter case aside) and port (the
// scheme's default when none is written). A change of scheme, https to http included, is
// another origin.
bool SameOrigin(const QString& a, const QString& b) {
    const QUrl from(a);
    const QUrl to(b);
    const QString scheme = from.scheme().toLower();
    if (from.host().isEmpty() || scheme != to.scheme().toLower())
        return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return from.host().compare(to.host(), Qt::CaseInsensitive) == 0 &&
           from.port(defaultPort) == to.port(defaultPort);
}

// Headers that carry credentials: a request with one of them stays within its origin.
bool IsCredentialHeader(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    return lower == "authorization" || lower == "proxy-authorization" || lower == "cookie" ||
           lower.contains("api-key") || lower.contains("token");
}

} // namespace

void InitHttpLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TCustomIdHTTP::TCustomIdHTTP(const QByteArray& userAgent, const TRequestOptions& options)
    : stop(options.stop), readTimeout(options.readTimeout), readTimeoutName(options.readTimeoutName) {
    InitHttpLibrary();
    handle = curl_easy_init();
    if (!handle)
        return;

    const QByteArray agentHeader = "User-Agent: " + userAgent;
    for (const char* line :
         {"Connection: Keep-Alive", agentHeader.constData(), "Accept: text/html, application/xhtml+xml, */*",
          "Accept-Language: ru-RU", "Content-Type: application/x-www-form-urlencoded",
          // libcurl would announce larger POST bodies with "Expect: 100-continue"
          // and wait for the server; browsers do not.
          "Expect:"})
        headerLines.append(QByteArray(line));
    for (const QByteArray& line : std::as_const(headerLines))
        headers = curl_slist_append(headers, line.constData());

    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Only web URLs: a link taken from a page must never reach a file or another protocol.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // TLS 1.2 and 1.3: servers that speak only 1.3 exist, and OpenSSL 3 refuses anything older
    // than 1.2 at its default security level anyway.
    curl_easy_setopt(handle, CURLOPT_SSLVERSION,
                     long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_3));
    const long verify = options.verifyTls ? 1L : 0L;
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, verify);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    // Redirects are followed in Perform, since the fifteenth one must end the fetch with its
    // own status and body, which libcurl's own limit does not do.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Cookies live in this handle only: they reach the redirects and the refresh follow-up of
    // the same call and die with it.
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &TCustomIdHTTP::WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &TCustomIdHTTP::WriteHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &TCustomIdHTTP::Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
}

TCustomIdHTTP::~TCustomIdHTTP() {
    if (handle)
        curl_easy_cleanup(handle);
    curl_slist_free_all(headers);
}

void TCustomIdHTTP::SetHeader(const QByteArray& name, const QByteArray& value) {
    const QByteArray prefix = name.toLower() + ':';
    headerLines.removeIf([&](const QByteArray& line) { return line.toLower().startsWith(prefix); });
    headerLines.append(name + ": " + value);
    carriesCredentials = carriesCredentials || IsCredentialHeader(name);
    curl_slist* rebuilt = nullptr;
    for (const QByteArray& line : std::as_const(headerLines))
        rebuilt = curl_slist_append(rebuilt, line.constData());
    if (handle)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, rebuilt);
    curl_slist_free_all(headers);
    headers = rebuilt;
}

THttpResponse TCustomIdHTTP::Get(const QString& url) {
    return Perform(url, nullptr);
}

THttpResponse TCustomIdHTTP::Post(const QString& url, const QByteArray& formBody) {
    return Perform(url, &formBody);
}

THttpResponse TCustomIdHTTP::Perform(const QString& url, const QByteArray* postBody) {
    THttpResponse response;
    response.effectiveUrl = url;
    if (!handle) {
        response.failed = true;
        response.errorText = TText::tr("Unable to create an HTTP client");
        return response;
    }
    if (pageTimeout.count() > 0 && !pageDeadline)
        pageDeadline = Clock::now() + pageTimeout;
    QString next = url;
    for (int followed = 0;; ++followed) {
        if (!PerformOne(next, postBody, response))
            return response;
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
        if (!IsRedirect(status) || !location || followed >= MaxRedirects)
            break;
        const QString target = QString::fromUtf8(location);
        if ((postBody || carriesCredentials) && !SameOrigin(next, target)) {
            response.failed = true;
            response.errorText = TText::tr("Redirect of a request with %1 to another origin (scheme, host "
                                           "or port) not followed: %2")
                                     .arg(postBody ? TText::tr("a form") : TText::tr("credentials"), target);
            response.body.clear();
            return response;
        }
        next = target;
        if (postBody && status != 307 && status != 308)
            postBody = nullptr;
    }
    if (response.status >= 400) {
        response.failed = true;
        response.errorText = response.statusLine;
        if (!keepErrorBody)
            response.body.clear();
    }
    return response;
}

bool TCustomIdHTTP::PerformOne(const QString& url, const QByteArray* postBody, THttpResponse& response) {
    const QByteArray target = WithoutFragment(url);
    curl_easy_setopt(handle, CURLOPT_URL, target.constData());
    if (postBody) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, postBody->constData());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }

    response.body.clear();
    response.bodyCut = false;
    response.contentType.clear();
    response.effectiveUrl = url;
    current = &response;
    abortText.clear();
    errorBuffer[0] = '\0';
    started = lastActivity = Clock::now();
    lastBytes = 0;
    headerBytes = 0;
    const CURLcode rc = curl_easy_perform(handle);
    current = nullptr;

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A hop that got no status line keeps the status of the last response that did arrive.
    if (status > 0)
        response.status = qint32(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.effectiveUrl = QString::fromUtf8(effective);
    char* contentType = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        response.contentType = contentType;

    // A body ended at the caller's limit is what the caller asked for, not a failure.
    if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && response.bodyCut))
        return true;
    response.bodyCut = false;
    response.failed = true;
    response.body.clear();
    QString reason;
    if (!abortText.isEmpty())
        reason = abortText;
    else if (errorBuffer[0])
        reason = QString::fromUtf8(errorBuffer);
    else
        reason = QString::fromUtf8(curl_easy_strerror(rc));
    // A status that arrived before the transfer broke off does not make the page a success:
    // the fetch has no status, and the text says which one came and what went wrong.
    if (response.status != -1)
        reason = TText::tr("HTTP %1 received, then the transfer failed: %2")
                     .arg(QString::number(response.status), reason);
    response.status = -1;
    response.errorText = reason;
    return false;
}

size_t TCustomIdHTTP::WriteBody(char* data, size_t size, size_t count, void* self) {
    auto* client = static_cast<TCustomIdHTTP*>(self);
    const size_t bytes = size * count;
    QByteArray& body = client->current->body;
    if (client->bodyLimit > 0) {
        if (body.size() + qsizetype(bytes) > client->bodyLimit) {
            // What fits is kept; returning short of `bytes` ends the transfer.
            body.append(data, client->bodyLimit - body.size());
            client->current->bodyCut = true;
            return 0;
        }
    } else if (body.size() + qsizetype(bytes) > MaxBodyBytes) {
        client->abortText = TText::tr("Response body larger than %1 bytes").arg(MaxBodyBytes);
        return 0;
    }
    body.append(data, qsizetype(bytes));
    return bytes;
}

size_t TCustomIdHTTP::WriteHeader(char* data, size_t size, size_t count, void* self) {
    auto* client = static_cast<TCustomIdHTTP*>(self);
    const size_t bytes = size * count;
    THttpResponse& response = *client->current;
    client->headerBytes += qsizetype(bytes);
    if (client->headerBytes > MaxHeaderBytes) {
        client->abortText = TText::tr("Response headers larger than %1 bytes").arg(MaxHeaderBytes);
        return 0;
    }
    // Every response (an interim 100 Continue too) starts with its status line; the last wins.
    if (bytes > 5 && qstrncmp(data, "HTTP/", 5) == 0) {
        response.statusLine = QString::fromLatin1(data, qsizetype(bytes)).trimmed();
        response.headers.clear();
        return bytes;
    }
    const QByteArray line(data, qsizetype(bytes));
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        response.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    return bytes;
}

int TCustomIdHTTP::Progress(void* self, qint64, qint64 dlnow, qint64, qint64 ulnow) {
    auto* client = static_cast<TCustomIdHTTP*>(self);
    if (client->stop && client->stop->load()) {
        client->abortText = TText::tr("Operation aborted: the program is closing");
        return 1;
    }
    const Clock::time_point now = Clock::now();
    if (client->pageDeadline && now >= *client->pageDeadline) {
        client->abortText = TText::tr("The page was not received within its time-out of %1 s")
                                .arg(double(client->pageTimeout.count()) / 1000.0);
        return 1;
    }
    const qint64 bytes = dlnow + ulnow;
    if (bytes != client->lastBytes) {
        client->lastBytes = bytes;
        client->lastActivity = now;
    }
    // The read time-out runs from the moment the connection stands; connecting has its own.
    curl_off_t connectUs = 0;
    curl_easy_getinfo(client->handle, CURLINFO_CONNECT_TIME_T, &connectUs);
    // Until the connect time is known libcurl's connect time-out applies; the sum is a
    // safety net for a reused connection that reports none.
    const Clock::time_point since =
        connectUs > 0 ? std::max(client->lastActivity, client->started + std::chrono::microseconds(connectUs))
                      : client->lastActivity + std::chrono::milliseconds(ConnectTimeoutMs);
    if (now - since >= client->readTimeout) {
        const double seconds = double(client->readTimeout.count()) / 1000.0;
        client->abortText = client->readTimeoutName.isEmpty()
                                ? TText::tr("Read timed out: nothing came for %1 s").arg(seconds)
                                : TText::tr("Read timed out: nothing came for %1 s (%2)")
                                      .arg(seconds)
                                      .arg(client->readTimeoutName);
        return 1;
    }
    return 0;
}

QString TCustomIdHTTP::ResolveReference(const QString& base, const QString& reference, QString* error) {
    InitHttpLibrary();
    CURLU* u = curl_url();
    QString result;
    CURLUcode rc = curl_url_set(u, CURLUPART_URL, WithoutFragment(base).constData(), 0);
    if (rc == CURLUE_OK)
        rc = curl_url_set(u, CURLUPART_URL, reference.toUtf8().constData(), 0);
    char* out = nullptr;
    if (rc == CURLUE_OK)
        rc = curl_url_get(u, CURLUPART_URL, &out, 0);
    if (rc == CURLUE_OK) {
        result = QString::fromUtf8(out);
        curl_free(out);
    } else if (error) {
        *error = QString::fromUtf8(curl_url_strerror(rc));
    }
    curl_url_cleanup(u);
    return result;
}
