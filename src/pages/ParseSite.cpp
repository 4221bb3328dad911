#include "collect/uParser.h"
#include "pages/PageExtraction.h"
#include "platform/HtmlDocument.h"
#include "platform/Semaphore.h"
#include "platform/StopFlag.h"
#include "results/LogData.h"

#include <exception>

void TParser::ParseSite(TSiteInfo* Sender) {
    TSiteInfo* record = Sender;
    const QString url = record->url;
    SendToLog(lmtInfo, Name() + QStringLiteral(". Начинаем парсить сайт ") + url);

    QString body;
    try {
        const THttpResult page = GetPage(url);
        record->RespCode = page.status;
        body = page.body;
    } catch (const std::exception& e) {
        // GetPage reports its own failures; this catches anything it could not.
        SendToLog(lmtError, QStringLiteral("Ошибка парсинга. url: ") + url, QString::fromUtf8(e.what()));
    }

    bool extracted = false;
    if (!body.isEmpty() && !ProgramStop().load()) {
        try {
            // The tag pairs go into the record only at the end, so a failure part-way leaves
            // the texts measured so far and an empty tag list.
            ExtractPageFields(*record, body);
            extracted = true;
        } catch (const std::exception& e) {
            SendToLog(lmtError, QStringLiteral("Ошибка парсинга. url: ") + url, QString::fromUtf8(e.what()));
        }
    }

    IParserHost* host = Host();
    if (!host) {
        delete record;
        return;
    }
    host->RecordLock().Acquire();
    if (extracted)
        SendToLog(lmtInfo, Name() + QStringLiteral(". Парсинг сайта завершен: ") + url);
    host->SendRecord(record);
}
