#pragma once

#include "collect/Parser.h"
#include "platform/net/InternetZone.h"

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// What a test engine does for each phrase and each page, instead of the network.
struct TEngineScript {
    int resultsPerPhrase = 2;
    // How long each page analysis takes (it returns early on the program stop).
    int parseMsecs = 0;
    // A page whose URL contains this text fails: its analysis throws.
    QString failingUrlPart;
};

// An engine parser without network: every phrase yields `resultsPerPhrase` records registered
// exactly as the real engines do, and every page analysis fills a few page fields and hands
// its record over as the real one does (RecordLock, a log line, SendRecord).
class TTestEngineParser final : public TParser {
public:
    TTestEngineParser(IParserHost* host, const QString& name, const TEngineScript& script);

    void GetDataFromEngine(const QString& keyword) override;
    void LoadParam() override {}
    void SaveParam() override {}
    void ParseSite(TSiteInfo* Sender) override;

    // The URL given to result `num` of `keyword`.
    static QString ResultUrl(const QString& engine, const QString& keyword, int num);
    // The tag pairs that every delivered page carries.
    static QList<TMetaInfo> PageTags(const QString& url);

    int StartedTasks() const { return static_cast<int>(PageTasksStarted()); }
    // Page analyses that went past the program stop and still tried to deliver.
    int DeliveriesAfterStop() const { return afterStop.load(); }

private:
    TEngineScript script;
    std::atomic<int> afterStop{0};
};

// Makes a TTestEngineParser called `name` that follows `script`: a parser factory for a run
// controller or the main window.
std::function<std::unique_ptr<TParser>(IParserHost*)> TestEngine(const QString& name,
                                                                 const TEngineScript& script = {});

// An Internet-zone setting held in memory, with every write recorded.
class TFakeInternetZone final : public IInternetZone {
public:
    explicit TFakeInternetZone(std::optional<qint32> initial) : value(initial) {}

    std::optional<qint32> Read1A10() override;
    void Write1A10(qint32 v) override;

    std::optional<qint32> Value() const;
    QList<qint32> Writes() const;

private:
    mutable QMutex lock;
    std::optional<qint32> value;
    QList<qint32> writes;
};
