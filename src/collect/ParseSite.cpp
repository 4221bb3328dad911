#include "collect/Parser.h"

#include "collect/LogMessages.h"
#include "collect/PageRenderer.h"
#include "pages/PageExtraction.h"
#include "platform/HtmlDocument.h"
#include "platform/LogData.h"
#include "platform/Semaphore.h"
#include "settings/RenderSettings.h"
#include "settings/Settings.h"

#include <exception>

namespace {

// Which limits a page went past, for the log row that says it was measured in part.
QString DescribeCuts(const TMarkupCuts& cuts) {
    const TMarkupLimits limits;
    QStringList parts;
    if (cuts.depth)
        parts << QStringLiteral("elements nested deeper than %1 levels").arg(limits.maxDepth);
    if (cuts.attributes)
        parts << QStringLiteral("tags with more than %1 attributes").arg(limits.maxAttributes);
    if (cuts.formatting)
        parts << QStringLiteral("more than %1 formatting elements open at once").arg(limits.maxFormatting);
    return QStringLiteral("Left out: ") + parts.join(QStringLiteral("; "));
}

} // namespace

THttpResult TParser::AsFetched(const TRenderedPage& rendered) {
    THttpResult page;
    page.status = rendered.status;
    page.body = rendered.html;
    page.finalUrl = rendered.finalUrl;
    return page;
}

THttpResult TParser::RenderPage(IPageRenderer& renderer, const QString& url, TRenderedPage& rendered) {
    const int seconds = RenderTimeoutSeconds();
    rendered = renderer.Render(url, seconds * 1000, StopFlag());
    if (!StopRequested()) {
        if (rendered.status < 0 && rendered.html.isEmpty())
            SendToLog(lmtError, LogMessages::RequestFailed(Name(), url), rendered.error);
        else if (!rendered.settled)
            SendToLog(lmtWarning, LogMessages::PageNotSettled(Name(), url, seconds));
    }
    return AsFetched(rendered);
}

THttpResult TParser::FetchForAnalysis(const QString& url) {
    if (!RenderPagesInBrowser())
        return GetPage(url);
    IPageRenderer* renderer = PageRenderer();
    if (!renderer) {
        if (!renderFallbackLogged.exchange(true))
            SendToLog(lmtWarning, LogMessages::RenderUnavailable());
        return GetPage(url);
    }
    TRenderedPage rendered;
    THttpResult page = RenderPage(*renderer, url, rendered);
    // An error status fails the page as it fails a fetch: logged, and nothing to measure.
    if (page.status >= 400 && !StopRequested()) {
        SendToLog(lmtError, LogMessages::RequestFailed(Name(), url),
                  QStringLiteral("HTTP status %1").arg(page.status));
        page.body.clear();
    }
    return page;
}

void TParser::ParseSite(TSiteInfo* Sender) {
    TSiteInfo* record = Sender;
    const QString url = record->url;
    SendToLog(lmtInfo, LogMessages::PageStarted(Name(), url));

    QString body;
    try {
        const THttpResult page = FetchForAnalysis(url);
        record->RespCode = page.status;
        body = page.body;
    } catch (const std::exception& e) {
        // GetPage reports its own failures; this catches anything it could not.
        SendToLog(lmtError, LogMessages::PageFailed(url), QString::fromUtf8(e.what()));
    }

    bool extracted = false;
    if (!body.isEmpty() && !StopRequested()) {
        try {
            // The tag pairs go into the record only at the end, so a failure part-way leaves
            // the texts measured so far and an empty tag list.
            THtmlDocument document;
            document.write(body, TMarkupLimits::PageAnalysis());
            if (document.cuts().any())
                SendToLog(lmtWarning, LogMessages::PageMarkupCut(Name(), url), DescribeCuts(document.cuts()));
            ExtractPageFields(*record, document, ReadSetting(SettingsKeys::MaxTextChars));
            extracted = true;
        } catch (const std::exception& e) {
            SendToLog(lmtError, LogMessages::PageFailed(url), QString::fromUtf8(e.what()));
        }
    }

    IParserHost* host = Host();
    if (!host) {
        delete record;
        return;
    }
    host->RecordLock().Acquire();
    if (extracted)
        SendToLog(lmtInfo, LogMessages::PageFinished(Name(), url));
    host->SendRecord(record);
}
