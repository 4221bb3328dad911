#include "support/BenchRecords.h"

#include "collect/Parser.h"
#include "pages/PageExtraction.h"
#include "pages/TextMeasures.h"
#include "platform/tables/TableModel.h"
#include "settings/ConfigFile.h"
#include "support/BenchSupport.h"
#include "ui/results/ResultsModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <malloc.h>

namespace {

// An engine that finds nothing: the run starts and ends without network.
class TIdleEngine final : public TParser {
public:
    TIdleEngine(IParserHost* host, const QString& name) : TParser(host) { SetName(name); }
    void GetDataFromEngine(const QString&) override {}
    void LoadParam() override {}
    void SaveParam() override {}
};

QString Detached(const QString& text) {
    return QString(text.constData(), text.size());
}

} // namespace

const std::vector<TSiteInfo>& TemplateRecords() {
    static const std::vector<TSiteInfo> records = [] {
        std::vector<TSiteInfo> list;
        int n = 0;
        for (const TCorpusPage& page : CorpusPages()) {
            TSiteInfo r;
            ExtractPageFields(r, page.text);
            r.plaintext.truncate(kBenchPlaintextChars);
            CalcCharsWords(r.plaintext, r.plaintext_chars, r.plaintext_words);
            ++n;
            r.num = n % 10 + 1;
            r.sengine = n % 2 ? QStringLiteral("Google") : QStringLiteral("Яндекс");
            r.keyword = QStringLiteral("купить слона %1").arg(n % 20);
            r.url = QStringLiteral("https://www.example.com/articles/") + page.name;
            r.title = r.sitetitle.left(70);
            CalcCharsWords(r.title, r.title_chars, r.title_words);
            r.descr = r.plaintext.left(160);
            CalcCharsWords(r.descr, r.descr_chars, r.descr_words);
            r.RespCode = 200;
            list.push_back(r);
        }
        return list;
    }();
    return records;
}

TSiteInfo* NewRecord(int i) {
    const std::vector<TSiteInfo>& templates = TemplateRecords();
    auto* r = new TSiteInfo(templates[size_t(i) % templates.size()]);
    for (QString* text : {&r->sengine, &r->keyword, &r->url, &r->title, &r->descr, &r->sitetitle,
                          &r->sitemeta_keywords, &r->sitemeta_descr, &r->plaintext})
        *text = Detached(*text);
    for (TMetaInfo& tag : r->metainfo) {
        tag.name = Detached(tag.name);
        tag.value = Detached(tag.value);
    }
    r->metainfo.detach();
    return r;
}

qint64 TextBytes(const TSiteInfo& r) {
    qint64 units = r.sengine.size() + r.keyword.size() + r.url.size() + r.title.size() + r.descr.size() +
                   r.sitetitle.size() + r.sitemeta_keywords.size() + r.sitemeta_descr.size() +
                   r.plaintext.size();
    for (const TMetaInfo& tag : r.metainfo)
        units += tag.name.size() + tag.value.size();
    return units * qint64(sizeof(char16_t));
}

qint64 HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

TBenchRun::TBenchRun() {
    const QString config = configDir.filePath(QStringLiteral("config.ini"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write("[General]\nFreqRequests=0\n");
    file.close();
    SetConfigFilePath(config);
    const auto idle = [](const QString& name) {
        return [name](IParserHost* host) -> std::unique_ptr<TParser> {
            return std::make_unique<TIdleEngine>(host, name);
        };
    };
    controller =
        std::make_unique<TRunController>(idle(QStringLiteral("Google")), idle(QStringLiteral("Яндекс")));
    resultsModel = std::make_unique<TResultsModel>(&controller->MainTable());
    tagModel = std::make_unique<TMemTableModel>(&controller->TagTable());
    controller->Start({QStringLiteral("phrase")});
    const QDeadlineTimer deadline(30000);
    while (controller->Running() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

TBenchRun::~TBenchRun() {
    tagModel.reset();
    resultsModel.reset();
    controller.reset();
    SetConfigFilePath(QString());
}

void TBenchRun::Deliver(TSiteInfo* record) {
    controller->RecordLock().Acquire();
    controller->WMAddRecord(record);
    // The program's GUI thread serves its event loop between hand-overs, so the 50 ms flushes of
    // the views and of the run history happen while rows arrive; so they do here.
    if (++delivered % kDeliveriesPerEventPass == 0)
        QCoreApplication::processEvents();
}

void TBenchRun::Flush() {
    resultsModel->Flush();
    tagModel->Flush();
}

TBenchRun& FilledBenchRun() {
    static TBenchRun* run = [] {
        auto* r = new TBenchRun;
        for (int i = 0; i < 100000; ++i)
            r->Deliver(NewRecord(i));
        r->Flush();
        return r;
    }();
    return *run;
}
