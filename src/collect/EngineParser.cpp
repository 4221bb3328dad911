/*
 * Gets one engine's organic results for a phrase in each configured region and registers one
 * numbered record per result with the host. The source kind in the current source settings picks
 * one of three paths: the engine's result page fetched directly, the same page rendered by the
 * embedded browser (with a chance to solve a block), or a search API. A deferred mode instead
 * submits every phrase and then polls for the answers. All paths produce records numbered from 1
 * in result order, log their count and hand the page's features to the host. The source settings
 * are shared with the Options dialog under `sourceLock`, and each region reads a fresh copy.
 */
#include "collect/EngineParser.h"

#include "collect/BlockedPage.h"
#include "collect/Highlights.h"
#include "collect/LogMessages.h"
#include "collect/PageRenderer.h"
#include "collect/QueryMask.h"
#include "collect/RequestProfiles.h"
#include "collect/SecretForms.h"
#include "collect/UrlEncoding.h"
#include "collect/features/PageFeatures.h"
#include "collect/sources/ApiCall.h"
#include "collect/sources/DeferredRun.h"
#include "collect/sources/PaidMessages.h"
#include "collect/sources/SourceFactory.h"
#include "pages/TextMeasures.h"
#include "platform/html/HtmlDocument.h"
#include "platform/log/LogData.h"
#include "platform/log/SecretMask.h"
#include "platform/threads/Delay.h"
#include "settings/QuerySettings.h"
#include "settings/RenderSettings.h"
#include "settings/TOptions.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>

namespace {

// Gives this file's messages a tr() under the "EngineParser" translation context.
struct TText {
    Q_DECLARE_TR_FUNCTIONS(EngineParser)
};

} // namespace

TEngineParser::TEngineParser(IParserHost* host, const TEngineMarkup& markup)
    : TParser(host), markup(markup) {}

// Heading of every error row about one phrase; each failure path below pairs it with the reason as
// a second text.
QString TEngineParser::ErrorLine(const QString& keyword) const {
    return LogMessages::EngineFailed(Name(), keyword);
}

// A copy taken under the lock, so a caller works with one consistent set even if SetSourceParams
// runs at the same time.
TSourceParams TEngineParser::SourceParams() const {
    QMutexLocker locker(&sourceLock);
    return source;
}

// The secret forms are registered before the new parameters are stored, so by the time any query
// can read these parameters their secrets are already masked in the log.
void TEngineParser::SetSourceParams(const TSourceParams& params) {
    // From here on no log row shows these secrets, whoever writes it.
    SetSecretForms(EngineDisplayName(markup.engine), SecretForms(params.Secrets()));
    QMutexLocker locker(&sourceLock);
    source = params;
}

// Read from the current parameters on each call, so a Device change made during a run applies to
// the next fetch.
const char* TEngineParser::PageUserAgent() const {
    return SourceParams().IsMobile() ? MobileUserAgent : GetPageUserAgent;
}

QStringList TEngineParser::Regions() const {
    return RegionsOf(EngineSection(markup.engine), SourceParams(), RegionList());
}

// Example: three regions with FreqRequests 3 give region 1, a 3000 ms pause, region 2, a 3000 ms
// pause, region 3. There is no pause before the first region, and none at all without a host.
void TEngineParser::GetDataFromEngine(const QString& keyword) {
    // Each region is asked as a phrase of its own, with the pause between two queries.
    const QStringList regions = Regions();
    for (qsizetype i = 0; i < regions.size(); ++i) {
        if (i > 0 && Host())
            Delay(Host()->Options().FreqRequests() * 1000, &StopFlag());
        // Checked after the pause, so a Stop during the delay abandons the remaining regions
        // instead of sending one more query.
        if (StopRequested())
            return;
        GetDataInRegion(keyword, regions[i]);
    }
}

void TEngineParser::GetDataInRegion(const QString& keyword, const QString& region) {
    // Read per region, so a source change from the Options dialog takes effect from the next
    // region, even within one phrase.
    const TSourceParams params = SourceParams();
    if (params.Source == TSourceKind::Html)
        GetDataFromHtml(keyword, region);
    else if (params.Source == TSourceKind::Browser)
        GetDataFromBrowser(keyword, region);
    else
        GetDataFromApi(keyword, params, region);
}

