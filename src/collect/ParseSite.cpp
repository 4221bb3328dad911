#include "collect/Parser.h"

#include "collect/LogMessages.h"
#include "collect/PageRenderer.h"
#include "collect/RequestProfiles.h"
#include "pages/PageExtraction.h"
#include "pages/PageFacts.h"
#include "platform/html/HtmlDocument.h"
#include "platform/log/LogData.h"
#include "platform/threads/Semaphore.h"
#include "settings/FetchSettings.h"
#include "settings/RenderSettings.h"
#include "settings/Settings.h"
#include "settings/TOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(ParseSite)
};

// Which limits a page went past, for the log row that says it was measured in part.
QString DescribeCuts(const TMarkupCuts& cuts) {
    const TMarkupLimits limits;
    QStringList parts;
    if (cuts.depth)
        parts << TText::tr("elements nested deeper than %1 levels").arg(limits.maxDepth);
    if (cuts.attributes)
        parts << TText::tr("tags with more than %1 attributes").arg(limits.maxAttributes);
    if (cuts.formatting)
        parts << TText::tr("more than %1 formatting elements open at once").arg(limits.maxFormatting);
    return TText::tr("Left out: %1").arg(parts.join(QStringLiteral("; ")));
}

// The size of `text` in UTF-8 as QString::toUtf8 makes it, without making it: a lone surrogate
// counts one byte, as toUtf8 writes it as '?'.
qsizetype Utf8Size(QStringView text) {
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (!QChar::isSurrogate(c)) {
            bytes += 3;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            bytes += 4; // one character in two units
            ++i;
        } else {
            bytes += 1;
        }
    }
    return bytes;
}

// Pages of more markup than kLargePageUnits UTF-16 code units parse under one shared budget of
// kLargePagesBudget units, a page taking its size (at most the whole budget): a large page's
// tree costs many times its markup, so a phrase of several huge pages parses them one or two
// at a time while ordinary pages never wait.
constexpr qsizetype kLargePageUnits = 1024 * 1024;
constexpr qsizetype kLargePagesBudget = 16 * 1024 * 1024;
constexpr int kUnitsPerPermit = 1024;

QSemaphore& LargePagesBudget() {
    static QSemaphore budget(int(kLargePagesBudget / kUnitsPerPermit));
    return budget;
}

// The share of the budget one page analysis holds, given back when it goes. A page analysis
// thread waits for it; the stop flag ends the wait, and the page is then not measured.
class TLargePageTicket final {
public:
    TLargePageTicket(qsizetype units, const TStopFlag& stop) {
        if (units <= kLargePageUnits) {
            held = true;
            return;
        }
        permits = int(qMin(units, kLargePagesBudget) / kUnitsPerPermit);
        while (!stop.load()) {
            if (LargePagesBudget().tryAcquire(permits, 100)) {
                held = true;
                return;
            }
        }
        permits = 0;
    }
    ~TLargePageTicket() {
        if (permits > 0)
            LargePagesBudget().release(permits);
    }
    Q_DISABLE_COPY_MOVE(TLargePageTicket)

    bool Held() const { return held; }

private:
    int permits = 0;
    bool held = false;
};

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

THttpResult TParser::FetchForAnalysis(const QString& url, qsizetype maxPageBytes) {
    if (!RenderPagesInBrowser())
        return RunGetPage(Name(), url, &StopFlag(), maxPageBytes, PageUserAgent());
    IPageRenderer* renderer = PageRenderer();
    if (!renderer) {
        if (!renderFallbackLogged.exchange(true))
            SendToLog(lmtWarning, LogMessages::RenderUnavailable());
        return RunGetPage(Name(), url, &StopFlag(), maxPageBytes, PageUserAgent());
    }
    TRenderedPage rendered;
    THttpResult page = RenderPage(*renderer, url, rendered);
    // An error status fails the page as it fails a fetch: logged, and nothing to measure.
    if (page.status >= 400 && !StopRequested()) {
        page.error = TText::tr("HTTP status %1").arg(page.status);
        SendToLog(lmtError, LogMessages::RequestFailed(Name(), url), page.error);
        page.body.clear();
    } else if (page.status < 0 && page.body.isEmpty()) {
        page.error = rendered.error;
    }
    return page;
}

