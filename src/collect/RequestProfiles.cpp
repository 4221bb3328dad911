#include "collect/RequestProfiles.h"

#include "collect/BodyDecoding.h"
#include "collect/LogMessages.h"
#include "collect/MetaRefresh.h"
#include "collect/UrlEncoding.h"
#include "platform/log/LogData.h"
#include "platform/net/HttpClient.h"
#include "settings/FetchSettings.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QUrl>

#include <exception>
#include <optional>

const char GetPageUserAgent[] = "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                "Chrome/57.0.2987.133 Safari/537.36";
const char PostFormUserAgent[] = "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/6.0)";
// A phone's browser, which the engines answer with their mobile results.
const char MobileUserAgent[] = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 "
                               "(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1";

namespace {

// The bytes fetched past a size limit: the longest UTF-8 sequence, so that CutBody sees what
// follows the limit.
constexpr qsizetype kCutSlackBytes = 4;

} // namespace

TRequestOptions ProfileRequestOptions(const TStopFlag* stop) {
    return TRequestOptions{ReadSetting(SettingsKeys::InsecureTLS) == 0, stop,
                           std::chrono::seconds(ReadTimeoutSeconds()), kReadTimeoutName.toString()};
}

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(RequestProfiles)
};

// Logs why a fetch failed and keeps the reason with its result, for the failed row.
void LogRequestError(const QString& name, const QString& url, const QString& errorText, THttpResult& result) {
    SendToLog(lmtError, LogMessages::RequestFailed(name, url), errorText);
    result.error = errorText;
}

// What the caller learns besides the body: where the fetch ended and the last headers.
void TakeResponseDetails(THttpResult& result, const THttpResponse& response) {
    result.finalUrl = response.effectiveUrl;
    if (response.status != -1) {
        result.status = response.status;
        result.headers = response.headers;
    }
}

// A page that was fetched but cannot be measured: logged, and failed (status -1, no body),
// so that no average counts it.
THttpResult FailedPage(const QString& name, const QString& url, THttpResult result, const QString& why) {
    LogRequestError(name, url, why, result);
    result.status = -1;
    result.body.clear();
    return result;
}

bool IsRedirectStatus(qint32 status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool HasHeader(const THttpResponse& response, const QByteArray& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name)
            return true;
    }
    return false;
}

// Takes the body of a response that arrived whole into `result`: cut to `maxBodyBytes` (0: the
// whole body), then decoded. False, with the page failed and logged, when there is nothing to
// measure: the client stopped following the redirects (a chain past its limit ends on a
// redirect that still points on) or the body is not text.
bool TakeBody(const QString& name, const QString& url, THttpResponse& response, THttpResult& result,
              qsizetype maxBodyBytes) {
    if (IsRedirectStatus(response.status) && HasHeader(response, "location")) {
        result = FailedPage(name, url, std::move(result),
                            TText::tr("More than %1 redirects, the page was not reached (last: %2)")
                                .arg(TCustomIdHTTP::MaxRedirects)
                                .arg(response.statusLine));
        return false;
    }
    const qsizetype sent = response.body.size();
    // Moved out, so that the cut gives the rest of the buffer back before the decoding.
    const QByteArray kept = CutBody(std::move(response.body), maxBodyBytes);
    result.bodyBytesCut = sent - kept.size();
    result.bodyBytes = sent;
    result.bodyStopped = response.bodyCut;
    result.body = DecodeBody(kept, response.contentType);
    if (!IsTextBody(result.body)) {
        result = FailedPage(name, url, std::move(result),
                            TText::tr("The body is not text (binary data, Content-Type \"%1\"), "
                                      "nothing measured")
                                .arg(QString::fromLatin1(response.contentType)));
        return false;
    }
    return true;
}

// Whether a URL or reference names a scheme other than http and https ("javascript:",
// "data:", "ftp:"); a relative reference names none.
std::optional<QString> ForeignScheme(const QString& reference) {
    const QString scheme = QUrl(reference).scheme().toLower();
    if (scheme.isEmpty() || scheme == u"http" || scheme == u"https")
        return std::nullopt;
    return scheme;
}

