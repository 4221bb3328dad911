#pragma once

#include "collect/Engines.h"
#include "collect/Parser.h"
#include "collect/features/SerpFeatures.h"
#include "collect/sources/ApiSource.h"
#include "collect/sources/SerpItem.h"
#include "settings/SourceSettings.h"

#include <QMutex>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class THtmlDocument;
class THtmlElement;
class TDeferredSource;

// How an engine marks up its organic results on the result page.
struct TEngineMarkup {
    QString headingTag; // tag of the heading that holds a result link ("H3", "H2")
    // Whether a result link inside its heading counts (class and advertisement tests).
    bool (*acceptLink)(const THtmlElement& link, const THtmlElement& heading, const QString& href);
    bool titleFromHeading; // the whole heading's text, or the link's own text
    QString descrTag;      // element holding the snippet description
    QString descrClass;    // its class attribute, compared as a whole
    // The walk of today's markup, for a page on which the walk above finds no result; it puts
    // each result's link element into `links` when given.
    QList<TSerpItem> (*walkToday)(const THtmlDocument& document, std::vector<const THtmlElement*>* links);
    TEngine engine; // which engine's API endpoints and templates the API sources use
};

// The steps that the Google and Yandex parsers share: get the phrase's organic results from
// the engine's source (its result page, or a search API) and register one record per result.
class TEngineParser : public TParser {
public:
    void GetDataFromEngine(const QString& keyword) override;

    // Walks a loaded result page and hands every accepted link's record to `accept`, in
    // position order; returns the count. `links`, when given, gets each result's link element.
    int WalkResults(const class THtmlDocument& document, const QString& keyword,
                    const std::function<void(TSiteInfo*)>& accept,
                    std::vector<const THtmlElement*>* links = nullptr) const;

    // The engine section's source settings; the Options dialog may replace them during a run
    // (the next phrase uses the new ones).
    TSourceParams SourceParams() const;
    void SetSourceParams(const TSourceParams& params);
    // A phone's browser when the engine section's Device is mobile: the html source then asks
    // for the mobile result page, and every result of the engine is fetched as a phone sees it.
    const char* PageUserAgent() const override;
    // The query an API source gets for `keyword` with `params` in `region` (the cache, rate and
    // retries not yet attached).
    TSourceQuery ApiQuery(const QString& keyword, const TSourceParams& params,
                          const QString& region = QString()) const;
    // The regions each phrase is asked in, in order (RegionsOf: one empty entry for none).
    QStringList Regions() const;
    // The engine section's Region as written ("213|2"); the Options dialog may replace it.
    QString RegionList() const { return regionList.Get(); }
    void SetRegionList(const QString& v) { regionList.Set(v); }
    TEngine Engine() const { return markup.engine; }

protected:
    TEngineParser(IParserHost* host, const TEngineMarkup& markup);

    // The integer arguments of the mask after the phrase, for `region` ("" for none).
    virtual QVariantList MaskNumbers(const QString& region) const = 0;
    // What the query URL gains for `region` besides the mask ("" for none).
    virtual QString RegionQuery(const QString& region) const {
        (void)region;
        return {};
    }

private:
    QString ErrorLine(const QString& keyword) const;
    // The query URL of `keyword` in `region`; false, with an error row, when the mask does not fit.
    bool QueryUrl(const QString& keyword, const QString& region, QString& url) const;
    void GetDataInRegion(const QString& keyword, const QString& region);
    void GetDataFromHtml(const QString& keyword, const QString& region);
    void GetDataFromBrowser(const QString& keyword, const QString& region);
    // Reads the organic results of a loaded result page into `records`, in position order, and
    // when `features` is given, the page's features. Returns why the page is a block page
    // instead, "" for a result page (with or without results). Touches nothing but its
    // arguments, so the block window may ask it too.
    QString ReadResultPage(const THttpResult& page, const QString& keyword,
                           std::vector<std::unique_ptr<TSiteInfo>>& records,
                           QList<TSerpFeature>* features = nullptr) const;
    // NumResults of the run (the default without a host): results taken per phrase.
    int NumResults() const;
    // Registers the first NumResults records of a result page and logs their count, and how
    // many were left out.
    void RegisterResults(std::vector<std::unique_ptr<TSiteInfo>>& records, const QString& region);
    void GetDataFromApi(const QString& keyword, const TSourceParams& params, const QString& region);
    // One deferred run of `phrases` in `region`; `last`: the last region, after which a phrase
    // is done.
    void DeferredRunInRegion(TDeferredSource& source, const TSourceParams& params, const QStringList& phrases,
                             const QString& region, bool last);
    // The deferred modes: every phrase's pages submitted first, then polled for.
    bool GetDataForRun(const QStringList& phrases) override;
    // Registers a phrase's results as `collect` hands them over, logs their count and hands the
    // page's features to the host.
    using TCollect =
        std::function<int(const std::function<void(const TSerpItem&)>&, int*, QList<TSerpFeature>*)>;
    void TakeApiResults(const QString& keyword, const TSourceQuery& query, const TCollect& collect);
    // Labels a phrase's features (phrase, engine, the region asked) and hands them to the host.
    void HandOverFeatures(const QString& keyword, const QString& region, QList<TSerpFeature> features);
    // A record of the result at position `num`, with its snippet measures.
    TSiteInfo* NewRecord(const TSerpItem& item, int num, const QString& keyword, const QString& region) const;
    const TEngineMarkup& markup;
    mutable QMutex sourceLock;
    TSourceParams source;
    TSharedText regionList;
};
