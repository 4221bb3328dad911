#include "collect/sources/ApiSource.h"

#include "collect/SecretForms.h"
#include "collect/UrlEncoding.h"
#include "collect/sources/ApiCall.h"
#include "collect/sources/SourceError.h"
#include "collect/sources/UrlTemplate.h"
#include "collect/sources/YandexXmlAnswer.h"
#include "platform/threads/StopFlag.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(ApiSource)
};

} // namespace

int CollectFromApi(const TApiSource& source, const TSourceQuery& given,
                   const std::function<void(const TSerpItem&)>& accept, int* leftOut,
                   QList<TSerpFeature>* features) {
    TSourceQuery query = given;
    std::optional<TApiCall> ownCall;
    if (!query.call) {
        ownCall = MakeApiCall(EngineSection(query.engine), query.params.Source, nullptr, false);
        query.call = &*ownCall;
    }
    TApiCall& call = *query.call;
    int count = 0;
    if (leftOut)
        *leftOut = 0;
    // Every page but the last brings at least one result, so numResults pages are the most
    // that can be needed, even from a provider that keeps repeating a page.
    for (int pageIndex = 0; count < query.numResults && pageIndex < query.numResults; ++pageIndex) {
        if (query.stop && query.stop->load())
            break;
        call.pageIndex = pageIndex;
        call.freshKey.reset();
        const TSourcePage page = source.FetchPage(query, pageIndex);
        // Read without failure ("nothing found" included): worth keeping.
        if (call.freshKey && call.cache)
            call.cache->Store(*call.freshKey, call.fresh);
        // The blocks of later pages are not counted: the first page is what a user sees.
        if (features && pageIndex == 0)
            *features =
                source.SeesFeatures(query) ? page.features : QList<TSerpFeature>{UnavailableFeature()};
        for (const TSerpItem& item : page.items) {
            if (count >= query.numResults) {
                if (leftOut)
                    ++*leftOut;
                continue;
            }
            accept(item);
            ++count;
        }
        if (page.items.isEmpty() || page.last)
            break;
    }
    return count;
}

QString TApiSource::Endpoint(const TSourceQuery& query, const QString& googleDefault,
                             const QString& yandexDefault) {
    const QString url = query.params.ApiUrl.trimmed();
    if (!url.isEmpty())
        return url;
    return query.engine == TEngine::Yandex ? yandexDefault : googleDefault;
}

QString TApiSource::FillUrl(const QString& urlTemplate, const TSourceQuery& query, int pageIndex) {
    const TSourceParams& p = query.params;
    return FillUrlTemplate(urlTemplate, {{QStringLiteral("query"), EncodeQueryComponent(query.phrase)},
                                         {QStringLiteral("page"), QString::number(p.FirstPage + pageIndex)},
                                         {QStringLiteral("start"), QString::number(pageIndex * p.PageSize)},
                                         {QStringLiteral("num"), QString::number(p.PageSize)},
                                         {QStringLiteral("region"), query.region},
                                         {QStringLiteral("device"), DeviceFromName(p.Device)},
                                         {QStringLiteral("key"), EncodeQueryComponent(p.ApiKey)}});
}

QJsonObject TApiSource::ReadJson(const TSourceQuery& query, const TApiResponse& response) const {
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(response.body, &parseError);
    if (response.status != 200) {
        const QString message = ProviderMessage(json.object());
        Fail(query, response.status,
             StatusHint(response.status) + QStringLiteral(": ") +
                 (message.isEmpty() ? BodyExcerpt(query, response.body) : message));
    }
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        Fail(query, response.status,
             TText::tr("the answer is not JSON: %1").arg(BodyExcerpt(query, response.body)));
    return json.object();
}

QString TApiSource::ProviderMessage(const QJsonObject&) const {
    return {};
}

int TApiSource::PagesNeeded(const TSourceQuery& query) const {
    const int pageSize = qMax(1, query.params.PageSize);
    return qMax(1, qMin(query.numResults, (query.numResults + pageSize - 1) / pageSize));
}

TApiResponse TApiSource::Send(const TSourceQuery& query, const TApiRequest& request) {
    const TApiResponse response =
        query.call ? SendThroughCall(query, *query.call, request) : RunApiRequest(request, query.stop);
    if (!response.transportError.isEmpty())
        Fail(query, -1, TText::tr("request to %1 failed: %2").arg(request.url, response.transportError));
    return response;
}

void TApiSource::Fail(const TSourceQuery& query, int status, const QString& message) {
    QString reason = SourceName(query.params.Source);
    if (status != -1 && status != 200)
        reason += QStringLiteral(", HTTP ") + QString::number(status);
    reason += QStringLiteral(": ") + message;
    throw ESourceError(MaskSecrets(reason, query.params.Secrets()));
}

QString TApiSource::StatusHint(int status) {
    switch (status) {
    case 400:
        return TText::tr("the request was refused as invalid");
    case 401:
        return TText::tr("the key, token or login was refused");
    case 402:
        return TText::tr("the account has no funds left");
    case 403:
        return TText::tr("access denied (key rights, folder or account)");
    case 404:
        return TText::tr("no such endpoint or folder");
    case 429:
        return TText::tr("quota spent or too many requests");
    default:
        return status >= 500 ? TText::tr("the provider's server failed") : QString();
    }
}

QString TApiSource::BodyExcerpt(const TSourceQuery& query, const QByteArray& body) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Masked before it is cut, so that no secret the provider echoes is shown in part.
    QString text = MaskSecrets(QString::fromUtf8(body.left(4000)), query.params.Secrets());
    text = text.replace(tags, QStringLiteral(" ")).simplified();
    return text.size() > 200 ? text.left(200) + QStringLiteral("...") : text;
}

QList<TSerpItem> TApiSource::ReadYandexXml(const TSourceQuery& query, int status, const QByteArray& xml) {
    const TYandexXmlAnswer answer = ParseYandexXml(xml);
    if (!answer.malformed.isEmpty()) {
        if (status != 200)
            Fail(query, status, StatusHint(status) + QStringLiteral(": ") + BodyExcerpt(query, xml));
        Fail(query, status,
             TText::tr("the answer is not readable XML (%1): %2")
                 .arg(answer.malformed, BodyExcerpt(query, xml)));
    }
    if (answer.errorCode == YandexXmlNothingFound)
        return {};
    if (answer.errorCode != 0) {
        QString hint;
        switch (answer.errorCode) {
        case 31:
            hint = TText::tr("folder or user not registered");
            break;
        case 32:
            hint = TText::tr("daily limit of requests spent");
            break;
        case 33:
            hint = TText::tr("the request came from an address that is not allowed");
            break;
        case 42:
        case 43:
            hint = TText::tr("the key was refused");
            break;
        case 55:
            hint = TText::tr("too many requests per second");
            break;
        default:
            break;
        }
        Fail(query, status,
             TText::tr("error %1%2: %3")
                 .arg(answer.errorCode)
                 .arg(hint.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hint), answer.errorText));
    }
    if (status != 200)
        Fail(query, status, StatusHint(status) + QStringLiteral(": ") + BodyExcerpt(query, xml));
    return answer.items;
}
