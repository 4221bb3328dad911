#include "collect/sources/YandexCloudSource.h"

#include "collect/RequestProfiles.h"
#include "collect/TodayMarkup.h"
#include "collect/features/PageFeatures.h"
#include "platform/html/HtmlDocument.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(YandexCloudSource)
};

const QString kDefaultUrl = QStringLiteral("https://searchapi.api.cloud.yandex.net/v2/web/search");
// Passages per document: enough for a snippet of the length the result page shows.
const char kMaxPassages[] = "2";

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
                     {QStringLiteral("responseFormat"),
                      p.HtmlAnswer() ? QStringLiteral("FORMAT_HTML") : QStringLiteral("FORMAT_XML")}};
    if (!query.region.isEmpty())
        body.insert(QStringLiteral("region"), query.region);
    // The API answers with its mobile results for a phone browser's User-Agent.
    if (p.IsMobile())
        body.insert(QStringLiteral("userAgent"), QString::fromLatin1(MobileUserAgent));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

QString TYandexCloudSource::ProviderMessage(const QJsonObject& answer) const {
    return answer.value(QStringLiteral("message")).toString();
}

QString TYandexCloudSource::DefaultUrl() {
    return kDefaultUrl;
}

TApiRequest TYandexCloudSource::SearchRequest(const TSourceQuery& query, int pageIndex, const QString& url) {
    const TSourceParams& p = query.params;
    if (query.engine != TEngine::Yandex)
        Fail(query, -1,
             TText::tr("this source serves Yandex results only: choose another Source in "
                       "section [Google]"));
    if (p.ApiKey.isEmpty() && p.IamToken.isEmpty())
        Fail(query, -1, TText::tr("neither ApiKey nor IamToken is set"));
    TApiRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"Authorization", p.IamToken.isEmpty() ? QByteArray("Api-Key " + p.ApiKey.toUtf8())
                                                              : QByteArray("Bearer " + p.IamToken.toUtf8())}};
    request.body = RequestBody(query, pageIndex);
    return request;
}

TSourcePage TYandexCloudSource::ReadHtmlPage(const TSourceQuery& query, int status, const QByteArray& html) {
    if (status != 200)
        Fail(query, status, StatusHint(status) + QStringLiteral(": ") + BodyExcerpt(query, html));
    THtmlDocument document;
    document.write(QString::fromUtf8(html));
    TOrganicLinks links;
    TSourcePage page;
    page.items = WalkYandexToday(document, &links);
    page.features = ReadYandexFeatures(document, links);
    return page;
}

TSourcePage TYandexCloudSource::ReadRawData(const TSourceQuery& query, int status,
                                            const QJsonObject& answer) {
    const QJsonValue raw = answer.value(QStringLiteral("rawData"));
    if (!raw.isString())
        Fail(query, status, TText::tr("the answer has no rawData"));
    const auto decoded =
        QByteArray::fromBase64Encoding(raw.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        Fail(query, status, TText::tr("the answer's rawData is not valid base64"));
    if (query.params.HtmlAnswer())
        return ReadHtmlPage(query, status, *decoded);
    return {ReadYandexXml(query, status, *decoded), false, {}};
}

TSourcePage TYandexCloudSource::FetchPage(const TSourceQuery& query, int pageIndex) const {
    const TApiResponse response =
        Send(query, SearchRequest(query, pageIndex, Endpoint(query, kDefaultUrl, kDefaultUrl)));
    return ReadRawData(query, response.status, ReadJson(query, response));
}
