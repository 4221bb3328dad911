// The terms' cost against a floor measured in the same run: tokenising, stemming and counting
// the terms of every corpus page (its title, meta description, headings and visible text, once
// per page, as the terms of a run count them) against the page extraction that gives those
// texts: at most 0.3 of its processor time. The stop words and stems of the forms a thread has
// met are kept, so the first pass over the corpus is measured apart (no target).
//
// The counts a run keeps at intake: counting and packing a delivered record's stored texts on
// its worker thread against the same extraction (at most 0.1), the packed size against the
// JSON of the same terms (at most 0.5), and the Terms panel's refresh for one phrase (RunTerms
// over a run of kRefreshRecords rows of whole corpus texts, the spill in place) reading the kept
// counts against counting from the texts as before (no target: summing the set's terms, the
// same either way, is most of a refresh).

#include "support/BenchSupport.h"

#include "advice/BriefTables.h"
#include "advice/RunTermCounts.h"
#include "advice/TermsTables.h"
#include "analysis/TermsCodec.h"
#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "support/BenchRecords.h"

#include <QJsonDocument>

namespace {

// Page by page: the extraction, then the terms of the texts it extracted.
void BM_TermsAgainstExtraction(benchmark::State& state) {
    double extraction = 0;
    double counting = 0;
    for (auto _ : state) {
        for (const TCorpusPage& page : CorpusPages()) {
            TSiteInfo record;
            double t0 = ThreadCpuSeconds();
            ExtractPageFields(record, page.text);
            extraction += ThreadCpuSeconds() - t0;
            const TPageTexts texts = PageTextsOf(record);
            t0 = ThreadCpuSeconds();
            const TPageTerms terms = PageTermsOf(texts);
            counting += ThreadCpuSeconds() - t0;
            benchmark::DoNotOptimize(terms.words.size() + terms.bigrams.size());
        }
    }
    const double pages = double(state.iterations()) * double(CorpusPages().size());
    state.counters["extract_ms_per_page"] = extraction * 1e3 / pages;
    state.counters["terms_ms_per_page"] = counting * 1e3 / pages;
}
BENCHMARK(BM_TermsAgainstExtraction)->Unit(benchmark::kMillisecond);

// Page by page: the extraction, then what the run's owner does on the worker thread with the
// record (IntakeTermCounts: the stored texts' terms, packed); the packed size against the JSON
// of the same terms and against the texts.
void BM_IntakeCountsAgainstExtraction(benchmark::State& state) {
    double extraction = 0;
    double intake = 0;
    double packedBytes = 0;
    double jsonBytes = 0;
    double textBytes = 0;
    for (auto _ : state) {
        for (const TCorpusPage& page : CorpusPages()) {
            TSiteInfo record;
            record.RespCode = 200;
            double t0 = ThreadCpuSeconds();
            ExtractPageFields(record, page.text);
            extraction += ThreadCpuSeconds() - t0;
            t0 = ThreadCpuSeconds();
            record.termCounts = IntakeTermCounts(record);
            intake += ThreadCpuSeconds() - t0;
            packedBytes += double(record.termCounts.size()) * 2;
            const TPageTerms terms = *UnpackPageTerms(record.termCounts);
            jsonBytes += double(QJsonDocument(PageTermsJson(terms)).toJson(QJsonDocument::Compact).size());
            const TPageTexts texts = StoredPageTextsOf(record);
            qsizetype units = texts.title.size() + texts.description.size() + texts.text.size();
            for (const QString& heading : texts.headings)
                units += heading.size();
            textBytes += double(units) * 2;
        }
    }
    const double pages = double(state.iterations()) * double(CorpusPages().size());
    state.counters["extract_ms_per_page"] = extraction * 1e3 / pages;
    state.counters["intake_ms_per_page"] = intake * 1e3 / pages;
    state.counters["packed_bytes_per_page"] = packedBytes / pages;
    state.counters["json_bytes_per_page"] = jsonBytes / pages;
    state.counters["text_bytes_per_page"] = textBytes / pages;
}
BENCHMARK(BM_IntakeCountsAgainstExtraction)->Unit(benchmark::kMillisecond);

// The rows of the refresh benchmarks: 200 phrases, ten results per engine each, the corpus
// pages' whole texts (a run keeps up to MaxTextChars, 2,000,000 characters, of each).
constexpr int kRefreshPhrases = 200;
constexpr int kRefreshRecords = kRefreshPhrases * 20;

const std::vector<TSiteInfo>& WholeTextRecords() {
    static const std::vector<TSiteInfo> records = [] {
        std::vector<TSiteInfo> list;
        for (const TCorpusPage& page : CorpusPages()) {
            TSiteInfo& record = list.emplace_back();
            ExtractPageFields(record, page.text);
            record.RespCode = 200;
            record.url = QStringLiteral("https://www.example.com/") + page.name;
        }
        return list;
    }();
    return records;
}

QString RefreshPhrase(int index) {
    return QStringLiteral("phrase %1").arg(index);
}

// One run delivered as the window gets it: each record's counts taken as its worker does, then
// handed over; the spill holds the texts and the counts of all but the newest rows.
TBenchRun& RefreshRun() {
    static TBenchRun* run = [] {
        auto* filled = new TBenchRun;
        for (int i = 0; i < kRefreshRecords; ++i) {
            auto* record = new TSiteInfo(WholeTextRecords()[size_t(i) % WholeTextRecords().size()]);
            record->keyword = RefreshPhrase(i / 20);
            record->sengine = i % 20 < 10 ? QStringLiteral("Google") : QStringLiteral("Яндекс");
            record->num = i % 10 + 1;
            filled->Controller().PageMeasured(*record);
            filled->Deliver(record);
        }
        filled->Flush();
        return filled;
    }();
    return *run;
}

// The Terms panel's refresh for one phrase (a different one each time, so that no read cache
// holds its rows), from the kept counts or, with `fromCounts` false, from the texts.
void PanelRefresh(benchmark::State& state, bool fromCounts) {
    TRunController& controller = RefreshRun().Controller();
    const TBriefSettings brief;
    const TTermsSettings settings;
    int next = 0;
    for (auto _ : state) {
        const QString phrase = RefreshPhrase(next);
        next = (next + 37) % kRefreshPhrases;
        const QList<TTerms> terms =
            RunTerms(controller.MainTable(), controller.TagTable(), {phrase}, {}, controller.LeftOut(), brief,
                     settings, true, fromCounts ? &controller.TermCounts() : nullptr);
        benchmark::DoNotOptimize(terms.size());
    }
}

void BM_PanelRefreshFromTexts(benchmark::State& state) {
    PanelRefresh(state, false);
}
BENCHMARK(BM_PanelRefreshFromTexts)->Unit(benchmark::kMillisecond);

void BM_PanelRefreshFromCounts(benchmark::State& state) {
    PanelRefresh(state, true);
}
BENCHMARK(BM_PanelRefreshFromCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& warm = r.Result("BM_TermsAgainstExtraction").counters;
        const auto& intake = r.Result("BM_IntakeCountsAgainstExtraction").counters;
        const auto& fromTexts = r.Result("BM_PanelRefreshFromTexts");
        const auto& fromCounts = r.Result("BM_PanelRefreshFromCounts");
        return std::vector<TFigure>{
            {"terms of a page (tokens, stems, counts), ms per corpus page", warm.at("terms_ms_per_page"),
             "ms", warm.at("extract_ms_per_page"), "the page extraction", 0.3, 0},
            {"counts kept at intake (stored texts' terms, packed), ms per corpus page",
             intake.at("intake_ms_per_page"), "ms", intake.at("extract_ms_per_page"), "the page extraction",
             0.1, 0},
            {"packed counts, bytes per corpus page", intake.at("packed_bytes_per_page"), "B",
             intake.at("json_bytes_per_page"), "the same terms as JSON", 0.5, 0},
            {"the same against the page's texts (UTF-16)", intake.at("packed_bytes_per_page"), "B",
             intake.at("text_bytes_per_page"), "the stored texts", 0, 0},
            {"Terms panel refresh of one phrase, kept counts", fromCounts.cpuSeconds * 1e3, "ms",
             fromTexts.cpuSeconds * 1e3, "the same from the texts", 0, 0}};
    });
}
