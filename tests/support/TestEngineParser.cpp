#include "support/TestEngineParser.h"

#include "platform/log/LogData.h"
#include "platform/threads/Delay.h"
#include "platform/threads/Semaphore.h"
#include "platform/threads/StopFlag.h"

#include <stdexcept>

TTestEngineParser::TTestEngineParser(IParserHost* host, const QString& name, const TEngineScript& s)
    : TParser(host), script(s) {
    LoadParam();
    SetName(name);
}

QString TTestEngineParser::ResultUrl(const QString& engine, const QString& keyword, int num) {
    return QStringLiteral("http://pages.test/%1/%2/%3").arg(engine, keyword).arg(num);
}

QList<TMetaInfo> TTestEngineParser::PageTags(const QString& url) {
    return {{QStringLiteral("title"), QStringLiteral("Page ") + url},
            {QStringLiteral("keywords"), QStringLiteral("a, b")},
            {QStringLiteral("H1"), QStringLiteral("Heading\r\none")}};
}

void TTestEngineParser::GetDataFromEngine(const QString& keyword) {
    for (int i = 1; i <= script.resultsPerPhrase; ++i) {
        auto* record = new TSiteInfo;
        record->num = i;
        record->sengine = Name();
        record->keyword = keyword;
        record->url = ResultUrl(Name(), keyword, i);
        // Engines deliver snippet titles with white space around them.
        record->title = QStringLiteral(" \r\nResult %1\r\n ").arg(i);
        record->title_chars = 8;
        record->title_words = 2;
        RegisterResult(record);
    }
    SendToLog(lmtInfo, Name() + QStringLiteral(". Результаты выдачи получены. Количество: ") +
                           QString::number(script.resultsPerPhrase));
}

void TTestEngineParser::ParseSite(TSiteInfo* Sender) {
    SendToLog(lmtInfo, Name() + QStringLiteral(". Начинаем парсить сайт ") + Sender->url);
    Delay(script.parseMsecs, &StopFlag());
    if (!script.failingUrlPart.isEmpty() && Sender->url.contains(script.failingUrlPart)) {
        delete Sender; // a failing page analysis still owns its record
        throw std::runtime_error("page analysis failed");
    }
    Sender->RespCode = 200;
    Sender->sitetitle = QStringLiteral("Page ") + Sender->url;
    Sender->plaintext = QStringLiteral("Some visible text");
    Sender->plaintext_chars = 17;
    Sender->plaintext_words = 3;
    Sender->metainfo = PageTags(Sender->url);
    if (StopRequested())
        afterStop.fetch_add(1);
    Host()->RecordLock().Acquire();
    SendToLog(lmtInfo, Name() + QStringLiteral(". Парсинг сайта завершен: ") + Sender->url);
    Host()->SendRecord(Sender);
}

std::optional<qint32> TFakeInternetZone::Read1A10() {
    QMutexLocker locker(&lock);
    return value;
}

void TFakeInternetZone::Write1A10(qint32 v) {
    QMutexLocker locker(&lock);
    writes.append(v);
    if (value)
        value = v; // like the registry key opened without creating it
}

std::optional<qint32> TFakeInternetZone::Value() const {
    QMutexLocker locker(&lock);
    return value;
}

QList<qint32> TFakeInternetZone::Writes() const {
    QMutexLocker locker(&lock);
    return writes;
}

std::function<std::unique_ptr<TParser>(IParserHost*)> TestEngine(const QString& name,
                                                                 const TEngineScript& script) {
    return [name, script](IParserHost* host) -> std::unique_ptr<TParser> {
        return std::make_unique<TTestEngineParser>(host, name, script);
    };
}
