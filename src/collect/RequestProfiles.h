#pragma once

#include "collect/Parser.h"
#include "platform/net/HttpClient.h"

// The two request profiles of TParser, usable without a parser object: `name` is the parser's
// Name, which opens every log message. Neither throws; failures are logged as lmtError and
// come back as an empty body with the status code (-1 when no status line arrived).

// Browser-like GET: URL encoding, charset decoding, one meta refresh followed.
// `stop`, when given, aborts the transfer once set. A body longer than `maxBodyBytes` (0: no
// limit) is cut to that many bytes before it is decoded (THttpResult::bodyBytesCut says how
// many went). A page with nothing to measure fails with status -1: a redirect chain past the
// client's limit, a meta refresh to no http(s) address, a body that is not text.
// `userAgent` names the browser the request claims to be: GetPageUserAgent, or
// MobileUserAgent for an engine whose Device is mobile.
THttpResult RunGetPage(const QString& name, const QString& url, const TStopFlag* stop = nullptr,
                       qsizetype maxBodyBytes = 0, const char* userAgent = nullptr);

// Form POST of "name=value" lines; the reply is decoded as UTF-8. The whole exchange
// (connecting, sending, redirects, the reply) may take `timeout`; a slower one fails.
THttpResult RunPostForm(const QString& name, const QString& url, const QStringList& fields,
                        const QString& errorText, const TStopFlag* stop = nullptr,
                        std::chrono::milliseconds timeout = TParser::PostFormTimeout);

// The client settings every profile call uses: the TLS choice of config.ini, read at every call
// so that a change in the options takes effect at the next request, and the caller's stop flag.
TRequestOptions ProfileRequestOptions(const TStopFlag* stop);

// The User-Agent headers of the two profiles, and of the GET profile as a phone's browser.
extern const char GetPageUserAgent[];
extern const char PostFormUserAgent[];
extern const char MobileUserAgent[];
