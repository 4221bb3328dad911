// The run controller's resumed runs: a stored run's rows shown, then the phrases and pages it
// still lacks asked and measured as one more run of the same phrases.

#include "collect/Keywords.h"
#include "collect/Parser.h"
#include "control/RunController.h"
#include "history/HistoryStore.h"
#include "history/RunResume.h"
#include "pages/SiteInfo.h"
#include "pages/TextMeasures.h"

#include <memory>
#include <vector>

namespace {

// The record of a found result as its engine made it: position, URL and snippet with its
// measures; the page analysis fills in the rest.
std::unique_ptr<TSiteInfo> RecordOf(const THistoryFound& found) {
    auto record = std::make_unique<TSiteInfo>();
    record->url = found.url;
    record->title = found.title;
    CalcCharsWords(record->title, record->title_chars, record->title_words);
    record->descr = found.descr;
    CalcCharsWords(record->descr, record->descr_chars, record->descr_words);
    record->num = found.num;
    record->keyword = found.keyword;
    record->sengine = found.engine;
    record->region = found.region;
    return record;
}

} // namespace

bool TRunController::Resume(THistoryStore& store, const THistoryRunInfo& run, const TResumePlan& plan) {
    if (running || shutDown || starting)
        return false;
    if (!DrainStoppedRun())
        return false;
    if (!ShowStoredRun(store, run.id))
        return false;
    keywords = std::make_unique<TKeywords>(run.phrases);
    frequencies = run.frequencies;
    while (frequencies.size() < run.phrases.size())
        frequencies.append(std::nullopt);
    knownResults = plan.known;
    MarkRegionGroups();
    // The engines in the controller's order: Google, then Yandex.
    TParser* const parsers[2] = {gParser.get(), yParser.get()};
    std::shared_ptr<std::vector<std::unique_ptr<TSiteInfo>>> unmeasured[2];
    for (int e = 0; e < 2; ++e) {
        const TEngineResume* engine = nullptr;
        for (const TEngineResume& candidate : plan.engines) {
            if (candidate.engine == parsers[e]->Name())
                engine = &candidate;
        }
        resumedPhrases[e] = std::make_unique<TKeywords>(engine ? engine->phrases : QStringList());
        unmeasured[e] = std::make_shared<std::vector<std::unique_ptr<TSiteInfo>>>();
        if (engine) {
            for (const THistoryFound& found : engine->unmeasured)
                unmeasured[e]->push_back(RecordOf(found));
        }
    }
    // The progress goes on from the rows stored: each is a page found and measured.
    const int stored = mainTable.RecordCount();
    SetProgress(stored, stored);
    BeginRunning(int(run.phrases.size()));
    // It goes on as the run it was.
    started = run.started;
    // Phrases not asked again count as queried already.
    for (int e = 0; e < 2; ++e)
        phrasesQueried[e] = int(run.phrases.size() - resumedPhrases[e]->words.size());
    emit countsChanged();
    gParser->isComplete = false;
    yParser->isComplete = false;
    leftOut.clear();
    for (int e = 1; e >= 0; --e) {
        TParser* parser = parsers[e];
        const TKeywords* phrases = resumedPhrases[e].get();
        auto records = unmeasured[e];
        pool.Run([parser, phrases, records] { parser->ResumeResult(phrases, std::move(*records)); });
    }
    checkingTask = pool.Run([this] { CheckingQueue(); });
    return true;
}
