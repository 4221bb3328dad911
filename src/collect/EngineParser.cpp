#include "collect/EngineParser.h"

#include "collect/BlockedPage.h"
#include "collect/LogMessages.h"
#include "collect/PageRenderer.h"
#include "collect/QueryMask.h"
#include "collect/SecretForms.h"
#include "collect/UrlEncoding.h"
#include "collect/sources/ApiCall.h"
#include "collect/sources/PaidMessages.h"
#include "collect/sources/SourceFactory.h"
#include "pages/TextMeasures.h"
#include "platform/HtmlDocument.h"
#include "platform/LogData.h"
#include "platform/SecretMask.h"
#include "settings/RenderSettings.h"
#include "settings/TOptions.h"

#include <algorithm>
#include <exception>

TEngineParser::TEngineParser(IParserHost* host, const TEngineMarkup& markup)
    : TParser(host), markup(markup) {}

QString TEngineParser::ErrorLine(const QString& keyword) const {
    return LogMessages::EngineFailed(Name(), keyword);
}

TSourceParams TEngineParser::SourceParams() const {
    QMutexLocker locker(&sourceLock);
    return source;
}

void TEngineParser::SetSourceParams(const TSourceParams& params) {
    // From here on no log row shows these secrets, whoever writes it.
    SetSecretForms(EngineDisplayName(markup.engine), SecretForms(params.Secrets()));
    QMutexLocker locker(&sourceLock);
    source = params;
}

void TEngineParser::GetDataFromEngine(const QString& keyword) {
    const TSourceParams params = SourceParams();
    if (params.Source == TSourceKind::Html)
        GetDataFromHtml(keyword);
    else if (params.Source == TSourceKind::Browser)
        GetDataFromBrowser(keyword);
    else
        GetDataFromApi(keyword, params);
}

TSourceQuery TEngineParser::ApiQuery(const QString& keyword, const TSourceParams& params) const {
    TSourceQuery query;
    query.phrase = keyword;
    query.numResults = NumResults();
    query.region = Region();
    query.engine = markup.engine;
    query.params = params;
    query.stop = &StopFlag();
    return query;
}

