// SerpApi and providers that answer in its JSON ("organic_results"), through a GET URL
// template.

#include "collect/UrlEncoding.h"
#include "collect/sources/ApiSource.h"
#include "collect/sources/UrlTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kGoogleUrl =
    QStringLiteral("https://serpapi.com/search.json?engine=google&q={query}&start={start}&api_key={key}");
const QString kYandexUrl = QStringLiteral(
    "https://serpapi.com/search.json?engine=yandex&text={query}&lr={region}&p={page}&api_key={key}");

class TSerpApiSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
};

bool IsNothingFound(const QString& error) {
    return error.contains(QLatin1String("hasn't returned any results"), Qt::CaseInsensitive);
}

TSourcePage TSerpApiSource::FetchPage(const TSourceQuery& query, int pageIndex) const {
    using namespace ApiSourceDetail;
    const TSourceParams& p = query.params;
    const QString urlTemplate =
        p.ApiUrl.trimmed().isEmpty() ? (query.yandex ? kYandexUrl : kGoogleUrl) : p.ApiUrl.trimmed();
    TApiRequest request;
    request.url =
        FillUrlTemplate(urlTemplate, {{QStringLiteral("query"), EncodeQueryComponent(query.phrase)},
                                      {QStringLiteral("page"), QString::number(p.FirstPage + pageIndex)},
                                      {QStringLiteral("start"), QString::number(pageIndex * p.PageSize)},
                                      {QStringLiteral("num"), QString::number(p.PageSize)},
                                      {QStringLiteral("region"), query.region},
                                      {QStringLiteral("key"), EncodeQueryComponent(p.ApiKey)}});
    request.headers = {{"Accept", "application/json"}};
    const TApiResponse response = Send(query, request);

    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(response.body, &parseError);
    const QJsonObject root = json.object();
    const QString error = root.value(QStringLiteral("error")).toString();
    if (response.status != 200)
        Fail(query, response.status,
             StatusHint(response.status) + QStringLiteral(": ") +
                 (error.isEmpty() ? BodyExcerpt(response.body) : error));
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        Fail(query, response.status, QStringLiteral("the answer is not JSON: ") + BodyExcerpt(response.body));
    if (!error.isEmpty()) {
        if (IsNothingFound(error))
            return {};
        Fail(query, response.status, error);
    }
    TSourcePage page;
    for (const QJsonValue& value : root.value(QStringLiteral("organic_results")).toArray()) {
        const QJsonObject result = value.toObject();
        const QString link = result.value(QStringLiteral("link")).toString();
        if (link.isEmpty())
            continue;
        QString snippet = result.value(QStringLiteral("snippet")).toString();
        if (snippet.isEmpty())
            snippet = result.value(QStringLiteral("description")).toString();
        page.items.append({link, result.value(QStringLiteral("title")).toString(), snippet});
    }
    return page;
}

} // namespace

std::unique_ptr<TApiSource> ApiSourceDetail::NewSerpApiSource() {
    return std::make_unique<TSerpApiSource>();
}
