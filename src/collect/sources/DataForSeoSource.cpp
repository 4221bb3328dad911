#include "collect/sources/DataForSeoSource.h"

#include "collect/Highlights.h"
#include "collect/features/ApiFeatures.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(DataForSeoSource)
};

const QString kGoogleUrl = QStringLiteral("https://api.dataforseo.com/v3/serp/google/organic/live/regular");
const QString kYandexUrl = QStringLiteral("https://api.dataforseo.com/v3/serp/yandex/organic/live/regular");
constexpr int kOk = 20000;

} // namespace

QJsonObject TDataForSeoSource::Task(const TSourceQuery& query) {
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
    task.insert(QStringLiteral("device"), DeviceFromName(p.Device));
    return task;
}

QString TDataForSeoSource::StatusMessage(const QJsonObject& object) {
    return QStringLiteral("%1 %2")
        .arg(object.value(QStringLiteral("status_code")).toInt())
        .arg(object.value(QStringLiteral("status_message")).toString());
}

QString TDataForSeoSource::ProviderMessage(const QJsonObject& answer) const {
    return answer.contains(QStringLiteral("status_code")) ? StatusMessage(answer) : QString();
}

bool TDataForSeoSource::IsAdvanced(const TSourceQuery& query) {
    QString url = query.params.ApiUrl.trimmed();
    while (url.endsWith(u'/'))
        url.chop(1);
    return url.endsWith(QLatin1String("/advanced"));
}

QString TDataForSeoSource::DefaultUrl(const TSourceQuery& query) {
    return query.engine == TEngine::Yandex ? kYandexUrl : kGoogleUrl;
}

TApiRequest TDataForSeoSource::Request(const TSourceQuery& query, const QByteArray& method,
                                       const QString& url) {
    const TSourceParams& p = query.params;
    if (p.ApiLogin.isEmpty() || p.ApiPassword.isEmpty())
        Fail(query, -1, TText::tr("ApiLogin and ApiPassword must both be set"));
    TApiRequest request;
    request.method = method;
    request.url = url;
    request.headers = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"Authorization",
         QByteArray("Basic " + QString(p.ApiLogin + QLatin1Char(':') + p.ApiPassword).toUtf8().toBase64())}};
    return request;
}

TSourcePage TDataForSeoSource::FetchPage(const TSourceQuery& query, int) const {
    TApiRequest request = Request(query, "POST", Endpoint(query, kGoogleUrl, kYandexUrl));
    request.body = QJsonDocument(QJsonArray{Task(query)}).toJson(QJsonDocument::Compact);
    return ReadAnswer(query, Send(query, request));
}

TSourcePage TDataForSeoSource::ReadAnswer(const TSourceQuery& query, const TApiResponse& response) const {
    const QJsonObject root = ReadJson(query, response);
    if (root.value(QStringLiteral("status_code")).toInt() != kOk)
        Fail(query, response.status, StatusMessage(root));
    const QJsonObject task = root.value(QStringLiteral("tasks")).toArray().at(0).toObject();
    if (task.isEmpty())
        Fail(query, response.status, TText::tr("the answer holds no task"));
    if (task.value(QStringLiteral("status_code")).toInt() != kOk)
        Fail(query, response.status, StatusMessage(task));
    // A phrase without results comes with a null result or null items.
    TSourcePage page;
    page.last = true;
    const QJsonObject result = task.value(QStringLiteral("result")).toArray().at(0).toObject();
    const QJsonArray items = result.value(QStringLiteral("items")).toArray();
    if (IsAdvanced(query))
        page.features = ReadDataForSeoFeatures(items);
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("type")).toString() != QLatin1String("organic"))
            continue;
        TSerpItem result{item.value(QStringLiteral("url")).toString(),
                         item.value(QStringLiteral("title")).toString(),
                         item.value(QStringLiteral("description")).toString(),
                         {}};
        // The words the result page shows in bold, in the title or the description.
        for (const QJsonValue& word : item.value(QStringLiteral("highlighted")).toArray())
            AddHighlight(result.highlights, word.toString());
        page.items.append(result);
    }
    return page;
}
