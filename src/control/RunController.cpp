#include "control/RunController.h"

#include "advice/RunTermCounts.h"
#include "advice/TermsTables.h"
#include "collect/BodyDecoding.h"
#include "collect/EngineParser.h"
#include "collect/Keywords.h"
#include "collect/LogMessages.h"
#include "collect/Parser.h"
#include "history/HistoryStore.h"
#include "history/RunResume.h"
#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "platform/files/RegularFile.h"
#include "platform/net/HttpClient.h"
#include "platform/system/MemoryPolicy.h"
#include "platform/threads/Delay.h"
#include "platform/threads/MainThread.h"
#include "platform/threads/StopFlag.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "run/RunTables.h"
#include "run/TextSpill.h"
#include "semantic/SemanticWordForms.h"
#include "settings/FetchSettings.h"
#include "settings/QuerySettings.h"
#include "settings/Settings.h"
#include "settings/TOptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QUrl>

namespace {

// Counts the hand-over handlers on the stack, so that the window can tell when a close must
// wait for the handler to return.
class THandOverScope final {
public:
    explicit THandOverScope(int& d) : depth(d) { ++depth; }
    ~THandOverScope() { --depth; }
    Q_DISABLE_COPY_MOVE(THandOverScope)

private:
    int& depth;
};

// The one pass over pending events that a hand-over makes while it still holds its lock:
// other hand-overs, progress steps and repaints, but no user input. A click handled here
// could open a modal dialog or close the window while every worker waits for this lock.
void ServePendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Gives a one-permit lock back when the handler leaves, whichever way it leaves.
class TReleaseOnExit final {
public:
    explicit TReleaseOnExit(TOnePermitLock& l) : lock(l) {}
    ~TReleaseOnExit() { lock.Release(); }
    Q_DISABLE_COPY_MOVE(TReleaseOnExit)

private:
    TOnePermitLock& lock;
};

// Result rows between two returns of the heaps' free pages to the system (eight batches of the
// tables' texts): a few seconds of a run, against some 5 to 40 ms of a pool thread for each.
constexpr qint32 kRowsPerHeapTrim = 256;

} // namespace

TRunController::TRunController(const TParserFactory& makeGoogle, const TParserFactory& makeYandex,
                               std::unique_ptr<IInternetZone> internetZone, QObject* parent)
    : QObject(parent),
      zone(internetZone ? std::move(internetZone) : std::make_unique<TSystemInternetZone>()) {
    // The settings size the pool, so the pool comes first.
    options = std::make_unique<TOptions>(&pool);
    InitHttpLibrary();
    // The pages measure the phrase's word forms with the content analysis's stems and lists.
    UseSemanticWordForms();
    gParser = makeGoogle(this);
    yParser = makeYandex(this);
    CreateTables();
    logTable.Open();
    SetLogReceiver(this);
}

TRunController::~TRunController() {
    Shutdown();
    if (LogReceiver() == this)
        SetLogReceiver(nullptr);
    options.reset();
    gParser.reset();
    yParser.reset();
    logTable.Close();
}

void TRunController::CreateTables() {
    AddResultFields(mainTable);
    AddTagFields(tagTable);
    AddLogFields(logTable);
    ShareRepeatingTexts(mainTable, tagTable);
    // The long texts leave memory once stored: a run of 200,000 pages would otherwise hold
    // every page's visible text. The page text keeps its digest in memory, which is all the
    // grouping by "Content" needs; the grid's other columns stay in memory.
    textSpill = std::make_unique<TTextSpill>();
    MoveRunTextsOut(textSpill.get(), mainTable, tagTable);
    MoveLogTextsOut(textSpill.get(), logTable);
    termCounts = std::make_unique<TRunTermCounts>(textSpill.get());
}

void TRunController::SetProgress(int position, int maximum) {
    if (position == progressPos && maximum == progressMax)
        return;
    progressPos = position;
    progressMax = maximum;
    emit progressChanged(progressPos, progressMax);
    emit countsChanged();
}