// The page behind a meta refresh, fetched with the same client. `first` is the response that
// asked for it; the refresh target is not encoded again and not checked for a refresh. A
// refresh that leads nowhere fails the page: the first response's body was only the refresh.
THttpResult FollowRefresh(const QString& name, TCustomIdHTTP& client, const THttpResponse& first,
                          const QString& target, qsizetype maxBodyBytes) {
    THttpResult result;
    TakeResponseDetails(result, first);
    if (target.isEmpty())
        return FailedPage(name, first.effectiveUrl, std::move(result),
                          TText::tr("Meta refresh without a target URL"));
    if (const std::optional<QString> scheme = ForeignScheme(target)) {
        return FailedPage(name, first.effectiveUrl, std::move(result),
                          TText::tr("Meta refresh to a %1: address not followed").arg(*scheme));
    }
    QString resolveError;
    const QString url = TCustomIdHTTP::ResolveReference(first.effectiveUrl, target, &resolveError);
    if (url.isEmpty())
        return FailedPage(name, target, std::move(result), resolveError);
    if (const std::optional<QString> scheme = ForeignScheme(url)) {
        return FailedPage(name, first.effectiveUrl, std::move(result),
                          TText::tr("Meta refresh to a %1: address not followed").arg(*scheme));
    }
    THttpResponse second = client.Get(url);
    TakeResponseDetails(result, second);
    if (second.failed) {
        // A transfer that broke off leaves the page without a status, whatever the first
        // response was.
        if (second.status == -1)
            result.status = -1;
        LogRequestError(name, url, second.errorText, result);
        return result;
    }
    TakeBody(name, url, second, result, maxBodyBytes);
    return result;
}

THttpResult GetPageUnguarded(const QString& name, const QString& url, QString& urlUnderWay,
                             const TStopFlag* stop, qsizetype maxBodyBytes, const char* userAgent) {
    TCustomIdHTTP client(userAgent ? userAgent : GetPageUserAgent, ProfileRequestOptions(stop));
    client.SetPageTimeout(std::chrono::seconds(PageTimeoutSeconds()));
    // The transfer ends a little past the limit: the cut then steps back to the start of a
    // character that the limit would split.
    if (maxBodyBytes > 0)
        client.SetBodyLimit(maxBodyBytes + kCutSlackBytes);
    urlUnderWay = EncodeUrl(url);
    THttpResponse response = client.Get(urlUnderWay);
    THttpResult result;
    TakeResponseDetails(result, response);
    if (response.failed) {
        LogRequestError(name, urlUnderWay, response.errorText, result);
        return result;
    }
    if (!TakeBody(name, urlUnderWay, response, result, maxBodyBytes))
        return result;
    if (IsHtmlContentType(response.contentType)) {
        if (const std::optional<QString> target = FindRefreshTarget(result.body)) {
            urlUnderWay = *target;
            result.body.clear();
            return FollowRefresh(name, client, response, *target, maxBodyBytes);
        }
    }
    return result;
}

} // namespace

THttpResult RunGetPage(const QString& name, const QString& url, const TStopFlag* stop, qsizetype maxBodyBytes,
                       const char* userAgent) {
    QString urlUnderWay = url;
    THttpResult failed;
    try {
        return GetPageUnguarded(name, url, urlUnderWay, stop, maxBodyBytes, userAgent);
    } catch (const std::exception& e) {
        LogRequestError(name, urlUnderWay, QString::fromUtf8(e.what()), failed);
    } catch (...) {
        LogRequestError(name, urlUnderWay, TText::tr("Unknown error"), failed);
    }
    return failed;
}

THttpResult RunPostForm(const QString& name, const QString& url, const QStringList& fields,
                        const QString& errorText, const TStopFlag* stop, std::chrono::milliseconds timeout) {
    THttpResult result;
    try {
        TCustomIdHTTP client(PostFormUserAgent, ProfileRequestOptions(stop));
        client.SetPageTimeout(timeout);
        const THttpResponse response = client.Post(EncodeUrl(url), EncodeFormFields(fields));
        TakeResponseDetails(result, response);
        if (response.failed) {
            SendToLog(lmtError, LogMessages::PostFailed(name, errorText), response.errorText);
            return result;
        }
        result.body = QString::fromUtf8(response.body);
    } catch (const std::exception& e) {
        SendToLog(lmtError, LogMessages::PostFailed(name, errorText), QString::fromUtf8(e.what()));
        result.body.clear();
    } catch (...) {
        SendToLog(lmtError, LogMessages::PostFailed(name, errorText), TText::tr("Unknown error"));
        result.body.clear();
    }
    return result;
}

const char* TParser::PageUserAgent() const {
    return GetPageUserAgent;
}

THttpResult TParser::GetPage(const QString& url) {
    return RunGetPage(Name(), url, &StopFlag(), 0, PageUserAgent());
}

THttpResult TParser::PostForm(const QString& url, const QStringList& fields, const QString& errorText,
                              std::chrono::milliseconds timeout) {
    return RunPostForm(Name(), url, fields, errorText, &StopFlag(), timeout);
}
