#include "collect/sources/SerpApiSource.h"

#include "collect/Highlights.h"
#include "collect/features/ApiFeatures.h"
#include "collect/sources/ApiCall.h"
#include "collect/sources/SourceError.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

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
    page.features = ReadSerpApiFeatures(root);
    // The AI overview Google loads after the page: one request more when the settings allow it,
    // never for an answer from the cache (its page id has long expired).
    const bool fromCache = query.call && !query.call->freshKey;
    const QString overviewPage = SerpApiOverviewPageId(root);
    if (pageIndex == 0 && query.engine == TEngine::Google && query.params.AiOverview == 1 && !fromCache &&
        !overviewPage.isEmpty()) {
        if (const std::optional<TSerpFeature> overview = FetchOverview(query, request.url, overviewPage)) {
            for (TSerpFeature& f : page.features)
                if (f.feature == TSerpFeatureKind::AiOverview)
                    f = *overview;
        }
    }
    return page;
}

int TSerpApiSource::PagesNeeded(const TSourceQuery& query) const {
    const bool overview = query.engine == TEngine::Google && query.params.AiOverview == 1;
    return TApiSource::PagesNeeded(query) + (overview ? 1 : 0);
}

std::optional<TSerpFeature> TSerpApiSource::FetchOverview(const TSourceQuery& query, const QString& firstUrl,
                                                          const QString& pageId) const {
    const QUrl first(firstUrl);
    // The same endpoint and key, the other engine and the overview's page id.
    QString url = first.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded) +
                  QStringLiteral("?engine=google_ai_overview&page_token=") +
                  QString::fromLatin1(QUrl::toPercentEncoding(pageId));
    const QString key = QUrlQuery(first).queryItemValue(QStringLiteral("api_key"), QUrl::FullyEncoded);
    if (!key.isEmpty())
        url += QStringLiteral("&api_key=") + key;
    TApiRequest request;
    request.url = url;
    request.headers = {{"Accept", "application/json"}};
    // An overview's page id lives minutes: its answer is worth nothing to a later run.
    request.cacheable = false;
    try {
        const QJsonObject root = ReadJson(query, Send(query, request));
        if (!ProviderMessage(root).isEmpty())
            return std::nullopt;
        return ReadSerpApiOverview(root);
    } catch (const ESourceError&) {
        return std::nullopt;
    }
}
