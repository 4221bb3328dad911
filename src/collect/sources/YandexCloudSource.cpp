// The Yandex Cloud search API (v2, synchronous): a JSON POST whose answer carries the classic
// Yandex XML answer as base64 in "rawData".

#include "collect/sources/ApiSource.h"
#include "collect/sources/SourceError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kDefaultUrl = QStringLiteral("https://searchapi.api.cloud.yandex.net/v2/web/search");
// Passages per document: enough for a snippet of the length the result page shows.
const char kMaxPassages[] = "2";

class TYandexCloudSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
};

QByteArray RequestBody(const TSourceQuery& query, int pageIndex) {
    const TSourceParams& p = query.params;
    // 64-bit integers are strings in the API's JSON, as the protocol buffers mapping writes them.
    QJsonObject search{
        {QStringLiteral("searchType"), p.SearchType.isEmpty() ? SourceDefaults::SearchType : p.SearchType},
        {QStringLiteral("queryText"), query.phrase},
        {QStringLiteral("page"), QString::number(p.FirstPage + pageIndex)}};
    QJsonObject groups{{QStringLiteral("groupMode"), QStringLiteral("GROUP_MODE_FLAT")},
                       {QStringLiteral("groupsOnPage"), QString::number(p.PageSize)},
                       {QStringLiteral("docsInGroup"), QStringLiteral("1")}};
    QJsonObject body{{QStringLiteral("query"), search},
                     {QStringLiteral("groupSpec"), groups},
                     {QStringLiteral("maxPassages"), QString::fromLatin1(kMaxPassages)},
                     {QStringLiteral("folderId"), p.FolderId},
                     {QStringLiteral("responseFormat"), QStringLiteral("FORMAT_XML")}};
    if (!query.region.isEmpty())
        body.insert(QStringLiteral("region"), query.region);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

TSourcePage TYandexCloudSource::FetchPage(const TSourceQuery& query, int pageIndex) const {
    using namespace ApiSourceDetail;
    const TSourceParams& p = query.params;
    if (!query.yandex)
        Fail(query, -1,
             QStringLiteral("this source serves Yandex results only: choose another Source in "
                            "section [Google]"));
    if (p.ApiKey.isEmpty() && p.IamToken.isEmpty())
        Fail(query, -1, QStringLiteral("neither ApiKey nor IamToken is set"));
    TApiRequest request;
    request.method = "POST";
    request.url = p.ApiUrl.isEmpty() ? kDefaultUrl : p.ApiUrl;
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"Authorization", p.IamToken.isEmpty() ? QByteArray("Api-Key " + p.ApiKey.toUtf8())
                                                              : QByteArray("Bearer " + p.IamToken.toUtf8())}};
    request.body = RequestBody(query, pageIndex);
    const TApiResponse response = Send(query, request);

    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(response.body, &parseError);
    if (response.status != 200) {
        // Errors come as {"code": N, "message": "..."}.
        const QString message = json.object().value(QStringLiteral("message")).toString();
        Fail(query, response.status,
             StatusHint(response.status) + QStringLiteral(": ") +
                 (message.isEmpty() ? BodyExcerpt(response.body) : message));
    }
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        Fail(query, response.status, QStringLiteral("the answer is not JSON: ") + BodyExcerpt(response.body));
    const QJsonValue raw = json.object().value(QStringLiteral("rawData"));
    if (!raw.isString())
        Fail(query, response.status, QStringLiteral("the answer has no rawData"));
    const auto decoded =
        QByteArray::fromBase64Encoding(raw.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        Fail(query, response.status, QStringLiteral("the answer's rawData is not valid base64"));
    return {ReadYandexXml(query, response.status, *decoded), false};
}

} // namespace

std::unique_ptr<TApiSource> ApiSourceDetail::NewYandexCloudSource() {
    return std::make_unique<TYandexCloudSource>();
}
