#include "collect/sources/SerpApiSource.h"

#include "collect/Highlights.h"

#include <QJsonArray>

namespace {

const QString kGoogleUrl =
    QStringLiteral("https://serpapi.com/search.json?engine=google&q={query}&start={start}&api_key={key}");
const QString kYandexUrl = QStringLiteral(
    "https://serpapi.com/search.json?engine=yandex&text={query}&lr={region}&p={page}&api_key={key}");

bool IsNothingFound(const QString& error) {
    return error.contains(QLatin1String("hasn't returned any results"), Qt::CaseInsensitive);
}

} // namespace

QString TSerpApiSource::ProviderMessage(const QJsonObject& answer) const {
    return answer.value(QStringLiteral("error")).toString();
}

TSourcePage TSerpApiSource::FetchPage(const TSourceQuery& query, int pageIndex) const {
    TApiRequest request;
    const QString urlTemplate = Endpoint(query, kGoogleUrl, kYandexUrl);
    request.url = FillUrl(urlTemplate, query, pageIndex);
    // Desktop is the provider's default, so only a mobile request names its device, unless
    // the template places it itself.
    if (query.params.IsMobile() && !urlTemplate.contains(QLatin1String("{device}")))
        request.url += (request.url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
                       QStringLiteral("device=mobile");
    request.headers = {{"Accept", "application/json"}};
    const QJsonObject root = ReadJson(query, Send(query, request));
    const QString error = ProviderMessage(root);
    if (!error.isEmpty()) {
        if (IsNothingFound(error))
            return {};
        Fail(query, 200, error);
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
        TSerpItem item{link, result.value(QStringLiteral("title")).toString(), snippet, {}};
        // The bold words of the snippet, as the provider lists them.
        for (const QJsonValue& word : result.value(QStringLiteral("snippet_highlighted_words")).toArray())
            AddHighlight(item.highlights, word.toString());
        page.items.append(item);
    }
    return page;
}
