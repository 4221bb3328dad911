// The brief's costs, each against a floor measured in the same run:
// - the phrase occurrence measures (whole phrase in title, meta description, H1 and visible
//   text; word forms in the visible text; all words in the title) on every corpus page, against
//   the page extraction they are part of: at most 5 % of its processor time;
// - the briefs of 100 phrases x 2 engines x 20 pages (the pages from the result table, heading
//   counts from the tag table, competitor sets, quartiles and verdicts of 28 measures), against
//   the CSV export of the same 4,000 rows (ExportCsv with its averages, to a file): at most 0.2
//   of it. The briefs' own CSV lines are measured too, without a target.

#include "files/BriefCsv.h"
#include "support/BenchRecords.h"
#include "support/BenchSupport.h"

#include "advice/BriefTables.h"
#include "files/CsvExport.h"
#include "pages/PageExtraction.h"
#include "pages/PhraseOccurrences.h"
#include "pages/SiteInfo.h"
#include "platform/html/HtmlDocument.h"
#include "platform/tables/MemTable.h"
#include "run/ExportRows.h"
#include "run/ResultFields.h"
#include "run/RunTables.h"
#include "semantic/SemanticWordForms.h"

#include <QTemporaryDir>

#include <memory>

namespace {

// A phrase a page would be found for: the first two words of its title (else of its text).
QString PhraseOf(const TCorpusPage& page) {
    TSiteInfo record;
    ExtractPageFields(record, page.text);
    QStringList words = PhraseWords(record.sitetitle);
    if (words.size() < 2)
        words = PhraseWords(record.plaintext.left(200));
    return words.mid(0, 2).join(u' ');
}

const std::vector<QString>& Phrases() {
    static const std::vector<QString> phrases = [] {
        std::vector<QString> list;
        for (const TCorpusPage& page : CorpusPages())
            list.push_back(PhraseOf(page));
        return list;
    }();
    return phrases;
}

// The extraction with the phrase (which includes the measures), then the phrase measures alone
// on the texts it extracted, page by page.
void BM_OccurrencesAgainstExtraction(benchmark::State& state) {
    UseSemanticWordForms();
    double extraction = 0;
    double measures = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < CorpusPages().size(); ++i) {
            TSiteInfo record;
            record.keyword = Phrases()[i];
            const auto extract = [&] {
                const double t0 = ThreadCpuSeconds();
                ExtractPageFields(record, CorpusPages()[i].text);
                extraction += ThreadCpuSeconds() - t0;
            };
            const auto measure = [&] {
                QStringList h1;
                for (const TMetaInfo& tag : record.metainfo) {
                    if (tag.name == u"H1")
                        h1.append(tag.value);
                }
                const double t0 = ThreadCpuSeconds();
                const TPhraseMatcher matcher(record.keyword);
                // As the extraction takes them: the text's and the title's in one reading each.
                const TPhraseMatcher::TCounts inText = matcher.Measure(record.plaintext);
                const TPhraseMatcher::TCounts inTitle = matcher.Measure(record.sitetitle);
                int sum = inTitle.phrase + int(inTitle.allWords) + matcher.Count(record.sitemeta_descr) +
                          inText.phrase + inText.forms;
                for (const QString& text : h1)
                    sum += matcher.Count(text);
                benchmark::DoNotOptimize(sum);
                measures += ThreadCpuSeconds() - t0;
            };
            extract();
            measure();
        }
    }
    const double pages = double(state.iterations()) * double(CorpusPages().size());
    state.counters["extract_ms_per_page"] = extraction * 1e3 / pages;
    state.counters["occurrences_ms_per_page"] = measures * 1e3 / pages;
}
BENCHMARK(BM_OccurrencesAgainstExtraction)->Unit(benchmark::kMillisecond);

constexpr int kPhrases = 100;
constexpr int kPagesPerEngine = 20;

// 100 phrases x 2 engines x 20 pages: the corpus's records (BenchRecords: extracted fields
// under snippet fields like the engines') with their tag pairs, every thirteenth page failed.
struct TBriefTables {
    TMemTable main{QStringLiteral("dxmdtMain")};
    TMemTable tags{QStringLiteral("dxmdtTag")};
    QStringList phrases;

    TBriefTables() {
        AddResultFields(main);
        AddTagFields(tags);
        main.Open();
        tags.Open();
        int n = 0;
        for (int p = 0; p < kPhrases; ++p) {
            const QString phrase = QStringLiteral("phrase %1").arg(p);
            phrases << phrase;
            for (const QString& engine : {QStringLiteral("Google"), QStringLiteral("Яндекс")}) {
                for (int pos = 1; pos <= kPagesPerEngine; ++pos, ++n) {
                    const std::unique_ptr<TSiteInfo> r(NewRecord(n));
                    r->num = pos;
                    r->sengine = engine;
                    r->keyword = phrase;
                    if (n % 13 == 0)
                        r->RespCode = 404;
                    const qint32 recId = main.AppendRecord(ResultRow(*r));
                    for (const TMetaInfo& tag : r->metainfo)
                        tags.AppendRecord({tag.name, tag.value, recId});
                }
            }
        }
    }
};

TBriefTables& Tables() {
    static TBriefTables tables;
    return tables;
}

QString OutputPath() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("rows.csv"));
}

// The briefs themselves: the pages of every phrase and engine from the tables, the competitor
// sets, the figures of 28 measures and the verdicts.
void BM_Brief(benchmark::State& state) {
    TBriefTables& t = Tables();
    for (auto _ : state) {
        const QList<TBrief> briefs = RunBriefs(t.main, t.tags, t.phrases, {}, {}, TBriefSettings());
        benchmark::DoNotOptimize(briefs.size());
    }
}
BENCHMARK(BM_Brief)->Unit(benchmark::kMillisecond);

// The same and its 5,000 lines of CSV, encoded (not a target: the brief file has more lines
// than the rows it stands on).
void BM_BriefWithLines(benchmark::State& state) {
    TBriefTables& t = Tables();
    for (auto _ : state) {
        const QList<TBrief> briefs = RunBriefs(t.main, t.tags, t.phrases, {}, {}, TBriefSettings());
        benchmark::DoNotOptimize(
            EncodeCsv(BuildBriefCsvLines(briefs, true), TCsvEncoding::Windows1251).size());
    }
}
BENCHMARK(BM_BriefWithLines)->Unit(benchmark::kMillisecond);

// The CSV export of the same rows as the program makes it: averages, lines, file.
void BM_CsvExportOfSameRows(benchmark::State& state) {
    TBriefTables& t = Tables();
    for (auto _ : state)
        ExportCsv(t.main, ComputeAverages(t.main), QStringLiteral("Яндекс"), OutputPath());
}
BENCHMARK(BM_CsvExportOfSameRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const auto& counters = r.Result("BM_OccurrencesAgainstExtraction").counters;
        return std::vector<TFigure>{
            {"phrase occurrence measures, ms per corpus page", counters.at("occurrences_ms_per_page"), "ms",
             counters.at("extract_ms_per_page"), "the page extraction (with the measures)", 0.05, 0},
            {"briefs of 100 phrases x 2 engines x 20 pages", r.Result("BM_Brief").cpuSeconds * 1e3, "ms",
             r.Result("BM_CsvExportOfSameRows").cpuSeconds * 1e3, "CSV export of the same 4,000 rows", 0.2,
             0}};
    });
}
