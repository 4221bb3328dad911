#include "collect/EngineParser.h"

#include "collect/BlockedPage.h"
#include "collect/LogMessages.h"
#include "collect/QueryMask.h"
#include "collect/UrlEncoding.h"
#include "pages/TextMeasures.h"
#include "platform/HtmlDocument.h"
#include "platform/LogData.h"

#include <exception>

TEngineParser::TEngineParser(IParserHost* host, const TEngineMarkup& markup)
    : TParser(host), markup(markup) {}

QString TEngineParser::ErrorLine(const QString& keyword) const {
    return LogMessages::EngineFailed(Name(), keyword);
}

void TEngineParser::GetDataFromEngine(const QString& keyword) {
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
        const int count =
            WalkResults(document, keyword, [this](TSiteInfo* record) { RegisterResult(record); });
        SendToLog(lmtInfo, LogMessages::ResultsReceived(Name(), count));
    } catch (const std::exception& e) {
        SendToLog(lmtError, ErrorLine(keyword), QString::fromUtf8(e.what()));
    }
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