double RunDoneShare(const TRunCounts& c) {
    const bool phrasesLeft = c.phrasesDone < c.phrases;
    double share = c.phrases > 0 ? double(c.phrasesDone) / c.phrases : 1.0;
    if (c.pagesFound > 0) {
        // The pages still to be found are guessed from the phrases done so far, so the share
        // does not reach 1 while later phrases have yet to bring their results.
        double expected = c.pagesFound;
        if (c.phrasesDone > 0 && phrasesLeft)
            expected = double(c.pagesFound) * c.phrases / c.phrasesDone;
        share = c.pagesDone / expected;
    }
    if (phrasesLeft || c.pagesDone < c.pagesFound)
        share = qMin(share, 0.999);
    return qBound(0.0, share, 1.0);
}

TRunCounts TRunController::Counts() const {
    TRunCounts counts;
    counts.phrases = phraseCount;
    counts.phrasesDone = qMin(phrasesQueried[0], phrasesQueried[1]);
    counts.pagesFound = progressMax;
    counts.pagesDone = progressPos;
    counts.errors = errorCount;
    counts.awaited = answersAwaited[0] + answersAwaited[1];
    counts.firstError = firstError;
    return counts;
}

void TRunController::PhraseDone(const TParser* engine) {
    RunOnMainThread([this, engine] {
        if (stopFlag.load())
            return;
        ++phrasesQueried[engine == gParser.get() ? 0 : 1];
        emit countsChanged();
    });
}

void TRunController::AnswersAwaited(const TParser* engine, int count) {
    RunOnMainThread([this, engine, count] {
        if (stopFlag.load())
            return; // Stop has logged what was left unread
        answersAwaited[engine == gParser.get() ? 0 : 1] = count;
        emit countsChanged();
    });
}

std::shared_ptr<IPendingAnswers> TRunController::PendingAnswers() {
    QMutexLocker locker(&pendingLock);
    return pendingAnswers;
}

void TRunController::SetPendingAnswers(std::shared_ptr<IPendingAnswers> keeper) {
    QMutexLocker locker(&pendingLock);
    pendingAnswers = std::move(keeper);
}

bool TRunController::ResultFound(const TParser* engine, const TSiteInfo& record) {
    Q_UNUSED(engine);
    if (stopFlag.load())
        return false;
    if (!knownResults.isEmpty() &&
        knownResults.contains(ResultKey(record.sengine, record.keyword, record.num, record.region)))
        return false;
    emit resultFound(THistoryFound{record.sengine, record.keyword, record.num, record.url, record.title,
                                   record.descr, record.region});
    return true;
}

void TRunController::PhraseAsked(const TParser* engine, const QString& phrase) {
    if (!stopFlag.load())
        emit phraseAsked(THistoryAsked{engine->Name(), phrase});
}

void TRunController::FeaturesRead(const TParser* engine, const QList<TSerpFeature>& page) {
    Q_UNUSED(engine);
    RunOnMainThread([this, &page] {
        if (stopFlag.load())
            return; // a stopped run reads nothing more
        features.Add(page);
        emit featuresRead(page);
    });
}

void TRunController::ProgressStep() {
    RunOnMainThread([this] {
        QMutexLocker locker(&progressLock);
        if (stopFlag.load())
            return; // a stopped run finds nothing more
        SetProgress(progressPos, progressMax + 1);
    });
}

void TRunController::PageMeasured(TSiteInfo& record) {
    // A page of one's own has its terms counted from its whole texts (MyPageTermsOf); a failed
    // page has none to count.
    if (record.sengine != kMyPageEngine && !IsFailedResponse(record.RespCode))
        record.termCounts = IntakeTermCounts(record);
}

void TRunController::SendRecord(TSiteInfo* record) {
    RunOnMainThread([this, record] { WMAddRecord(record); });
}

