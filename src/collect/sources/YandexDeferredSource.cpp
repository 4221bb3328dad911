#include "collect/sources/YandexDeferredSource.h"

#include "collect/sources/SourceError.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <exception>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(YandexDeferredSource)
};

} // namespace

int TYandexDeferredSource::PagesNeeded(const TSourceQuery& query) const {
    const int size = qMax(1, query.params.PageSize);
    return qMax(1, (query.numResults + size - 1) / size);
}

QString TYandexDeferredSource::ProviderMessage(const QJsonObject& answer) const {
    return cloud.ProviderMessage(answer);
}

QList<TSubmittedPage> TYandexDeferredSource::Submit(const TSourceQuery& query,
                                                    const QList<TDeferredPage>& pages) const {
    const QString url = DerivedEndpoint(query, Endpoint(query, TYandexCloudSource::DefaultUrl(), {}),
                                        QStringLiteral("search"), QStringLiteral("searchAsync"));
    QList<TSubmittedPage> out;
    for (const TDeferredPage& page : pages) {
        TSourceQuery phraseQuery = query;
        phraseQuery.phrase = page.phrase;
        const TApiResponse response =
            Send(phraseQuery, TYandexCloudSource::SearchRequest(phraseQuery, page.pageIndex, url));
        const QString id = ReadJson(phraseQuery, response).value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            Fail(phraseQuery, response.status, TText::tr("the answer names no operation"));
        if (!UsableId(id))
            Fail(phraseQuery, response.status, UnusableIdReason(id));
        out.append({id, {}});
    }
    return out;
}

std::optional<TDeferredAnswer> TYandexDeferredSource::ReadOperation(const TSourceQuery& query,
                                                                    const QString& id) const {
    QString base = query.params.OperationUrl.trimmed();
    if (base.isEmpty())
        base = SettingsKeys::OperationUrl.defaultValue.toString();
    while (base.endsWith(u'/'))
        base.chop(1);
    TApiRequest request = TYandexCloudSource::SearchRequest(query, 0, base + u'/' + IdPath(id));
    request.method = "GET";
    request.body.clear();
    request.headers.removeIf([](const auto& h) { return h.first == "Content-Type"; });
    const TApiResponse response = Send(query, request);
    const QJsonObject operation = ReadJson(query, response);
    if (!operation.value(QStringLiteral("done")).toBool())
        return std::nullopt;
    TDeferredAnswer answer;
    answer.providerId = id;
    const QJsonObject error = operation.value(QStringLiteral("error")).toObject();
    try {
        if (operation.contains(QStringLiteral("error")))
            Fail(query, -1,
                 TText::tr("operation error %1: %2")
                     .arg(error.value(QStringLiteral("code")).toInt())
                     .arg(error.value(QStringLiteral("message")).toString()));
        answer.page = TYandexCloudSource::ReadRawData(query, response.status,
                                                      operation.value(QStringLiteral("response")).toObject());
    } catch (const ESourceError& e) {
        answer.error = QString::fromUtf8(e.what());
    }
    return answer;
}

QList<TDeferredAnswer> TYandexDeferredSource::Poll(const TSourceQuery& query,
                                                   const QStringList& awaited) const {
    QList<TDeferredAnswer> out;
    for (const QString& id : awaited) {
        if (query.stop && query.stop->load())
            break;
        if (!UsableId(id)) {
            // A kept request with such an id can never be read: it fails and is forgotten.
            out.append({id, {}, UnusableIdReason(id), true});
            continue;
        }
        try {
            if (const auto answer = ReadOperation(query, id))
                out.append(*answer);
        } catch (const ESourceError& e) {
            // The operation could not be read this time: its page fails, and the request stays
            // kept for a resumed run.
            out.append({id, {}, QString::fromUtf8(e.what()), false});
        }
    }
    return out;
}
