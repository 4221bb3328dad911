// Costs that must grow no faster than their input, each against a floor measured in the same run:
// - a page of one's own with 100,000 distinct words stored in the history (its measures and its
//   terms, THistoryStore::StoreMyPages on an SQLite file), against ten times the same for a page
//   of 10,000 distinct words: at most 1.5, so that a word of the larger page costs at most half as
//   much again as a word of the smaller one;
// - the page analysis of a 4 MB page for a phrase of 3,000 words (ExtractPageFields with the
//   phrase as the record's phrase: the extraction and the six phrase measures), against the same
//   for a one-word phrase: at most 1.5.
// Every benchmark runs one iteration per repetition: each is a second or more of work.

#include "support/BenchSupport.h"

#include "analysis/Brief.h"
#include "analysis/Terms.h"
#include "history/HistoryStore.h"
#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "semantic/SemanticWordForms.h"

#include <QTemporaryDir>

#include <memory>

namespace {

// Word `n` of a vocabulary: letters only, distinct for every n.
QString Word(int n) {
    QString word = QStringLiteral("w");
    do {
        word += QChar(u'a' + n % 26);
        n /= 26;
    } while (n > 0);
    return word;
}

// A page's terms with `words` distinct words and as many pairs, each used once in the text, as
// the page analysis counts them (built directly: the analysis bounds what it counts of a page).
std::shared_ptr<const TPageTerms> TermsOf(int words) {
    auto terms = std::make_shared<TPageTerms>();
    for (int n = 0; n < words; ++n) {
        TTermCounts word;
        word.zones[size_t(TTermZone::Text)] = 1;
        word.forms.push_back({Word(n), 1});
        terms->words.insert(Word(n), word);
        TTermCounts pair = word;
        pair.forms[0].form = Word(n) + u' ' + Word(n + 1);
        terms->bigrams.insert(pair.forms[0].form, pair);
    }
    return terms;
}

// The history the pages are stored in: one run, its pages of one's own replaced at each store.
struct THistory {
    QTemporaryDir dir;
    THistoryStore store;
    qint64 runId = 0;

    THistory() {
        store.Open(dir.filePath(QStringLiteral("history.sqlite")));
        THistoryRunStart start;
        start.started = QDateTime::currentDateTime();
        start.phrases = {QStringLiteral("phrase")};
        start.settingsJson = QStringLiteral("{}");
        runId = store.BeginRun(start).value_or(0);
    }
};

THistory& History() {
    static THistory history;
    return history;
}

void StoreMyPage(benchmark::State& state, int words) {
    TMyPage page;
    page.url = QStringLiteral("https://example.org/mine");
    page.values[0] = 1;
    page.terms = TermsOf(words);
    const QHash<QString, TMyPage> pages{{QStringLiteral("phrase"), page}};
    for (auto _ : state) {
        if (!History().store.StoreMyPages(History().runId, pages))
            state.SkipWithError(History().store.LastError().toStdString().c_str());
    }
}

void BM_StoreMyPage10000Words(benchmark::State& state) {
    StoreMyPage(state, 10000);
}
BENCHMARK(BM_StoreMyPage10000Words)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StoreMyPage100000Words(benchmark::State& state) {
    StoreMyPage(state, 100000);
}
BENCHMARK(BM_StoreMyPage100000Words)->Unit(benchmark::kMillisecond)->Iterations(1);

// A page of about 4 MB: paragraphs of words from a vocabulary of 5,000, the phrase's words among
// them.
const QString& LargePage() {
    static const QString page = [] {
        QString html = QStringLiteral("<html><head><title>A large page</title></head><body>\n");
        int n = 0;
        while (html.size() < 4 * 1024 * 1024) {
            html += QStringLiteral("<p>");
            for (int i = 0; i < 40; ++i, ++n)
                html += Word((n * 7919) % 5000) + u' ';
            html += QStringLiteral("</p>\n");
        }
        html += QStringLiteral("</body></html>");
        return html;
    }();
    return page;
}

void MeasureLargePage(benchmark::State& state, int phraseWords) {
    UseSemanticWordForms();
    QStringList words;
    for (int i = 0; i < phraseWords; ++i)
        words << Word(i);
    const QString phrase = words.join(u' ');
    const QString& page = LargePage();
    for (auto _ : state) {
        TSiteInfo record;
        record.keyword = phrase;
        ExtractPageFields(record, page);
        benchmark::DoNotOptimize(record.plaintext_forms);
    }
}

void BM_LargePageOneWordPhrase(benchmark::State& state) {
    MeasureLargePage(state, 1);
}
BENCHMARK(BM_LargePageOneWordPhrase)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargePage3000WordPhrase(benchmark::State& state) {
    MeasureLargePage(state, 3000);
}
BENCHMARK(BM_LargePage3000WordPhrase)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        return std::vector<TFigure>{{"a page of one's own with 100,000 distinct words stored in the history",
                                     r.Result("BM_StoreMyPage100000Words").cpuSeconds * 1e3, "ms",
                                     r.Result("BM_StoreMyPage10000Words").cpuSeconds * 1e4,
                                     "ten times the same for 10,000 distinct words", 1.5, 0},
                                    {"page analysis of a 4 MB page for a 3,000-word phrase",
                                     r.Result("BM_LargePage3000WordPhrase").cpuSeconds * 1e3, "ms",
                                     r.Result("BM_LargePageOneWordPhrase").cpuSeconds * 1e3,
                                     "the same for a one-word phrase", 1.5, 0}};
    });
}