void TRunController::WMAddRecord(TSiteInfo* record) {
    const THandOverScope scope(handOverDepth);
    const std::unique_ptr<TSiteInfo> owned(record);
    const TReleaseOnExit release(recordLock);
    if (stopFlag.load())
        return; // closing: nothing is stored any more

    // A page of one's own never joins the result table, nor moves the progress.
    if (record && record->sengine == kMyPageEngine) {
        TMyPage page;
        page.url = record->url;
        page.failed = IsFailedResponse(record->RespCode);
        if (page.failed)
            page.error = record->RespCode > 0 ? tr("HTTP status %1").arg(record->RespCode) : tr("no answer");
        else {
            page.values = BriefValuesOf(*record);
            page.terms = MyPageTermsOf(*record);
        }
        StoreMyPage(record->keyword, page);
        ServePendingEvents();
        return;
    }

    // The bar keeps the position within its range once it has one (maximum above 0).
    const int position = progressPos + 1;
    SetProgress(progressMax > 0 ? qMin(position, progressMax) : position, progressMax);
    if (!record) {
        ServePendingEvents();
        return;
    }

    mainTable.DisableControls();
    tagTable.DisableControls();
    qint32 recId = 0;
    try {
        const TSiteInfo& r = *record;
        // What the analysis needs of a page's texts is computed here, once, while the record is
        // at hand: the result table keeps the page text's digest for the grouping by "Content",
        // and any further per-page measure belongs beside it, by the row's RecId. The texts
        // themselves leave memory a few rows later (MoveRunTextsOut), so nothing downstream
        // rescans them at a flush.
        recId = mainTable.AppendRecord(ResultRow(r));
        termCounts->NoteRow(recId - 1, mainTable.TextValue(recId - 1, FieldIndexOf(TResultField::Keyword)));
        for (const TMetaInfo& tag : r.metainfo)
            tagTable.AppendRecord({tag.name, tag.value, recId});
        for (const QString& word : r.highlights)
            tagTable.AppendRecord({kHighlightTagName.toString(), word, recId});
        // Only a row stored whole: its counts then match its texts.
        termCounts->Keep(recId - 1, std::move(record->termCounts));
    } catch (const std::exception&) {
        // A failed store ends early; what was posted stays, and the record still goes.
    }
    if (tagTable.Inserting())
        tagTable.Cancel();
    tagTable.EnableControls();
    mainTable.EnableControls();
    if (recId != 0)
        emit resultAppended(recId);
    // The pages measured so far have left the workers' heaps with free pages between blocks
    // that live on; without this they stay resident and the run's memory creeps up per page.
    if (recId != 0 && recId % kRowsPerHeapTrim == 0)
        ReturnFreeHeapPagesAside();
    ServePendingEvents();
}

void TRunController::WMSaveLog(TLogData* data) {
    const THandOverScope scope(handOverDepth);
    const std::unique_ptr<TLogData> owned(data);
    const TReleaseOnExit release(logLock);
    if (stopFlag.load() || !data)
        return; // closing: the message is dropped

    StoreLogRow(*data);
    ServePendingEvents();
}

void TRunController::StoreLogRow(const TLogData& data) {
    logTable.DisableControls();
    const qint32 remembered = logTable.CurrentRecId();
    qint32 recId = 0;
    try {
        recId = logTable.AppendRecord({data.dt, static_cast<int>(data.msgtype), data.msg, data.msgExcept});
    } catch (const std::exception&) {
        // The row is lost; the caller still gives the lock back.
    }
    // The focused log row stays where it was; the very first row becomes current.
    if (remembered != 0)
        logTable.Locate(remembered);
    logTable.EnableControls();
    if (recId != 0)
        emit logAppended(recId);
    if (running && data.msgtype == lmtError) {
        if (errorCount++ == 0)
            firstError =
                data.msgExcept.isEmpty() ? data.msg : data.msg + QStringLiteral(": ") + data.msgExcept;
        emit countsChanged();
    }
}

void TRunController::SetMyPageUrls(const QHash<QString, QString>& urlsByPhrase) {
    myPageUrls = urlsByPhrase;
}

void TRunController::SetMyPages(const QHash<QString, TMyPage>& pages) {
    myPages = pages;
    for (auto it = myPages.constBegin(); it != myPages.constEnd(); ++it)
        emit myPageChanged(it.key());
}

