#include "collect/sources/ApiCall.h"

#include "collect/Engines.h"
#include "collect/SecretForms.h"
#include "collect/sources/ApiSource.h"
#include "collect/sources/PaidMessages.h"
#include "collect/sources/RateLimiter.h"
#include "platform/log/LogData.h"
#include "platform/log/SecretMask.h"
#include "platform/threads/Delay.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QUrl>

#include <exception>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(ApiCall)
};

constexpr int kLongestWaitSeconds = 600;
// How far ahead of this machine's clock a kept answer may be dated and still be reused: the
// clocks of a team's machines that share one history differ by a little. An answer dated later
// than that (a clock far off, a row written by hand) is stale, not fresh for ever.
constexpr qint64 kClockSkewSeconds = 300;

TAnswerKey KeyOf(const TSourceQuery& query, const TApiCall& call, const TApiRequest& request,
                 const QStringList& forms) {
    TAnswerKey key;
    key.source = SourceName(query.params.Source);
    key.endpoint = MaskForms(request.url, forms);
    if (request.method == "POST")
        key.request = MaskForms(QString::fromUtf8(request.body), forms);
    key.phrase = query.phrase;
    key.page = call.pageIndex;
    key.region = query.region.isEmpty() ? query.params.ApiLocation.trimmed() : query.region;
    key.language = query.params.ApiLanguage.trimmed();
    key.device = call.paid.device;
    return key;
}

// Busy answers worth asking again: 429 and 503 from every provider; 500 from an xml reseller,
// which answers so when the engine behind it was slow.
bool Retryable(const TSourceQuery& query, const TApiResponse& response) {
    if (!response.transportError.isEmpty())
        return false;
    return response.status == 429 || response.status == 503 ||
           (response.status == 500 && query.params.Source == TSourceKind::Xml);
}

} // namespace

QString TAnswerKey::Digest() const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each field with its length ahead, so that no two keys run together into the same bytes.
    for (const QString& field :
         {source, endpoint, request, phrase, QString::number(page), region, language, device}) {
        const QByteArray bytes = field.toUtf8();
        hash.addData(QByteArray(QByteArray::number(bytes.size()) + ':'));
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString EngineSection(TEngine engine) {
    return engine == TEngine::Yandex ? QStringLiteral("Yandex") : QStringLiteral("Google");
}

TApiCall MakeApiCall(const QString& section, TSourceKind kind, IAnswerCache* cache, bool reuse) {
    TApiCall call;
    call.cache = cache;
    call.paid = LoadPaidParams(section, kind);
    call.reuseHours = CacheHours();
    call.reuse = reuse && call.reuseHours > 0;
    return call;
}

int RetryWaitSeconds(const QByteArray& retryAfter, int attempt, const QDateTime& now) {
    const QByteArray value = retryAfter.trimmed();
    qint64 seconds = -1;
    bool isNumber = false;
    const qint64 number = value.toLongLong(&isNumber);
    if (isNumber)
        seconds = number;
    else if (!value.isEmpty()) {
        // HTTP writes its dates as "Sun, 06 Nov 1994 08:49:37 GMT"; Qt reads the zone as an offset.
        QString date = QString::fromLatin1(value);
        if (date.endsWith(QLatin1String(" GMT")))
            date = date.chopped(4) + QStringLiteral(" +0000");
        const QDateTime when = QDateTime::fromString(date, Qt::RFC2822Date);
        if (when.isValid())
            seconds = qMax<qint64>(0, now.secsTo(when));
    }
    if (seconds < 0)
        seconds = qint64(2) << qMin(attempt, 10);
    return int(qMin<qint64>(seconds, kLongestWaitSeconds));
}

TApiResponse SendThroughCall(const TSourceQuery& query, TApiCall& call, const TApiRequest& request) {
    const QStringList forms = SecretForms(query.params.Secrets());
    const TAnswerKey key = KeyOf(query, call, request, forms);
    if (call.cache && call.reuse && request.cacheable) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto hit = call.cache->Find(key, now.addSecs(-qint64(call.reuseHours) * 3600));
        if (hit && hit->stored <= now.addSecs(kClockSkewSeconds)) {
            ++call.pagesFromCache;
            if (!call.oldestCached.isValid() || hit->stored < call.oldestCached)
                call.oldestCached = hit->stored;
            TApiResponse response;
            response.status = hit->status;
            response.body = hit->body;
            return response;
        }
    }
    if (call.probe)
        throw EProbeMiss{};

    const QString host = QUrl(request.url).host().toLower();
    const QString engine = EngineDisplayName(query.engine);
    const auto stopped = [&query] { return query.stop && query.stop->load(); };
    TApiResponse response;
    for (int attempt = 0;; ++attempt) {
        AwaitRequestTurn(host, call.paid.maxRps, query.stop);
        if (stopped()) {
            // Not sent: the run ends, and what was answered before stays the phrase's outcome.
            if (attempt == 0)
                response.transportError = TText::tr("the run was stopped");
            break;
        }
        response = RunApiRequest(request, query.stop);
        if (stopped() || attempt >= call.paid.retries || !Retryable(query, response))
            break;
        const int wait = RetryWaitSeconds(response.retryAfter, attempt, QDateTime::currentDateTimeUtc());
        SendToLog(lmtWarning, PaidMessages::Retry(engine, SourceName(query.params.Source), response.status,
                                                  wait, attempt + 1, call.paid.retries));
        Delay(wait * 1000, query.stop);
    }
    if (response.transportError.isEmpty() && request.cacheable) {
        call.freshKey = key;
        call.fresh = {response.status, MaskFormsInBytes(response.body, forms),
                      QDateTime::currentDateTimeUtc()};
    }
    return response;
}

TRequestEstimate EstimateApiRequests(const TApiSource& source, const TSourceQuery& given, TApiCall& call) {
    TRequestEstimate estimate;
    estimate.needed = source.PagesNeeded(given);
    estimate.paid = estimate.needed;
    if (!call.cache || !call.reuse)
        return estimate;
    TSourceQuery query = given;
    query.call = &call;
    call.probe = true;
    call.pagesFromCache = 0;
    try {
        CollectFromApi(source, query, [](const TSerpItem&) {});
        estimate.paid = 0;
    } catch (const EProbeMiss&) {
        estimate.paid = qMax(0, estimate.needed - call.pagesFromCache);
    } catch (const std::exception&) {
        // A source that would fail before asking (no key): counted as asking, at most.
        estimate.paid = qMax(0, estimate.needed - call.pagesFromCache);
    }
    call.probe = false;
    return estimate;
}