void TEngineParser::GetDataFromApi(const QString& keyword, const TSourceParams& params) {
    try {
        const std::unique_ptr<TApiSource> api = MakeApiSource(params.Source);
        TSourceQuery query = ApiQuery(keyword, params);
        const TAnswerCacheUse cacheUse = Host() ? Host()->AnswerCacheUse() : TAnswerCacheUse();
        TApiCall call =
            MakeApiCall(EngineSection(markup.engine), params.Source, cacheUse.cache, cacheUse.reuse);
        query.call = &call;
        int num = 0;
        int leftOut = 0;
        const int count = CollectFromApi(
            *api, query, [&](const TSerpItem& item) { RegisterResult(NewRecord(item, ++num, keyword)); },
            &leftOut);
        if (call.pagesFromCache > 0)
            SendToLog(lmtInfo,
                      PaidMessages::FromCache(
                          Name(), keyword, call.oldestCached.secsTo(QDateTime::currentDateTimeUtc()) / 3600));
        SendToLog(lmtInfo, LogMessages::ResultsReceived(Name(), count));
        if (leftOut > 0)
            SendToLog(lmtInfo, LogMessages::ResultsLeftOut(Name(), query.numResults, leftOut));
    } catch (const std::exception& e) {
        // Source errors carry their reason without secrets; anything else names no secret.
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
}

bool TEngineParser::QueryUrl(const QString& keyword, QString& url) const {
    // The phrase is encoded as a query component, so "&", "#", "+", "=" and "%" in it stay
    // part of the phrase instead of changing the query.
    QVariantList args{EncodeQueryComponent(keyword)};
    args += MaskNumbers();
    QString query;
    if (!FormatQueryMask(Mask(), args, query)) {
        SendToLog(lmtError, ErrorLine(keyword),
                  QStringLiteral("The query mask \"") + Mask() +
                      QStringLiteral("\" does not fit its arguments"));
        return false;
    }
    url = QStringLiteral("http://") + Domain() + QLatin1Char('/') + URL() + query;
    return true;
}

void TEngineParser::GetDataFromHtml(const QString& keyword) {
    QString url;
    if (!QueryUrl(keyword, url))
        return;
    const THttpResult page = GetPage(url);
    try {
        std::vector<std::unique_ptr<TSiteInfo>> records;
        const QString blocked = ReadResultPage(page, keyword, records);
        if (!blocked.isEmpty()) {
            SendToLog(lmtError, ErrorLine(keyword), blocked);
            return;
        }
        RegisterResults(records);
    } catch (const std::exception& e) {
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
}

void TEngineParser::GetDataFromBrowser(const QString& keyword) {
    QString url;
    if (!QueryUrl(keyword, url))
        return;
    IPageRenderer* renderer = PageRenderer();
    if (!renderer) {
        SendToLog(lmtError, ErrorLine(keyword),
                  QStringLiteral("the browser source needs the embedded browser, which this program "
                                 "does not have here"));
        return;
    }
    TRenderedPage rendered;
    const THttpResult page = RenderPage(*renderer, url, rendered);
    if (StopRequested())
        return;
    if (rendered.status < 0 && rendered.html.isEmpty()) {
        SendToLog(lmtError, ErrorLine(keyword), rendered.error);
        return;
    }
    try {
        std::vector<std::unique_ptr<TSiteInfo>> records;
        const QString blocked = ReadResultPage(page, keyword, records);
        if (blocked.isEmpty() && rendered.status >= 400) {
            // An error page that is no check: the phrase fails as a failed fetch does.
            SendToLog(lmtError, ErrorLine(keyword), QStringLiteral("HTTP status %1").arg(rendered.status));
            return;
        }
        if (!blocked.isEmpty()) {
            // Asked on the GUI thread, which nothing may throw into. Only a page the server
            // answered without an error counts as the results.
            const auto isResultPage = [this](const TRenderedPage& p) {
                if (p.status < 0 || p.status >= 400)
                    return false;
                try {
                    std::vector<std::unique_ptr<TSiteInfo>> found;
                    return ReadResultPage(AsFetched(p), QString(), found).isEmpty();
                } catch (const std::exception&) {
                    return false;
                }
            };
            const TBlockOutcome outcome = renderer->SolveBlock(Name(), rendered, isResultPage, StopFlag());
            if (outcome == TBlockOutcome::Stopped || StopRequested())
                return;
            if (outcome != TBlockOutcome::Solved) {
                SendToLog(lmtError, ErrorLine(keyword),
                          outcome == TBlockOutcome::Skipped ? blocked + QStringLiteral(" (skipped)")
                                                            : blocked);
                return;
            }
            records.clear();
            const QString still = ReadResultPage(AsFetched(rendered), keyword, records);
            if (!still.isEmpty()) {
                SendToLog(lmtError, ErrorLine(keyword), still);
                return;
            }
        }
        RegisterResults(records);
    } catch (const std::exception& e) {
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
}

QString TEngineParser::ReadResultPage(const THttpResult& page, const QString& keyword,
                                      std::vector<std::unique_ptr<TSiteInfo>>& records) const {
    THtmlDocument document;
    document.write(page.body);
    const QString blocked = DescribeBlockedPage(page, document);
    if (!blocked.isEmpty())
        return blocked;
    WalkResults(document, keyword, [&records](TSiteInfo* record) { records.emplace_back(record); });
    if (records.empty()) {
        // Pages in today's markup (rendered by a browser, saved by a user).
        int num = 0;
        for (const TSerpItem& item : markup.walkToday(document))
            records.emplace_back(NewRecord(item, ++num, keyword));
    }
    return records.empty() ? DescribeBlockNotice(document) : QString();
}

int TEngineParser::NumResults() const {
    return Host() ? Host()->Options().NumResults() : TOptions::DefaultNumResults;
}

void TEngineParser::RegisterResults(std::vector<std::unique_ptr<TSiteInfo>>& records) {
    // A page may list far more results than were asked for: each one taken costs a page fetch.
    const int wanted = NumResults();
    const int leftOut = std::max(0, static_cast<int>(records.size()) - wanted);
    records.resize(records.size() - static_cast<size_t>(leftOut));
    const int count = static_cast<int>(records.size());
    for (std::unique_ptr<TSiteInfo>& record : records)
        RegisterResult(record.release());
    records.clear();
    SendToLog(lmtInfo, LogMessages::ResultsReceived(Name(), count));
    if (leftOut > 0)
        SendToLog(lmtInfo, LogMessages::ResultsLeftOut(Name(), wanted, leftOut));
}

TSiteInfo* TEngineParser::NewRecord(const TSerpItem& item, int num, const QString& keyword) const {
    auto* record = new TSiteInfo;
    record->url = item.url;
    record->title = item.title;
    CalcCharsWords(record->title, record->title_chars, record->title_words);
    record->descr = item.descr;
    CalcCharsWords(record->descr, record->descr_chars, record->descr_words);
    record->num = num;
    record->keyword = keyword;
    record->sengine = Name();
    return record;
}

int TEngineParser::WalkResults(const THtmlDocument& document, const QString& keyword,
                               const std::function<void(TSiteInfo*)>& accept) const {
    const auto& all = document.all();
    const QString linkTag = QStringLiteral("A");
    int counter = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const THtmlElement* link = all[i];
        const THtmlElement* heading = link->parentElement();
        if (!heading || heading->tagName() != markup.headingTag || link->tagName() != linkTag)
            continue;
        const QString href = link->getAttribute(QStringLiteral("href"));
        if (!markup.acceptLink(*link, *heading, href))
            continue;

        auto* record = new TSiteInfo;
        record->url = href;
        record->title = markup.titleFromHeading ? heading->innerText() : link->innerText();
        CalcCharsWords(record->title, record->title_chars, record->title_words);
        record->num = counter + 1;
        record->keyword = keyword;
        record->sengine = Name();

        // The description is the first description block before the next result heading link.
        for (size_t j = i + 1; j < all.size(); ++j) {
            const THtmlElement* next = all[j];
            const THtmlElement* parent = next->parentElement();
            if (parent && parent->tagName() == markup.headingTag && next->tagName() == linkTag)
                break;
            if (next->tagName() == markup.descrTag && next->className() == markup.descrClass) {
                record->descr = next->innerText();
                CalcCharsWords(record->descr, record->descr_chars, record->descr_words);
                break;
            }
        }
        ++counter;
        accept(record);
    }
    return counter;
}