void TRunController::StoreMyPage(const QString& keyword, const TMyPage& page) {
    myPages.insert(keyword, page);
    if (page.failed)
        StoreLogRow(
            TLogData(lmtError, tr("My page \"%1\" for \"%2\" failed").arg(page.url, keyword), page.error));
    emit myPageChanged(keyword);
    // Measured outside a run: set by the user on the run shown (MeasureMyPageNow).
    if (!running)
        emit myPageSet(keyword);
}

namespace {

// Where a page of one's own is read from: a file:// URL or a path to an existing file (or one
// starting with "/" or ".") is read from disk; http and https are fetched, a name without a
// scheme as https. Any other scheme is refused, so that a typed URL never makes the fetcher
// speak another protocol.
struct TMyPageSource {
    std::optional<QString> localPath;
    QString url;   // what is fetched
    QString error; // set when the URL is refused
};

TMyPageSource SourceOf(const QString& text) {
    const QUrl parsed(text);
    if (parsed.isLocalFile())
        return {parsed.toLocalFile(), QString(), QString()};
    if (text.startsWith(u'/') || text.startsWith(u'.') || QFile::exists(text))
        return {text, QString(), QString()};
    const QString scheme = parsed.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return {std::nullopt, text, QString()};
    if (scheme.isEmpty())
        return {std::nullopt, QStringLiteral("https://") + text, QString()};
    return {std::nullopt, QString(), TRunController::tr("only http, https and local files are read")};
}

} // namespace

void TRunController::MeasureMyPage(const QString& keyword, const QString& url) {
    auto record = std::make_unique<TSiteInfo>();
    record->keyword = keyword;
    record->url = url;
    record->sengine = kMyPageEngine.toString();
    const TMyPageSource source = SourceOf(url);
    if (source.localPath || !source.error.isEmpty()) {
        // Read from disk: the file's bytes are decoded as a fetched page without headers, at most
        // MaxPageMB of them as of a fetched page.
        TMyPage page;
        page.url = url;
        const qsizetype maxPageBytes = MaxPageBytes();
        const TRegularFileRead file = source.error.isEmpty()
                                          ? ReadRegularFile(*source.localPath, maxPageBytes, &stopFlag)
                                          : TRegularFileRead{QByteArray(), false, source.error};
        if (!file.error.isEmpty()) {
            page.failed = true;
            page.error = file.error;
        } else {
            if (file.cut)
                SendToLog(lmtWarning, LogMessages::PageMarkupCut(kMyPageEngine.toString(), url),
                          LogMessages::MarkupBeyondLimit(maxPageBytes));
            try {
                ExtractPageFields(*record, DecodeBody(CutBody(file.bytes, maxPageBytes), QByteArray()),
                                  ReadSetting(SettingsKeys::MaxTextChars));
                record->RespCode = 200;
                page.values = BriefValuesOf(*record);
                // A file is read, not fetched: its bytes are its size, and it has no answer time.
                page.values[kBriefHtmlBytes] = double(std::min<qsizetype>(file.bytes.size(), maxPageBytes));
                page.values[kBriefResponseMs] = std::nullopt;
                page.terms = MyPageTermsOf(*record);
            } catch (const std::exception& e) {
                page.failed = true;
                page.error = QString::fromUtf8(e.what());
            }
        }
        RunOnMainThread([this, keyword, page] {
            if (!stopFlag.load())
                StoreMyPage(keyword, page);
        });
        return;
    }
    record->url = source.url;
    // Fetched and measured as every result page is; ParseSite hands it over through
    // SendRecord, where WMAddRecord keeps it apart.
    gParser->ParseSite(record.release());
}

void TRunController::MeasureMyPageNow(const QString& keyword, const QString& url) {
    const QString trimmed = url.trimmed();
    myPageUrls.insert(keyword, trimmed);
    if (trimmed.isEmpty()) {
        myPages.remove(keyword);
        emit myPageChanged(keyword);
        if (!running)
            emit myPageSet(keyword);
        return;
    }
    myPages.insert(keyword, TMyPage{trimmed, false, QString(), {}, {}});
    emit myPageChanged(keyword);
    if (running || shutDown)
        return; // a run going measures it when the next one starts
    emit myPageSet(keyword);
    pool.Run([this, keyword, trimmed] {
        try {
            MeasureMyPage(keyword, trimmed);
        } catch (const std::exception&) {
            // The page stays without values.
        }
    });
}

