#include "collect/sources/ApiRequest.h"

#include "collect/RequestProfiles.h"
#include "collect/UrlEncoding.h"
#include "platform/net/HttpClient.h"
#include "settings/FetchSettings.h"

#include <QCoreApplication>
#include <exception>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(ApiRequest)
};

} // namespace

TApiResponse RunApiRequest(const TApiRequest& request, const TStopFlag* stop) {
    TApiResponse result;
    try {
        TCustomIdHTTP client(GetPageUserAgent, ProfileRequestOptions(stop));
        client.KeepErrorBody(true);
        // A provider that drips its answer must not hold the phrase longer than a page may take.
        client.SetPageTimeout(std::chrono::seconds(PageTimeoutSeconds()));
        for (const auto& [name, value] : request.headers)
            client.SetHeader(name, value);
        // A pasted URL may hold spaces or non-ASCII letters; escapes already in it stay as they are.
        const QString url = EncodeUrl(request.url);
        const THttpResponse response =
            request.method == "POST" ? client.Post(url, request.body) : client.Get(url);
        result.status = response.status;
        result.body = response.body;
        for (const auto& [name, value] : response.headers)
            if (name == "retry-after")
                result.retryAfter = value;
        // A status of 400 or more is an answer, which the source reads; anything else that
        // failed never got one.
        if (response.failed && response.status < 400)
            result.transportError = response.errorText;
    } catch (const std::exception& e) {
        result.transportError = QString::fromUtf8(e.what());
    } catch (...) {
        result.transportError = TText::tr("Unknown error");
    }
    return result;
}