// Only assembles the query. The caller attaches `call` and must keep that object alive while the
// query is used.
TSourceQuery TEngineParser::ApiQuery(const QString& keyword, const TSourceParams& params,
                                     const QString& region) const {
    TSourceQuery query;
    query.phrase = keyword;
    query.numResults = NumResults();
    query.region = region;
    query.engine = markup.engine;
    query.params = params;
    // DataForSEO's regions are its locations: each query sends its own.
    if (params.Source == TSourceKind::DataForSeo && !region.isEmpty())
        query.params.ApiLocation = region;
    // The stop flag travels with the query, so a source can end a long request or a retry loop
    // when Stop is pressed.
    query.stop = &StopFlag();
    return query;
}

void TEngineParser::TakeApiResults(const QString& keyword, const TSourceQuery& query,
                                   const TCollect& collect) {
    // Positions count from 1 in the order `collect` hands items over. `count` is what `collect`
    // returns, and that is what gets logged.
    int num = 0;
    int leftOut = 0;
    QList<TSerpFeature> features;
    const int count =
        collect([&](const TSerpItem& item) { RegisterResult(NewRecord(item, ++num, keyword, query.region)); },
                &leftOut, &features);
    SendToLog(lmtInfo, LogMessages::ResultsReceived(Name(), count));
    if (leftOut > 0)
        SendToLog(lmtInfo, LogMessages::ResultsLeftOut(Name(), query.numResults, leftOut));
    HandOverFeatures(keyword, query.region, std::move(features));
}

void TEngineParser::HandOverFeatures(const QString& keyword, const QString& region,
                                     QList<TSerpFeature> features) {
    IParserHost* host = Host();
    // Features are dropped when there is no host, when there are none, or when Stop has been
    // requested.
    if (!host || features.isEmpty() || StopRequested())
        return;
    LabelFeatures(features, keyword, Name(), region);
    host->FeaturesRead(this, features);
}