void TRunController::SetLeftOut(qint32 recId, bool out) {
    if (out == leftOut.contains(recId))
        return;
    if (out)
        leftOut.insert(recId);
    else
        leftOut.remove(recId);
    emit leftOutChanged(recId);
}

QStringList TRunController::Phrases() const {
    return keywords ? keywords->words : QStringList();
}

bool TRunController::ShowStoredRun(THistoryStore& store, qint64 runId) {
    if (running || shutDown)
        return false;
    mainTable.SetFiltered(false);
    mainTable.DisableControls();
    tagTable.DisableControls();
    logTable.DisableControls();
    termCounts->Clear();
    const bool loaded = store.LoadRun(runId, mainTable, tagTable, logTable);
    leftOut.clear();
    const auto mine = loaded ? store.MyPages(runId) : std::nullopt;
    SetMyPages(mine.value_or(QHash<QString, TMyPage>()));
    features.Clear();
    if (loaded) {
        if (std::optional<QList<TSerpFeature>> stored = store.Features(runId))
            features.Assign(*stored);
    }
    emit featuresReset();
    tagTable.SetFiltered(true);
    logTable.EnableControls();
    tagTable.EnableControls();
    mainTable.EnableControls();
    // Every count shown is the stored run's own, not the window's last run's; a run that could not
    // be read shows none.
    if (loaded)
        CountStoredRun(store, runId);
    else
        ClearCounts();
    return loaded;
}

namespace {

TRunEnd RunEndOf(THistoryRunState state) {
    switch (state) {
    case THistoryRunState::Completed:
        return TRunEnd::Completed;
    case THistoryRunState::Stopped:
    case THistoryRunState::Incomplete:
        return TRunEnd::Stopped;
    case THistoryRunState::Failed:
        return TRunEnd::Failed;
    case THistoryRunState::Running:
        break;
    }
    return TRunEnd::None;
}

} // namespace

void TRunController::CountStoredRun(THistoryStore& store, qint64 runId) {
    const std::optional<THistoryRunInfo> run = store.Run(runId);
    const std::optional<THistoryStore::TRunReach> reach = run ? store.RunReach(runId) : std::nullopt;
    const int rows = mainTable.Active() ? mainTable.RecordCount() : 0;
    phraseCount = run ? int(run->phrases.size()) : 0;
    lastEnd = run ? RunEndOf(run->state) : TRunEnd::None;
    started = run ? run->started : QDateTime();
    // A run that ran out asked every phrase of both engines; a stopped one as far as its marks go.
    for (int e = 0; e < 2; ++e) {
        const TParser* engine = e == 0 ? gParser.get() : yParser.get();
        phrasesQueried[e] = lastEnd == TRunEnd::Completed || lastEnd == TRunEnd::Failed || !reach
                                ? phraseCount
                                : qMin(phraseCount, reach->phrasesDone.value(engine->Name()));
    }
    answersAwaited[0] = answersAwaited[1] = 0;
    progressPos = rows;
    progressMax = qMax(rows, reach ? reach->found : 0);
    logRunStart = 0;
    CountLogErrors();
    emit progressChanged(progressPos, progressMax);
    emit countsChanged();
}

void TRunController::CountLogErrors() {
    errorCount = 0;
    firstError.clear();
    if (!logTable.Active())
        return;
    const int typeField = logTable.FieldByName(QStringLiteral("type"));
    const int messageField = logTable.FieldByName(QStringLiteral("Message"));
    const int errorField = logTable.FieldByName(QStringLiteral("Exception"));
    for (int row = logRunStart; row < logTable.RecordCount(); ++row) {
        if (logTable.IntValue(row, typeField) != lmtError)
            continue;
        if (errorCount++ == 0) {
            const QString message = logTable.TextValue(row, messageField);
            const QString error = logTable.TextValue(row, errorField);
            firstError = error.isEmpty() ? message : message + QStringLiteral(": ") + error;
        }
    }
}