void TParser::ParseSite(TSiteInfo* Sender) {
    TSiteInfo* record = Sender;
    const QString url = record->url;
    // A results-only run keeps the result with its snippet: no fetch, no measures.
    if (IParserHost* host = Host(); host && !host->Options().FetchPages()) {
        record->RespCode = kNotFetchedResponse;
        host->RecordLock().Acquire();
        host->SendRecord(record);
        return;
    }
    SendToLog(lmtInfo, LogMessages::PageStarted(Name(), url));

    const qsizetype maxPageBytes = MaxPageBytes();
    QString body;
    qsizetype cutBytes = 0;
    QString failure;
    bool stopped = false; // the transfer ended at the limit: how much more there was is unknown
    QString lastModified;
    try {
        QElapsedTimer fetchTime;
        fetchTime.start();
        THttpResult page = FetchForAnalysis(url, maxPageBytes);
        record->response_ms = int(std::min<qint64>(fetchTime.elapsed(), std::numeric_limits<int>::max()));
        // A rendered page has no byte count of its own: its text's UTF-8 size stands for it.
        record->html_bytes = int(std::min<qsizetype>(
            page.bodyBytes > 0 ? page.bodyBytes : Utf8Size(page.body), std::numeric_limits<int>::max()));
        for (const auto& [name, value] : page.headers) {
            if (name == "last-modified")
                lastModified = QString::fromLatin1(value);
        }
        record->RespCode = page.status;
        body = std::move(page.body);
        cutBytes = page.bodyBytesCut;
        failure = std::move(page.error);
        stopped = page.bodyStopped;
    } catch (const std::exception& e) {
        // GetPage reports its own failures; this catches anything it could not.
        failure = QString::fromUtf8(e.what());
        SendToLog(lmtError, LogMessages::PageFailed(url), failure);
    }
    // A rendered page comes as text: the same limit, in UTF-16 code units.
    if (body.size() > maxPageBytes) {
        const qsizetype keep = maxPageBytes - (body.at(maxPageBytes - 1).isHighSurrogate() ? 1 : 0);
        cutBytes = (body.size() - keep) * 2;
        body.truncate(keep);
        body.squeeze();
    }
    if ((cutBytes > 0 || stopped) && !body.isEmpty() && !StopRequested())
        SendToLog(lmtWarning, LogMessages::PageMarkupCut(Name(), url),
                  LogMessages::MarkupBeyondLimit(maxPageBytes, stopped ? -1 : cutBytes));

    bool extracted = false;
    if (!body.isEmpty() && !StopRequested()) {
        try {
            const TLargePageTicket ticket(body.size(), StopFlag());
            if (ticket.Held()) {
                // The tag pairs go into the record only at the end, so a failure part-way
                // leaves the texts measured so far and an empty tag list.
                THtmlDocument document;
                document.write(body, TMarkupLimits::PageAnalysis());
                // The document keeps its own UTF-8 copy; the text is not needed any more.
                body = QString();
                if (document.cuts().any())
                    SendToLog(lmtWarning, LogMessages::PageMarkupCut(Name(), url),
                              DescribeCuts(document.cuts()));
                ExtractPageFields(*record, document, ReadSetting(SettingsKeys::MaxTextChars));
                // The newest date of the page's own markup and the server's Last-Modified.
                const QDate served = HttpDate(lastModified);
                if (served.isValid() && FactDate(served) > record->date_modified)
                    record->date_modified = FactDate(served);
                extracted = true;
            }
        } catch (const std::exception& e) {
            SendToLog(lmtError, LogMessages::PageFailed(url), QString::fromUtf8(e.what()));
        }
    }

    // A failed page says why beside its pairs: the row's tool tip and "Extras. Information".
    if ((record->RespCode < 0 || record->RespCode >= 400) && !failure.isEmpty())
        record->metainfo.append({kFailureTagName.toString(), failure});

    IParserHost* host = Host();
    if (!host) {
        delete record;
        return;
    }
    if (!StopRequested())
        host->PageMeasured(*record);
    host->RecordLock().Acquire();
    if (extracted)
        SendToLog(lmtInfo, LogMessages::PageFinished(Name(), url));
    host->SendRecord(record);
}