void TEngineParser::GetDataFromApi(const QString& keyword, const TSourceParams& params,
                                   const QString& region) {
    try {
        // `api` and `call` are locals that the collecting lambda uses by reference, and
        // `query.call` points at `call`. All of them must outlive TakeApiResults, which they do
        // because the lambda runs inside it.
        const std::unique_ptr<TApiSource> api = MakeApiSource(params.Source);
        TSourceQuery query = ApiQuery(keyword, params, region);
        const TAnswerCacheUse cacheUse = Host() ? Host()->AnswerCacheUse() : TAnswerCacheUse();
        TApiCall call =
            MakeApiCall(EngineSection(markup.engine), params.Source, cacheUse.cache, cacheUse.reuse);
        query.call = &call;
        TakeApiResults(keyword, query, [&](const auto& accept, int* leftOut, QList<TSerpFeature>* features) {
            const int count = CollectFromApi(*api, query, accept, leftOut, features);
            // The cache age is whole hours, rounded down: an oldest cached page 5,399 seconds old
            // is reported as 1 hour.
            if (call.pagesFromCache > 0)
                SendToLog(lmtInfo, PaidMessages::FromCache(
                                       Name(), keyword,
                                       call.oldestCached.secsTo(QDateTime::currentDateTimeUtc()) / 3600));
            return count;
        });
    } catch (const std::exception& e) {
        // Source errors carry their reason without secrets; anything else names no secret.
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
}

// Returns false, having run nothing, when MakeDeferredSource gives no deferred source for these
// parameters.
bool TEngineParser::GetDataForRun(const QStringList& phrases) {
    const TSourceParams params = SourceParams();
    const std::unique_ptr<TDeferredSource> source = MakeDeferredSource(params);
    if (!source)
        return false;
    // The regions one after another, each a deferred run of all phrases: a phrase is done once
    // its last region is answered.
    const QStringList regions = Regions();
    // Only the final region is flagged `last`. Stop is checked between regions, so an interrupted
    // run leaves its later regions unasked.
    for (qsizetype i = 0; i < regions.size() && !StopRequested(); ++i)
        DeferredRunInRegion(*source, params, phrases, regions[i], i + 1 == regions.size());
    return true;
}

void TEngineParser::DeferredRunInRegion(TDeferredSource& source, const TSourceParams& params,
                                        const QStringList& phrases, const QString& region, bool last) {
    IParserHost* host = Host();
    // Held for the whole run: the keeper lives as long as its last user.
    const std::shared_ptr<IPendingAnswers> pending = host ? host->PendingAnswers() : nullptr;
    // A template with an empty phrase for the whole run. Each answered phrase builds its own query
    // in the `answered` hook below.
    TSourceQuery settings = ApiQuery(QString(), params, region);
    // The provider's rate and retries apply to submissions and polls alike. No cache: a
    // submission's or a poll's answer says nothing about a later run.
    TApiCall call = MakeApiCall(EngineSection(markup.engine), params.Source, nullptr, false);
    settings.call = &call;
    // The run gets a raw pointer to the keeper, which `pending` keeps alive until this method
    // returns.
    TDeferredRun run(source, settings, phrases, pending.get());
    TDeferredHooks hooks;
    // The hooks capture locals by reference. They are only called from run.Run below, while those
    // locals still exist.
    hooks.submitted = [&](int phrase) {
        SendToLog(lmtInfo, LogMessages::CollectingPhrase(Name(), phrases[phrase]));
    };
    hooks.answered = [&](int phrase, const QList<TSourcePage>& pages, const QString& error) {
        const QString& keyword = phrases[phrase];
        const TSourceQuery query = ApiQuery(keyword, params, region);
        try {
            if (error.isEmpty()) {
                TakeApiResults(keyword, query,
                               [&](const auto& accept, int* leftOut, QList<TSerpFeature>* features) {
                                   // With pages, the features come from the first page when the
                                   // source can see features; otherwise a single
                                   // UnavailableFeature entry is reported. Without pages, no
                                   // features are set.
                                   if (!pages.isEmpty())
                                       *features = source.SeesFeatures(query)
                                                       ? pages.first().features
                                                       : QList<TSerpFeature>{UnavailableFeature()};
                                   return CollectFromPages(pages, query, accept, leftOut);
                               });
            } else {
                // As page by page: the pages before the failing one stay, the error line says
                // why the rest is missing.
                int num = 0;
                CollectFromPages(pages, query, [&](const TSerpItem& item) {
                    RegisterResult(NewRecord(item, ++num, keyword, region));
                });
                SendToLog(lmtError, ErrorLine(keyword), error);
            }
        } catch (const std::exception& e) {
            SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
        }
        // Regions before the last only register results. After the last region the host learns
        // that the phrase was asked (unless stopped) and that it is done (always).
        if (!host || !last)
            return;
        // A phrase answered after Stop is not done: a resumed run asks it again.
        if (!StopRequested())
            host->PhraseAsked(this, keyword);
        host->PhraseDone(this);
    };
    hooks.awaiting = [&](int count) {
        SendToLog(lmtInfo, LogMessages::AnswersAwaited(Name(), count));
        if (host)
            host->AnswersAwaited(this, count);
    };
    try {
        run.Run(hooks);
    } catch (const std::exception& e) {
        // Nothing of the cycle is meant to throw; should it, the run still ends.
        SendToLog(lmtError, Name() + QStringLiteral(". ") + QString::fromUtf8(e.what()));
    }
}

// The region's mask numbers come after the phrase, so the mask's first argument is always the
// encoded phrase.
bool TEngineParser::QueryUrl(const QString& keyword, const QString& region, QString& url) const {
    // The phrase is encoded as a query component, so "&", "#", "+", "=" and "%" in it stay
    // part of the phrase instead of changing the query.
    QVariantList args{EncodeQueryComponent(keyword)};
    args += MaskNumbers(region);
    QString query;
    if (!FormatQueryMask(Mask(), args, query)) {
        SendToLog(lmtError, ErrorLine(keyword),
                  TText::tr("The query mask \"%1\" does not fit its arguments").arg(Mask()));
        return false;
    }
    // The pieces in order are scheme, Domain, "/", URL, the formatted mask and the region suffix.
    // A phrase "a&b" arrives in the query as a single encoded component, not as two parameters.
    url = QStringLiteral("http://") + Domain() + QLatin1Char('/') + URL() + query + RegionQuery(region);
    return true;
}

void TEngineParser::GetDataFromHtml(const QString& keyword, const QString& region) {
    QString url;
    if (!QueryUrl(keyword, region, url))
        return;
    // The fetch result is read even when it failed. Any block or error page is recognised in
    // ReadResultPage.
    const THttpResult page = GetPage(url);
    try {
        std::vector<std::unique_ptr<TSiteInfo>> records;
        QList<TSerpFeature> features;
        // The records stay owned by `records` until RegisterResults releases them one by one, so
        // an exception thrown in between frees them.
        const QString blocked = ReadResultPage(page, keyword, records, &features);
        if (!blocked.isEmpty()) {
            SendToLog(lmtError, ErrorLine(keyword), blocked);
            return;
        }
        RegisterResults(records, region);
        HandOverFeatures(keyword, region, std::move(features));
    } catch (const std::exception& e) {
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
}

void TEngineParser::GetDataFromBrowser(const QString& keyword, const QString& region) {
    QString url;
    if (!QueryUrl(keyword, region, url))
        return;
    // Without a renderer the browser source cannot work. The phrase fails with an explanation
    // rather than falling back to the html source.
    IPageRenderer* renderer = PageRenderer();
    if (!renderer) {
        SendToLog(lmtError, ErrorLine(keyword),
                  TText::tr("the browser source needs the embedded browser, which this program "
                            "does not have here"));
        return;
    }
    TRenderedPage rendered;
    const THttpResult page = RenderPage(*renderer, url, rendered);
    if (StopRequested())
        return;
    // Only a failure with no HTML at all ends the phrase here. A page that came back with HTML is
    // still read, so that a block page can be recognised.
    if (rendered.status < 0 && rendered.html.isEmpty()) {
        SendToLog(lmtError, ErrorLine(keyword), rendered.error);
        return;
    }
    try {
        std::vector<std::unique_ptr<TSiteInfo>> records;
        QList<TSerpFeature> features;
        const QString blocked = ReadResultPage(page, keyword, records, &features);
        // Results read from a page with a status of 400 or more are discarded; only a block page
        // at such a status goes on to the solving step below.
        if (blocked.isEmpty() && rendered.status >= 400) {
            // An error page that is no check: the phrase fails as a failed fetch does.
            SendToLog(lmtError, ErrorLine(keyword), TText::tr("HTTP status %1").arg(rendered.status));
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
            // Stopped ends quietly. Any outcome other than Solved logs the block reason, marked
            // "(skipped)" when the user skipped it.
            const TBlockOutcome outcome = renderer->SolveBlock(Name(), rendered, isResultPage, StopFlag());
            if (outcome == TBlockOutcome::Stopped || StopRequested())
                return;
            if (outcome != TBlockOutcome::Solved) {
                SendToLog(lmtError, ErrorLine(keyword),
                          outcome == TBlockOutcome::Skipped ? blocked + QStringLiteral(" (skipped)")
                                                            : blocked);
                return;
            }
            // Cleared so that nothing read from the blocked page can remain beside the results
            // read next.
            records.clear();
            const QString still = ReadResultPage(AsFetched(rendered), keyword, records, &features);
            if (!still.isEmpty()) {
                SendToLog(lmtError, ErrorLine(keyword), still);
                return;
            }
        }
        RegisterResults(records, region);
        HandOverFeatures(keyword, region, std::move(features));
    } catch (const std::exception& e) {
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
}

// Works in a fixed order: the block check, the classic walk, the walk of today's markup when the
// classic walk finds nothing, the text-only block notice when still nothing is found, and finally
// the features.
QString TEngineParser::ReadResultPage(const THttpResult& page, const QString& keyword,
                                      std::vector<std::unique_ptr<TSiteInfo>>& records,
                                      QList<TSerpFeature>* features) const {
    THtmlDocument document;
    document.write(page.body);
    const QString blocked = DescribeBlockedPage(page, document);
    if (!blocked.isEmpty())
        return blocked;
    TOrganicLinks links;
    WalkResults(
        document, keyword, [&records](TSiteInfo* record) { records.emplace_back(record); }, &links);
    if (records.empty()) {
        // Pages in today's markup (rendered by a browser, saved by a user).
        links.clear();
        int num = 0;
        // Today's records get no region here. RegisterResults sets the region asked before they
        // are registered.
        for (const TSerpItem& item : markup.walkToday(document, &links))
            records.emplace_back(NewRecord(item, ++num, keyword, QString()));
    }
    // A notice is looked for only when no result was found, since result snippets may quote the
    // same words. Features are read only for a page that is not a notice.
    const QString notice = records.empty() ? DescribeBlockNotice(document) : QString();
    if (features && notice.isEmpty())
        *features = ReadPageFeatures(document, markup.engine, links);
    return notice;
}

int TEngineParser::NumResults() const {
    return Host() ? Host()->Options().NumResults() : TOptions::DefaultNumResults;
}

// Example: with 10 wanted and 14 records, the last 4 are cut and logged as left out and the first
// 10 are registered. With 8 records nothing is cut.
void TEngineParser::RegisterResults(std::vector<std::unique_ptr<TSiteInfo>>& records, const QString& region) {
    // A page may list far more results than were asked for: each one taken costs a page fetch.
    const int wanted = NumResults();
    const int leftOut = std::max(0, static_cast<int>(records.size()) - wanted);
    records.resize(records.size() - static_cast<size_t>(leftOut));
    const int count = static_cast<int>(records.size());
    for (std::unique_ptr<TSiteInfo>& record : records) {
        record->region = region;
        // release hands ownership to RegisterResult, so the vector holds only nulls afterwards.
        // clear then empties it without freeing anything.
        RegisterResult(record.release());
    }
    records.clear();
    SendToLog(lmtInfo, LogMessages::ResultsReceived(Name(), count));
    if (leftOut > 0)
        SendToLog(lmtInfo, LogMessages::ResultsLeftOut(Name(), wanted, leftOut));
}

// Returns a new heap record that the caller owns; every caller here passes it on to RegisterResult
// or to a `records` vector.
TSiteInfo* TEngineParser::NewRecord(const TSerpItem& item, int num, const QString& keyword,
                                    const QString& region) const {
    auto* record = new TSiteInfo;
    record->url = item.url;
    record->title = item.title;
    CalcCharsWords(record->title, record->title_chars, record->title_words);
    record->descr = item.descr;
    CalcCharsWords(record->descr, record->descr_chars, record->descr_words);
    record->highlights = item.highlights;
    record->num = num;
    record->keyword = keyword;
    record->sengine = Name();
    record->region = region;
    return record;
}

// Goes through the elements in document order and takes each "A" whose parent is the markup's
// heading tag and which acceptLink passes. Numbers count only accepted links: rejected ones
// between them leave no gaps in 1, 2, 3.
int TEngineParser::WalkResults(const THtmlDocument& document, const QString& keyword,
                               const std::function<void(TSiteInfo*)>& accept,
                               std::vector<const THtmlElement*>* links) const {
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
        // The title and its highlighted words are taken from the same element, so the marked texts
        // match the title that is stored.
        const THtmlElement* titleElement = markup.titleFromHeading ? heading : link;
        record->title = titleElement->innerText();
        AddMarkedTexts(record->highlights, document, titleElement);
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
                AddMarkedTexts(record->highlights, document, next);
                break;
            }
        }
        ++counter;
        // Each accepted link is pushed in step with its record, so `links` and the records keep
        // the same order for the feature reader.
        if (links)
            links->push_back(link);
        accept(record);
    }
    return counter;
}