bool TRunController::ClearShownRun() {
    if (running || shutDown)
        return false;
    mainTable.SetFiltered(false);
    termCounts->Clear();
    for (TMemTable* table : {&mainTable, &tagTable, &logTable}) {
        table->Close();
        table->Open();
    }
    tagTable.SetFiltered(true);
    features.Clear();
    emit featuresReset();
    ClearCounts();
    return true;
}

void TRunController::ClearCounts() {
    phraseCount = 0;
    phrasesQueried[0] = phrasesQueried[1] = 0;
    answersAwaited[0] = answersAwaited[1] = 0;
    logRunStart = 0;
    CountLogErrors();
    lastEnd = TRunEnd::None;
    started = QDateTime();
    SetProgress(0, 0);
    emit countsChanged();
}

bool TRunController::DrainStoppedRun() {
    if (stopFlag.load()) {
        // A stopped run's tasks still hold its parsers and tables; they end within moments
        // (every wait and fetch returns on the flag), and their hand-overs are served here.
        starting = true;
        while (pool.UnfinishedTasks() > 0) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (pool.UnfinishedTasks() > 0)
                QThread::msleep(2);
        }
        starting = false;
        if (shutDown)
            return false;
        stopFlag.store(false);
    }
    return true;
}

void TRunController::BeginRunning(int phrases) {
    // The run's text file exists from its start, so that a run killed at any point leaves a
    // file the next start knows to remove; without it the texts stay in memory.
    textSpill->Prepare();
    saved1A10 = zone->Read1A10();
    zone->Write1A10(0);
    phraseCount = phrases;
    phrasesQueried[0] = phrasesQueried[1] = 0;
    answersAwaited[0] = answersAwaited[1] = 0;
    // A new run's errors start at none; a resumed run's start with those its stored log keeps.
    CountLogErrors();
    lastEnd = TRunEnd::None;
    started = QDateTime::currentDateTime();
    running = true;
    emit runningChanged(true);
}

QString TRunController::StartBlocker() const {
    if (shutDown)
        return tr("the program is closing");
    if (running)
        return tr("a run is going on; stop it first");
    if (starting)
        return tr("the stopped run is still ending; start again in a moment");
    return QString();
}

bool TRunController::Start(const QStringList& memoLines) {
    if (running || shutDown || starting)
        return false;
    if (!DrainStoppedRun())
        return false;
    // A setting the run would have to guess at: the row names the key, and nothing runs.
    if (const QString bad = CheckQuerySettings(); !bad.isEmpty()) {
        StoreLogRow(TLogData(lmtError, bad));
        return false;
    }
    knownResults.clear();
    mainTable.SetFiltered(false);
    QStringList lines = memoLines;
    const qsizetype stripped = StripControlCharacters(lines);
    keywords = std::make_unique<TKeywords>(SplitPhraseFrequencies(lines, &frequencies));
    tagTable.Close();
    tagTable.Open();
    tagTable.SetFiltered(true);
    mainTable.Close();
    mainTable.Open();
    MarkRegionGroups();
    termCounts->Clear();
    features.Clear();
    emit featuresReset();
    SetProgress(0, 0);
    // The log goes on from the window's earlier runs; this run's rows start here.
    logRunStart = logTable.RecordCount();
    BeginRunning(int(lines.size()));
    // Stored directly: this is the GUI thread, which a hand-over would wait for.
    if (stripped > 0)
        StoreLogRow(TLogData(lmtWarning, LogMessages::PhraseControlsStripped(stripped)));
    gParser->isComplete = false;
    yParser->isComplete = false;
    leftOut.clear();
    QStringList briefProblems;
    BriefSettingsFromConfig(&briefProblems);
    for (const QString& problem : briefProblems)
        StoreLogRow(TLogData(lmtWarning, tr("[Brief] in the settings: ") + problem));
    myPages.clear();
    for (const QString& phrase : keywords->words) {
        const QString url = myPageUrls.value(phrase).trimmed();
        if (url.isEmpty() || myPages.contains(phrase))
            continue;
        myPages.insert(phrase, TMyPage{url, false, QString(), {}, {}});
        ++myPagesPending;
        pool.Run([this, phrase, url] {
            try {
                MeasureMyPage(phrase, url);
            } catch (const std::exception&) {
                // The page stays without values; the run still ends.
            }
            --myPagesPending;
        });
    }

    // The history recorder has opened the cache on runningChanged, so the estimate sees it.
    for (const TEngineEstimate& estimate :
         EstimateRun(keywords->words, {yParser.get(), gParser.get()}, AnswerCacheUse()))
        StoreLogRow(TLogData(lmtInfo, EstimateRow(estimate)));

    const TKeywords* phrases = keywords.get();
    pool.Run([this, phrases] { yParser->GetResult(phrases); });
    pool.Run([this, phrases] { gParser->GetResult(phrases); });
    checkingTask = pool.Run([this] { CheckingQueue(); });
    return true;
}

