#pragma once

#include <QStringView>
#include <QtGlobal>

// Every key of config.ini that the program reads or writes, with its section and default.
// The spelling is the file's ("ThreradCount" included); sections and keys match without
// regard to letter case. Read and written only through settings/Settings.h.

struct TIntSetting {
    QStringView section;
    QStringView key;
    qint32 defaultValue;
};

struct TTextSetting {
    QStringView section;
    QStringView key;
    QStringView defaultValue;
    // A secret: writing it makes config.ini readable by its owner only.
    bool secret = false;
};

namespace SettingsKeys {

// [General] Language: the language of the window, the log rows and the batch messages: "system"
// (the system's), "ru" or "en". Anything else reads as "system". Applies at the next start.
inline constexpr TTextSetting Language{u"General", u"Language", u"system"};

// [General]: the run.
inline constexpr TIntSetting ThreadCount{u"General", u"ThreradCount", 3};
inline constexpr TIntSetting FreqRequests{u"General", u"FreqRequests", 5};
inline constexpr TIntSetting NumResults{u"General", u"NumResults", 10};
// Certificate checks of every HTTPS request are switched off when non-zero.
inline constexpr TIntSetting InsecureTLS{u"General", u"InsecureTLS", 0};
// The whole-transfer limit of one page fetch, in seconds; below 1 reads as the default.
inline constexpr TIntSetting PageTimeout{u"General", u"PageTimeout", 60};
// The longest silence within one fetch, in seconds: a server that sends nothing for this long
// fails the fetch. 1 to PageTimeout; below 1 reads as the default, above PageTimeout as it.
inline constexpr TIntSetting ReadTimeout{u"General", u"ReadTimeout", 10};
// The window's colours: "system" (the desktop's colour scheme), "light" or "dark".
inline constexpr TTextSetting ColorScheme{u"General", u"ColorScheme", u"system"};
// The longest page text (visible text, title, metas, headings) kept for the views and the
// analysis, in UTF-16 code units; the counts are always made on the whole text.
inline constexpr TIntSetting MaxTextChars{u"General", u"MaxTextChars", 2'000'000};
// The most markup of one page that the page analysis reads, in MiB (2^20 bytes as sent); the
// rest is left out with a warning row. Below 1 reads as the default, above 64 as 64.
inline constexpr TIntSetting MaxPageMB{u"General", u"MaxPageMB", 16};

// [Google] and [Yandex]: how the query URL is built. "url" is read but never written.
inline constexpr TTextSetting GoogleDomain{u"Google", u"Domain", u"google.ru"};
inline constexpr TTextSetting GoogleUrl{u"Google", u"url", u"search?"};
inline constexpr TTextSetting GoogleMask{u"Google", u"Mask", u"q=%s&num=%d"};
inline constexpr TTextSetting YandexDomain{u"Yandex", u"Domain", u"yandex.ru"};
inline constexpr TTextSetting YandexUrl{u"Yandex", u"url", u"yandsearch?"};
inline constexpr TTextSetting YandexMask{u"Yandex", u"Mask", u"text=%s&numdoc=%d&lr=%d"};
// The regions each phrase is asked in, separated by "|": Yandex's region codes (the "lr" of its
// pages, a number each, 0 for none) and Google's countries (the "gl" of its pages, empty for
// none). Both fill the "{region}" placeholder of an API URL; DataForSEO's ApiLocation is a list
// the same way.
inline constexpr TTextSetting YandexRegion{u"Yandex", u"Region", u"213"};
inline constexpr TTextSetting GoogleRegion{u"Google", u"Region", u""};

// [Google] and [Yandex] alike: where an engine's results come from. The section is given by
// InEngineSection, since both engines have every key.
inline constexpr TTextSetting Source{u"", u"Source", u"html"};
inline constexpr TTextSetting ApiUrl{u"", u"ApiUrl", u""};
// Secrets: ApiKey, IamToken and ApiPassword are never logged or shown.
inline constexpr TTextSetting ApiKey{u"", u"ApiKey", u"", true};
inline constexpr TTextSetting IamToken{u"", u"IamToken", u"", true};
inline constexpr TTextSetting FolderId{u"", u"FolderId", u""};
inline constexpr TTextSetting SearchType{u"", u"SearchType", u"SEARCH_TYPE_RU"};
inline constexpr TTextSetting ApiLogin{u"", u"ApiLogin", u""};
inline constexpr TTextSetting ApiPassword{u"", u"ApiPassword", u"", true};
inline constexpr TTextSetting ApiLocation{u"", u"ApiLocation", u""};
inline constexpr TTextSetting ApiLanguage{u"", u"ApiLanguage", u""};
inline constexpr TIntSetting FirstPage{u"", u"FirstPage", 0};
inline constexpr TIntSetting PageSize{u"", u"PageSize", 10};
// Which results the sources ask for: "desktop" or "mobile" (the API's device parameter, or a
// mobile browser's User-Agent for the html source). Anything else reads as desktop.
inline constexpr TTextSetting Device{u"", u"Device", u"desktop"};
// The deferred modes: Mode "deferred" (yandex-cloud) or "standard" (dataforseo) submits every
// page of the run first and polls for the answers every PollSeconds (a decimal number) until
// they are in or DeferredTimeout seconds have passed since submission; empty, "sync" or
// "live" asks page by page. OperationUrl is where a Yandex operation is polled ("/ID" is
// added); ApiPriority is DataForSEO's task priority (1 normal, 2 high).
inline constexpr TTextSetting Mode{u"", u"Mode", u""};
inline constexpr TTextSetting OperationUrl{u"", u"OperationUrl",
                                           u"https://operation.api.cloud.yandex.net/operations"};
inline constexpr TTextSetting PollSeconds{u"", u"PollSeconds", u"10"};
inline constexpr TIntSetting DeferredTimeout{u"", u"DeferredTimeout", 3600};
inline constexpr TIntSetting ApiPriority{u"", u"ApiPriority", 1};
// The features of the results page: ResponseFormat "html" has the Yandex Search API answer with
// the result page's HTML (FORMAT_HTML), which shows them, instead of the XML (the default "xml",
// which does not); AiOverview 1 lets the serpapi source make a second request for a Google AI
// overview that its answer only announces (a page_token).
inline constexpr TTextSetting ResponseFormat{u"", u"ResponseFormat", u"xml"};
inline constexpr TIntSetting AiOverview{u"", u"AiOverview", 0};
// Requests per second to the source's provider host, shared by both engines' workers; empty:
// 10 for yandex-cloud, 5 for the other API sources; 0: no limit. Retries: how often a 429, a
// 503 (and an xml source's 500) is asked again. PricePer1000: the price of 1,000 requests in
// the user's currency for the estimate; empty shows none.
inline constexpr TTextSetting MaxRps{u"", u"MaxRps", u""};
inline constexpr TIntSetting Retries{u"", u"Retries", 3};
inline constexpr TTextSetting PricePer1000{u"", u"PricePer1000", u""};

// One of the engine keys above in section `section` ("Google" or "Yandex"), which must outlive
// the returned key.
template <typename TSetting> constexpr TSetting InEngineSection(TSetting setting, QStringView section) {
    setting.section = section;
    return setting;
}

// [Pages]: how a result page is measured. Render is "raw" (the page as the server sends it) or
// "browser" (the DOM after the embedded browser has run its scripts); RenderThreads pages render
// at once; a page that has not settled after RenderTimeout seconds is measured as it stands.
inline constexpr TTextSetting Render{u"Pages", u"Render", u"raw"};
inline constexpr TIntSetting RenderThreads{u"Pages", u"RenderThreads", 2};
inline constexpr TIntSetting RenderTimeout{u"Pages", u"RenderTimeout", 20};
// [Browser]: a loaded page counts as settled once its DOM has not changed for SettleMs.
inline constexpr TIntSetting BrowserSettleMs{u"Browser", u"SettleMs", 500};

// [Query]: what kind of query a phrase is. GeoOverlap (0 to 1): below it, the tops of two
// regions share too few hosts and the phrase depends on the region. Marketplaces: hosts
// separated by "," or blanks, whose pages (and their sub-domains') count as selling.
inline constexpr TTextSetting GeoOverlap{u"Query", u"GeoOverlap", u"0.6"};
inline constexpr TTextSetting Marketplaces{
    u"Query", u"Marketplaces",
    u"ozon.ru, wildberries.ru, market.yandex.ru, avito.ru, aliexpress.ru, amazon.com, ebay.com"};

// [Position]: the main window's side panel widths.
inline constexpr TIntSetting LeftWidth{u"Position", u"LWidth", 180};
inline constexpr TIntSetting RightWidth{u"Position", u"RWidth", 320};

// [Export]: "windows-1251" or "utf-8".
inline constexpr TTextSetting CsvEncoding{u"Export", u"CsvEncoding", u"windows-1251"};
// Non-zero: a text cell that a spreadsheet would take for a formula gets a leading "'".
inline constexpr TIntSetting CsvFormulaGuard{u"Export", u"CsvFormulaGuard", 1};

// [Semantic]: the text-semantic service. The two digest pieces are secrets: never logged.
inline constexpr TTextSetting SemanticUrl{u"Semantic", u"URL", u""};
inline constexpr TTextSetting SemanticCrcPrefix{u"Semantic", u"CrcPrefix", u"", true};
inline constexpr TTextSetting SemanticCrcSuffix{u"Semantic", u"CrcSuffix", u"", true};

// [History]: the run history database. An empty Database means history.sqlite in the user's
// data folder; a postgresql:// URI a PostgreSQL database. Password (a secret: never logged or
// shown) is for a URI without its own; Enabled=0 keeps no history.
inline constexpr TTextSetting HistoryDatabase{u"History", u"Database", u""};
inline constexpr TTextSetting HistoryPassword{u"History", u"Password", u""};
inline constexpr TIntSetting HistoryEnabled{u"History", u"Enabled", 1};

// [Cache]: answers of the search APIs younger than Hours are reused instead of asked again
// (0 reuses nothing; answers are stored all the same). They live in the history database.
inline constexpr TIntSetting CacheHours{u"Cache", u"Hours", 24};
// [General] ConfirmCost: the window asks before a run whose estimated price exceeds it; empty
// never asks.
inline constexpr TTextSetting ConfirmCost{u"General", u"ConfirmCost", u""};
// [Queue]: runs spread over several workers. A claim of phrases that its worker has not renewed
// for LeaseSeconds goes back to the others.
inline constexpr TIntSetting QueueLeaseSeconds{u"Queue", u"LeaseSeconds", 600};

// [Clusters]: phrases grouped by the organic results they share. Results at positions 1 to
// Depth of Engine ("yandex", "google" or "both") are compared; two phrases are linked by
// Strength shared URLs (1 to Depth); Mode is "soft" or "hard"; ExcludeDomains is a
// comma-separated list of domains whose hosts (and their subdomains) do not count.
inline constexpr TIntSetting ClustersDepth{u"Clusters", u"Depth", 10};
inline constexpr TIntSetting ClustersStrength{u"Clusters", u"Strength", 3};
inline constexpr TTextSetting ClustersEngine{u"Clusters", u"Engine", u"yandex"};
inline constexpr TTextSetting ClustersMode{u"Clusters", u"Mode", u"soft"};
inline constexpr TTextSetting ClustersExcludeDomains{u"Clusters", u"ExcludeDomains", u""};

// [Brief]: the competitor set of each phrase's brief: positions 1 to Depth, minus the pages on
// the hosts of ExcludeDomains (comma-separated host names) and their subdomains. Both are read
// as text, so that an entry that is no number or no host name can be named in the log.
inline constexpr TTextSetting BriefDepth{u"Brief", u"Depth", u"10"};
inline constexpr TTextSetting BriefExcludeDomains{u"Brief", u"ExcludeDomains", u""};

// [Terms]: the terms of a phrase's top list those that at least MinShare of the competitor set
// uses (a number from 0 to 1), at most MaxTerms of them and as many pairs. Read as text, so
// that a bad value can be named in the log.
inline constexpr TTextSetting TermsMinShare{u"Terms", u"MinShare", u"0.3"};
inline constexpr TTextSetting TermsMaxTerms{u"Terms", u"MaxTerms", u"200"};
// [Sites]: the user's own domains and the competitors followed across runs (comma-separated; each
// gathers its subdomains), the visibility curve ("weights", "ctr-2019" or "custom" with Weights,
// comma-separated weights of positions 1, 2, ...) and the fall in positions that is a drop. Read as
// text, so that a bad value can be named.
inline constexpr TTextSetting SitesMine{u"Sites", u"Mine", u""};
inline constexpr TTextSetting SitesCompetitors{u"Sites", u"Competitors", u""};
inline constexpr TTextSetting SitesCurve{u"Sites", u"Curve", u"weights"};
inline constexpr TTextSetting SitesWeights{u"Sites", u"Weights", u""};
inline constexpr TTextSetting SitesAlertDrop{u"Sites", u"AlertDrop", u"5"};
// [General] FetchPages=0: a run asks the engines and keeps their results with snippets, without
// fetching or measuring the result pages.
inline constexpr TIntSetting FetchPages{u"General", u"FetchPages", 1};

} // namespace SettingsKeys
