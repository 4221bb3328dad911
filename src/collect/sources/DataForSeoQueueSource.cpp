#include "collect/sources/DataForSeoQueueSource.h"

#include "collect/sources/SourceError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

constexpr int kOk = 20000;
constexpr int kTaskCreated = 20100;

} // namespace

QString TDataForSeoQueueSource::ProviderMessage(const QJsonObject& answer) const {
    return live.ProviderMessage(answer);
}

QString TDataForSeoQueueSource::QueueUrl(const TSourceQuery& query, const QString& replacement) {
    const QString url = TDataForSeoSource::DefaultUrl(query);
    const QString tail = TDataForSeoSource::IsAdvanced(query) ? QStringLiteral("live/advanced")
                                                              : QStringLiteral("live/regular");
    return DerivedEndpoint(query, Endpoint(query, url, url), tail, replacement);
}

QList<TSubmittedPage> TDataForSeoQueueSource::Submit(const TSourceQuery& query,
                                                     const QList<TDeferredPage>& pages) const {
    TApiRequest request =
        TDataForSeoSource::Request(query, "POST", QueueUrl(query, QStringLiteral("task_post")));
    QJsonArray tasks;
    for (int k = 0; k < pages.size(); ++k) {
        TSourceQuery phraseQuery = query;
        phraseQuery.phrase = pages[k].phrase;
        QJsonObject task = TDataForSeoSource::Task(phraseQuery);
        task.insert(QStringLiteral("priority"), query.params.ApiPriority == 2 ? 2 : 1);
        // The tag ties each task of the answer to its page, whatever order the answer has.
        task.insert(QStringLiteral("tag"), QString::number(k));
        tasks.append(task);
    }
    request.body = QJsonDocument(tasks).toJson(QJsonDocument::Compact);
    const TApiResponse response = Send(query, request);
    const QJsonObject root = ReadJson(query, response);
    if (root.value(QStringLiteral("status_code")).toInt() != kOk)
        Fail(query, response.status, TDataForSeoSource::StatusMessage(root));
    QList<TSubmittedPage> out(pages.size());
    const QJsonArray answered = root.value(QStringLiteral("tasks")).toArray();
    for (int k = 0; k < answered.size(); ++k) {
        const QJsonObject task = answered[k].toObject();
        bool tagged = false;
        const int index = task.value(QStringLiteral("data"))
                              .toObject()
                              .value(QStringLiteral("tag"))
                              .toString()
                              .toInt(&tagged);
        const int at = tagged ? index : k;
        if (at < 0 || at >= out.size())
            continue;
        const bool created = task.value(QStringLiteral("status_code")).toInt() == kTaskCreated;
        const QString id = task.value(QStringLiteral("id")).toString();
        if (created && UsableId(id))
            out[at].providerId = id;
        else
            out[at].error = SourceName(query.params.Source) + QStringLiteral(": ") +
                            (created ? UnusableIdReason(id) : TDataForSeoSource::StatusMessage(task));
    }
    return out;
}

QList<TDeferredAnswer> TDataForSeoQueueSource::Poll(const TSourceQuery& query,
                                                    const QStringList& awaited) const {
    const TApiResponse readyResponse =
        Send(query, TDataForSeoSource::Request(query, "GET", QueueUrl(query, QStringLiteral("tasks_ready"))));
    const QJsonObject root = ReadJson(query, readyResponse);
    if (root.value(QStringLiteral("status_code")).toInt() != kOk)
        Fail(query, readyResponse.status, TDataForSeoSource::StatusMessage(root));
    QSet<QString> ready;
    for (const QJsonValue& task : root.value(QStringLiteral("tasks")).toArray())
        for (const QJsonValue& result : task.toObject().value(QStringLiteral("result")).toArray())
            ready.insert(result.toObject().value(QStringLiteral("id")).toString());

    const QString getBase =
        QueueUrl(query, TDataForSeoSource::IsAdvanced(query) ? QStringLiteral("task_get/advanced/")
                                                             : QStringLiteral("task_get/regular/"));
    QList<TDeferredAnswer> out;
    // Only this run's tasks are read: a ready task of another run stays for its owner.
    for (const QString& id : awaited) {
        if (!UsableId(id)) {
            // A kept request with such an id can never be read: it fails and is forgotten.
            out.append({id, {}, UnusableIdReason(id), true});
            continue;
        }
        if (!ready.contains(id))
            continue;
        if (query.stop && query.stop->load())
            break;
        TDeferredAnswer answer;
        answer.providerId = id;
        TApiResponse response;
        try {
            response = Send(query, TDataForSeoSource::Request(query, "GET", getBase + IdPath(id)));
        } catch (const ESourceError& e) {
            // Not read: the task stays kept for a resumed run.
            out.append({id, {}, QString::fromUtf8(e.what()), false});
            continue;
        }
        try {
            answer.page = live.ReadAnswer(query, response);
        } catch (const ESourceError& e) {
            answer.error = QString::fromUtf8(e.what());
        }
        out.append(answer);
    }
    return out;
}
