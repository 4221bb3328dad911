#include "collect/Parser.h"
#include "pages/PageExtraction.h"
#include "platform/HtmlDocument.h"
#include "platform/LogData.h"
#include "platform/Semaphore.h"
#include "settings/Settings.h"

#include "collect/LogMessages.h"
#include <exception>

void TParser::ParseSite(TSiteInfo* Sender) {
    TSiteInfo* record = Sender;
    const QString url = record->url;
    SendToLog(lmtInfo, LogMessages::PageStarted(Name(), url));

    QString body;
    try {
        const THttpResult page = GetPage(url);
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
            ExtractPageFields(*record, body, ReadSetting(SettingsKeys::MaxTextChars));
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