void TRunController::MarkRegionGroups() {
    // The rows already there (a resumed run's) and the engines' region lists of this run.
    MarkRegionGroupedEngines(mainTable);
    QStringList grouped;
    for (int row = 0; row < mainTable.RecordCount(); ++row) {
        const QString engine = mainTable.TextValue(row, FieldIndexOf(TResultField::Engine));
        if (!grouped.contains(engine) && EngineGroupOf(mainTable, row) != engine)
            grouped.append(engine);
    }
    for (const TParser* parser : {yParser.get(), gParser.get()}) {
        const auto* engine = dynamic_cast<const TEngineParser*>(parser);
        if (engine && engine->Regions().size() > 1 && !grouped.contains(engine->Name()))
            grouped.append(engine->Name());
    }
    SetRegionGroupedEngines(mainTable, grouped);
}

TAnswerCacheUse TRunController::AnswerCacheUse() {
    return {answerCache.IsOpen() ? &answerCache : nullptr, reuseAnswers.load()};
}

QList<TEngineEstimate> TRunController::Estimate(const QStringList& memoLines) {
    QStringList lines = memoLines;
    StripControlCharacters(lines);
    return EstimateRun(SplitPhraseFrequencies(lines), {yParser.get(), gParser.get()}, AnswerCacheUse());
}

void TRunController::CheckingQueue() {
    bool finished = false;
    while (!finished && !stopFlag.load()) {
        if (gParser->isComplete.load() && yParser->isComplete.load() && myPagesPending.load() == 0) {
            RunOnMainThread([this] { FinishRun(); });
            finished = true;
        }
        Delay(500, &stopFlag);
    }
}

void TRunController::FinishRun() {
    if (!running)
        return;
    running = false;
    if (stopFlag.load())
        lastEnd = TRunEnd::Stopped;
    else
        lastEnd = phraseCount > 0 && progressMax == 0 ? TRunEnd::Failed : TRunEnd::Completed;
    // The zone value goes back before anyone hears of the end, so that a run started from a
    // runningChanged handler saves the user's value, not our 0.
    if (saved1A10)
        zone->Write1A10(*saved1A10);
    emit runningChanged(false);
    emit countsChanged();
}

bool TRunController::Stop() {
    if (!running || shutDown)
        return false;
    stopFlag.store(true);
    StoreLogRow(TLogData(lmtWarning, LogMessages::RunStopped()));
    // Posted requests are paid for: the log says how many the stop left unread.
    const int unread = answersAwaited[0] + answersAwaited[1];
    if (unread > 0)
        StoreLogRow(TLogData(lmtWarning, LogMessages::PostedUnread(unread)));
    FinishRun();
    return true;
}

void TRunController::Shutdown() {
    if (shutDown)
        return;
    shutDown = true;
    stopFlag.store(true);
    // Workers may be blocked in a hand-over to this thread, so it keeps serving them rather
    // than waiting; each hand-over now only frees its payload.
    // The content analysis runs on the default pool; it logs through this controller too.
    const auto unfinished = [this] {
        return pool.UnfinishedTasks() + ThreadPool::DefaultPool().UnfinishedTasks();
    };
    while (unfinished() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (unfinished() > 0)
            QThread::msleep(2);
    }
    if (running) {
        running = false;
        if (saved1A10)
            zone->Write1A10(*saved1A10);
        emit runningChanged(false);
    }
}
