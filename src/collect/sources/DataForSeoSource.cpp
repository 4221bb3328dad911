// DataForSEO's live organic results: one JSON POST with HTTP Basic authentication brings the
// whole depth at once.

#include "collect/sources/ApiSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kGoogleUrl = QStringLiteral("https://api.dataforseo.com/v3/serp/google/organic/live/regular");
const QString kYandexUrl = QStringLiteral("https://api.dataforseo.com/v3/serp/yandex/organic/live/regular");
constexpr int kOk = 20000;

class TDataForSeoSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
};

QByteArray RequestBody(const TSourceQuery& query) {
    const TSourceParams& p = query.params;
    QJsonObject task{{QStringLiteral("keyword"), query.phrase}, {QStringLiteral("depth"), query.numResults}};
    const QString location = p.ApiLocation.trimmed();
    if (!location.isEmpty()) {
        bool isCode = false;
        const int code = location.toInt(&isCode);
        if (isCode)
            task.insert(QStringLiteral("location_code"), code);
        else
            task.insert(QStringLiteral("location_name"), location);
    }
    if (!p.ApiLanguage.trimmed().isEmpty())
        task.insert(QStringLiteral("language_code"), p.ApiLanguage.trimmed());
    return QJsonDocument(QJsonArray{task}).toJson(QJsonDocument::Compact);
}

QString StatusMessage(const QJsonObject& object) {
    return QStringLiteral("%1 %2")
        .arg(object.value(QStringLiteral("status_code")).toInt())
        .arg(object.value(QStringLiteral("status_message")).toString());
}

TSourcePage TDataForSeoSource::FetchPage(const TSourceQuery& query, int) const {
    using namespace ApiSourceDetail;
    const TSourceParams& p = query.params;
    if (p.ApiLogin.isEmpty() || p.ApiPassword.isEmpty())
        Fail(query, -1, QStringLiteral("ApiLogin and ApiPassword must both be set"));
    TApiRequest request;
    request.method = "POST";
    request.url =
        p.ApiUrl.trimmed().isEmpty() ? (query.yandex ? kYandexUrl : kGoogleUrl) : p.ApiUrl.trimmed();
    request.headers = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"Authorization",
         QByteArray("Basic " + QString(p.ApiLogin + QLatin1Char(':') + p.ApiPassword).toUtf8().toBase64())}};
    request.body = RequestBody(query);
    const TApiResponse response = Send(query, request);

    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(response.body, &parseError);
    const QJsonObject root = json.object();
    if (response.status != 200)
        Fail(query, response.status,
             StatusHint(response.status) + QStringLiteral(": ") +
                 (root.contains(QStringLiteral("status_code")) ? StatusMessage(root)
                                                               : BodyExcerpt(response.body)));
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        Fail(query, response.status, QStringLiteral("the answer is not JSON: ") + BodyExcerpt(response.body));
    if (root.value(QStringLiteral("status_code")).toInt() != kOk)
        Fail(query, response.status, StatusMessage(root));
    const QJsonObject task = root.value(QStringLiteral("tasks")).toArray().at(0).toObject();
    if (task.isEmpty())
        Fail(query, response.status, QStringLiteral("the answer holds no task"));
    if (task.value(QStringLiteral("status_code")).toInt() != kOk)
        Fail(query, response.status, StatusMessage(task));
    // A phrase without results comes with a null result or null items.
    TSourcePage page;
    page.last = true;
    const QJsonObject result = task.value(QStringLiteral("result")).toArray().at(0).toObject();
    for (const QJsonValue& value : result.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("type")).toString() != QLatin1String("organic"))
            continue;
        page.items.append({item.value(QStringLiteral("url")).toString(),
                           item.value(QStringLiteral("title")).toString(),
                           item.value(QStringLiteral("description")).toString()});
    }
    return page;
}

} // namespace

std::unique_ptr<TApiSource> ApiSourceDetail::NewDataForSeoSource() {
    return std::make_unique<TDataForSeoSource>();
}
