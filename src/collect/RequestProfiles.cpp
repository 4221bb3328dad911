#include "collect/RequestProfiles.h"

#include "collect/BodyDecoding.h"
#include "collect/LogMessages.h"
#include "collect/MetaRefresh.h"
#include "collect/UrlEncoding.h"
#include "platform/HttpClient.h"
#include "platform/LogData.h"
#include "settings/FetchSettings.h"
#include "settings/Settings.h"

#include <exception>

const char GetPageUserAgent[] = "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                "Chrome/57.0.2987.133 Safari/537.36";
const char PostFormUserAgent[] = "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/6.0)";

TRequestOptions ProfileRequestOptions(const TStopFlag* stop) {
    return TRequestOptions{ReadSetting(SettingsKeys::InsecureTLS) == 0, stop};
}

namespace {

void LogRequestError(const QString& name, const QString& url, const QString& errorText) {
    SendToLog(lmtError, LogMessages::RequestFailed(name, url), errorText);
}

// What the caller learns besides the body: where the fetch ended and the last headers.
void TakeResponseDetails(THttpResult& result, const THttpResponse& response) {
    result.finalUrl = response.effectiveUrl;
    if (response.status != -1) {
        result.status = response.status;
        result.headers = response.headers;
    }
}

// The page behind a meta refresh, fetched with the same client. `first` is the response that
// asked for it; the refresh target is not encoded again and not checked for a refresh.
THttpResult FollowRefresh(const QString& name, TCustomIdHTTP& client, const THttpResponse& first,
                          const QString& target) {
    THttpResult result;
    TakeResponseDetails(result, first);
    if (target.isEmpty()) {
        LogRequestError(name, target, QStringLiteral("Meta refresh without a target URL"));
        return result;
    }
    QString resolveError;
    const QString url = TCustomIdHTTP::ResolveReference(first.effectiveUrl, target, &resolveError);
    if (url.isEmpty()) {
        LogRequestError(name, target, resolveError);
        return result;
    }
    const THttpResponse second = client.Get(url);
    TakeResponseDetails(result, second);
    if (second.failed) {
        // A transfer that broke off leaves the page without a status, whatever the first
        // response was.
        if (second.status == -1)
            result.status = -1;
        LogRequestError(name, url, second.errorText);
        return result;
    }
    result.body = DecodeBody(second.body, second.contentType);
    return result;
}

THttpResult GetPageUnguarded(const QString& name, const QString& url, QString& urlUnderWay,
                             const TStopFlag* stop) {
    TCustomIdHTTP client(GetPageUserAgent, ProfileRequestOptions(stop));
    client.SetPageTimeout(std::chrono::seconds(PageTimeoutSeconds()));
    urlUnderWay = EncodeUrl(url);
    const THttpResponse response = client.Get(urlUnderWay);
    THttpResult result;
    TakeResponseDetails(result, response);
    if (response.failed) {
        LogRequestError(name, urlUnderWay, response.errorText);
        return result;
    }
    result.body = DecodeBody(response.body, response.contentType);
    if (IsHtmlContentType(response.contentType)) {
        if (const std::optional<QString> target = FindRefreshTarget(result.body)) {
            urlUnderWay = *target;
            return FollowRefresh(name, client, response, *target);
        }
    }
    return result;
}

} // namespace

THttpResult RunGetPage(const QString& name, const QString& url, const TStopFlag* stop) {
    QString urlUnderWay = url;
    try {
        return GetPageUnguarded(name, url, urlUnderWay, stop);
    } catch (const std::exception& e) {
        LogRequestError(name, urlUnderWay, QString::fromUtf8(e.what()));
    } catch (...) {
        LogRequestError(name, urlUnderWay, QStringLiteral("Unknown error"));
    }
    return {};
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
        SendToLog(lmtError, LogMessages::PostFailed(name, errorText), QStringLiteral("Unknown error"));
        result.body.clear();
    }
    return result;
}

THttpResult TParser::GetPage(const QString& url) {
    return RunGetPage(Name(), url, &StopFlag());
}

THttpResult TParser::PostForm(const QString& url, const QStringList& fields, const QString& errorText,
                              std::chrono::milliseconds timeout) {
    return RunPostForm(Name(), url, fields, errorText, &StopFlag(), timeout);
}
