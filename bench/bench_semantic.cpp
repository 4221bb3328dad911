// The built-in text-semantic service on a text of 1 MB (2^20 UTF-16 characters of Russian and
// English sentences), target: well under a second per request. Measured: the analysis alone,
// one whole request as the server answers it (form decoding, analysis, reply page in UTF-8),
// and the client's reading of that page. The floor is the least work any word statistic
// needs: one pass that cuts the text into lower-case words and counts them in a hash.

#include "support/BenchSupport.h"

#include "semantic/SemanticAnalysis.h"
#include "semantic/SemanticReply.h"
#include "semantic/SemanticReplyReader.h"
#include "semantic/SemanticSettings.h"
#include "semantic/TSemantic.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QUrl>

namespace {

constexpr qsizetype kTextSize = 1 << 20;

// The sentences of a CoNLL-U file ("# text = ..." lines).
QStringList sentences(const QString& file) {
    QStringList out;
    QFile f(CorpusDir() + QStringLiteral("/ud/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QTextStream in(&f);
    QString line;
    const QString marker = QStringLiteral("# text = ");
    while (in.readLineInto(&line)) {
        if (line.startsWith(marker))
            out.append(line.mid(marker.size()));
    }
    return out;
}

// Russian and English sentences taken in turn, a paragraph break after every tenth.
const QString& Text() {
    static const QString text = [] {
        const QStringList ru = sentences(QStringLiteral("ru_gsd-ud-test.conllu"));
        const QStringList en = sentences(QStringLiteral("en_ewt-ud-test.conllu"));
        QString all;
        all.reserve(kTextSize + 1024);
        for (qsizetype i = 0; !ru.isEmpty() && !en.isEmpty() && all.size() < kTextSize; ++i) {
            all += ru[i % ru.size()] + u' ' + en[i % en.size()] + (i % 10 == 9 ? u"\n" : u" ");
        }
        all.truncate(kTextSize);
        return all;
    }();
    return text;
}

const TCrcPieces kPieces{QStringLiteral("bnch"), QStringLiteral("benchmarking")};

const QByteArray& RequestBody() {
    static const QByteArray body =
        "group_fold=1&api_crc=" + SemanticApiCrc(kPieces, QDate::currentDate()).toLatin1() +
        "&query=" + QUrl::toPercentEncoding(Text());
    return body;
}

const QString& ReplyPage() {
    static const QString page = BuildSemanticReply(AnalyseText(Text()));
    return page;
}

int BareWordCount(const QString& text) {
    QHash<QString, int> counts;
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    QString word;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && p[i].isLetterOrNumber()) {
            word.append(p[i].toLower());
        } else if (!word.isEmpty()) {
            ++counts[word];
            word.clear();
        }
    }
    return int(counts.size());
}

void BM_AnalyseText(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseText(Text()).words);
}
BENCHMARK(BM_AnalyseText)->Unit(benchmark::kMillisecond);

void BM_ServiceRequest(benchmark::State& state) {
    const QDate today = QDate::currentDate();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnswerSemanticRequest(RequestBody(), kPieces, today).body.size());
}
BENCHMARK(BM_ServiceRequest)->Unit(benchmark::kMillisecond);

void BM_ClientReadsReply(benchmark::State& state) {
    const QString lines = ReplyAsLines(ReplyPage());
    for (auto _ : state) {
        TSemantic result;
        ReadSemanticReply(lines, result);
        benchmark::DoNotOptimize(result.Dict.size());
    }
}
BENCHMARK(BM_ClientReadsReply)->Unit(benchmark::kMillisecond);

void BM_BareWordCountFloor(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BareWordCount(Text()));
}
BENCHMARK(BM_BareWordCountFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [](const TMedianReporter& r) {
        const double floorMs = r.Result("BM_BareWordCountFloor").seconds * 1e3;
        const double analysisMs = r.Result("BM_AnalyseText").seconds * 1e3;
        const double requestMs = r.Result("BM_ServiceRequest").seconds * 1e3;
        std::vector<TFigure> figures{
            {"Semantic analysis of 1 MB", analysisMs, "ms", floorMs, "bare word count in a hash", 6, 0},
            {"Service request of 1 MB (decode, analyse, page)", requestMs, "ms", 1000, "one second", 0.5, 0}};
        if (r.Has("BM_ClientReadsReply")) {
            figures.push_back({"Client reads the reply page of 1 MB",
                               r.Result("BM_ClientReadsReply").seconds * 1e3, "ms", 1000, "one second", 0.5,
                               0});
        }
        return figures;
    });
}
