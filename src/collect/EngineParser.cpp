#include "collect/EngineParser.h"

#include "collect/BlockedPage.h"
#include "collect/LogMessages.h"
#include "collect/QueryMask.h"
#include "collect/UrlEncoding.h"
#include "collect/sources/ApiSource.h"
#include "pages/TextMeasures.h"
#include "platform/HtmlDocument.h"
#include "platform/LogData.h"
#include "settings/TOptions.h"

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
    QMutexLocker locker(&sourceLock);
    source = params;
}

void TEngineParser::GetDataFromEngine(const QString& keyword) {
    const TSourceParams params = SourceParams();
    if (params.Source == TSourceKind::Html)
        GetDataFromHtml(keyword);
    else
        GetDataFromApi(keyword, params);
}

void TEngineParser::GetDataFromApi(const QString& keyword, const TSourceParams& params) {
    try {
        const std::unique_ptr<TApiSource> api = MakeApiSource(params.Source);
        TSourceQuery query;
        query.phrase = keyword;
        query.numResults = Host() ? Host()->Options().NumResults() : TOptions::DefaultNumResults;
        query.region = Region();
        query.yandex = markup.yandex;
        query.params = params;
        query.stop = &StopFlag();
        int num = 0;
        const int count = CollectFromApi(
            *api, query, [&](const TSerpItem& item) { RegisterResult(NewRecord(item, ++num, keyword)); });
        SendToLog(lmtInfo, LogMessages::ResultsReceived(Name(), count));
    } catch (const std::exception& e) {
        // Source errors carry their reason without secrets; anything else names no secret.
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
}

void TEngineParser::GetDataFromHtml(const QString& keyword) {
    // The phrase is encoded as a query component, so "&", "#", "+", "=" and "%" in it stay
    // part of the phrase instead of changing the query.
    QVariantList args{EncodeQueryComponent(keyword)};
    args += MaskNumbers();
    QString query;
    if (!FormatQueryMask(Mask(), args, query)) {
        SendToLog(lmtError, ErrorLine(keyword),
                  QStringLiteral("The query mask \"") + Mask() +
                      QStringLiteral("\" does not fit its arguments"));
        return;
    }
    const QString url = QStringLiteral("http://") + Domain() + QLatin1Char('/') + URL() + query;
    const THttpResult page = GetPage(url);

    try {
        THtmlDocument document;
        document.write(page.body);
        const QString blocked = DescribeBlockedPage(page, document);
        if (!blocked.isEmpty()) {
            SendToLog(lmtError, ErrorLine(keyword), blocked);
            return;
        }
        int count = WalkResults(document, keyword, [this](TSiteInfo* record) { RegisterResult(record); });
        if (count == 0) {
            // Pages in today's markup (rendered by a browser, saved by a user).
            for (const TSerpItem& item : markup.walkToday(document))
                RegisterResult(NewRecord(item, ++count, keyword));
        }
        if (count == 0) {
            const QString notice = DescribeBlockNotice(document);
            if (!notice.isEmpty()) {
                SendToLog(lmtError, ErrorLine(keyword), notice);
                return;
            }
        }
        SendToLog(lmtInfo, LogMessages::ResultsReceived(Name(), count));
    } catch (const std::exception& e) {
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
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
