// The term counts kept at intake, as a digest to compare two builds by, or counted over and over
// for a profiler. Not a Google Benchmark program, and not part of ./pk bench: run it by hand.
//
//   build/bench/terms_digest [FILES...]
//     Extracts each page (the corpus's pages/*.html when no file is named) at the default cap
//     and at a cap of 1,500 characters, and on a thread of its own for each cap (the counter's
//     lexicon cold, then warm) counts every record's stored texts three times over
//     (IntakeTermCounts). Prints the MD5 of every packed result, one after another, then the
//     MD5 of PackPageTerms(PageTermsOf(...)) of the same texts (a hash's order: run it with
//     QT_HASH_SEED=0), and the pages' counts of forms, terms and pairs. Three made-up records
//     join the pages: one past the bounds on distinct forms and pairs, one with emoji and
//     letters of another plane, one of joined and hyphenated words.
//   build/bench/terms_digest --loop N [FILES...]
//     Counts the extracted records N times over on one thread and prints the processor time
//     per page (for perf or callgrind: --toggle-collect='IntakeTermCounts*').
//   build/bench/terms_digest --after-extraction N [FILES...]
//     N passes of each page's extraction followed by its intake, as a run does them, and the
//     processor time of each (the first pass, with the lexicon cold, left out); then the same
//     intake again at once, its caches warm.

#include "support/BenchSupport.h"

#include "advice/RunTermCounts.h"
#include "analysis/TermCounter.h"
#include "analysis/Terms.h"
#include "analysis/TermsCodec.h"
#include "collect/BodyDecoding.h"
#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct TSource {
    QString name;
    QString text; // the page as decoded, or a made-up record's visible text
    bool madeUp = false;
};

// Words past the bounds: distinct forms of letters, each pair met once.
QString ManyForms() {
    QString text;
    for (int i = 0; i < 30000; ++i) {
        int n = i;
        QString word = QStringLiteral("w");
        do {
            word += QChar(u'a' + n % 26);
            n /= 26;
        } while (n > 0);
        text += word + (i % 7 == 6 ? QStringLiteral(". ") : QStringLiteral(" "));
    }
    return text;
}

QString OtherPlanes() {
    // U+1D400 (a mathematical letter, a word character) and U+1F600 (an emoji, not one).
    const QString letter = QString::fromUcs4(U"\U0001D400");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    return QStringLiteral("Ёлка и ёж ") + letter + QStringLiteral("bc abc") + letter + QStringLiteral(" ") +
           emoji + QStringLiteral(" smile") + emoji + QStringLiteral("face Привет, мир! Привет мир ") +
           letter + letter + QStringLiteral(" word word ") + emoji;
}

QString Joined() {
    return QStringLiteral("well-known rock'n'roll -lead trail- a--b co-op's it’s x‐y z‑w "
                          "Well-Known WELL-KNOWN ok\tnext line\nbreak done; do re mi do re mi");
}

std::vector<TSource> Sources(int argc, char** argv, int first) {
    std::vector<TSource> list;
    if (first < argc) {
        for (int i = first; i < argc; ++i) {
            QFile file(QString::fromLocal8Bit(argv[i]));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "terms_digest: cannot read %s\n", argv[i]);
                continue;
            }
            list.push_back({QString::fromLocal8Bit(argv[i]), DecodeBody(file.readAll(), "text/html")});
        }
    } else {
        for (const TCorpusPage& page : CorpusPages())
            list.push_back({page.name, page.text});
    }
    list.push_back({QStringLiteral("many forms"), ManyForms(), true});
    list.push_back({QStringLiteral("other planes"), OtherPlanes(), true});
    list.push_back({QStringLiteral("joined"), Joined(), true});
    return list;
}

std::vector<TSiteInfo> Records(const std::vector<TSource>& sources, qsizetype cap) {
    std::vector<TSiteInfo> records(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        TSiteInfo& record = records[i];
        record.RespCode = 200;
        if (sources[i].madeUp) {
            record.sitetitle = sources[i].text.left(cap > 0 ? qMin(cap, qsizetype(200)) : 200);
            record.plaintext = cap > 0 ? sources[i].text.left(cap) : sources[i].text;
            record.metainfo.push_back({QStringLiteral("h1"), sources[i].text.left(300)});
        } else {
            ExtractPageFields(record, sources[i].text, cap);
        }
    }
    return records;
}

void AddPacked(QCryptographicHash& hash, const QString& packed) {
    const qint64 size = packed.size();
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(packed.utf16()), packed.size() * 2));
}

int Digest(const std::vector<TSource>& sources) {
    QCryptographicHash intake(QCryptographicHash::Md5);
    QCryptographicHash whole(QCryptographicHash::Md5);
    long forms = 0, terms = 0, pairs = 0, pages = 0;
    for (const qsizetype cap : {qsizetype(0), qsizetype(1500)}) {
        const std::vector<TSiteInfo> records = Records(sources, cap);
        // A thread of its own, so that its counter starts with an empty lexicon.
        std::thread counting([&] {
            for (int pass = 0; pass < 3; ++pass)
                for (const TSiteInfo& record : records)
                    AddPacked(intake, IntakeTermCounts(record));
        });
        counting.join();
        for (const TSiteInfo& record : records) {
            const TPageTerms terms0 = PageTermsOf(StoredPageTextsOf(record));
            AddPacked(whole, PackPageTerms(terms0));
            if (cap == 0) {
                ++pages;
                terms += long(terms0.words.size());
                pairs += long(terms0.bigrams.size());
                for (const TTermCounts& counts : terms0.words)
                    forms += long(counts.forms.size());
            }
        }
    }
    std::printf("intake packed counts MD5: %s\n", intake.result().toHex().constData());
    std::printf("PackPageTerms(PageTermsOf) MD5: %s\n", whole.result().toHex().constData());
    std::printf("records: %ld (two caps, three passes each); per record at the default cap: "
                "%.1f significant forms, %.1f terms, %.1f pairs of terms\n",
                pages, double(forms) / double(pages), double(terms) / double(pages),
                double(pairs) / double(pages));
    return 0;
}

int Loop(const std::vector<TSource>& sources, int times) {
    std::vector<TSiteInfo> records = Records(sources, 0);
    records.resize(records.size() - 3); // the corpus's pages only
    size_t units = 0;
    const double t0 = ThreadCpuSeconds();
    for (int i = 0; i < times; ++i)
        for (const TSiteInfo& record : records)
            units += size_t(IntakeTermCounts(record).size());
    const double seconds = ThreadCpuSeconds() - t0;
    std::printf("%d passes over %zu records: %.4f ms per page (%zu packed units)\n", times, records.size(),
                seconds * 1e3 / double(times) / double(records.size()), units);
    return 0;
}

int AfterExtraction(const std::vector<TSource>& sources, int times) {
    double extraction = 0;
    double intake = 0;
    double intakeAgain = 0;
    size_t pages = 0;
    for (int i = 0; i <= times; ++i) {
        for (size_t k = 0; k + 3 < sources.size(); ++k) {
            TSiteInfo record;
            record.RespCode = 200;
            double t0 = ThreadCpuSeconds();
            ExtractPageFields(record, sources[k].text);
            const double extracted = ThreadCpuSeconds() - t0;
            t0 = ThreadCpuSeconds();
            record.termCounts = IntakeTermCounts(record);
            const double counted = ThreadCpuSeconds() - t0;
            t0 = ThreadCpuSeconds();
            record.termCounts = IntakeTermCounts(record);
            const double again = ThreadCpuSeconds() - t0;
            if (i > 0) {
                extraction += extracted;
                intake += counted;
                intakeAgain += again;
                ++pages;
            }
        }
    }
    std::printf("%d passes: extraction %.4f ms, intake %.4f ms per page, ratio %.3f; the same intake "
                "again at once %.4f ms\n",
                times, extraction * 1e3 / double(pages), intake * 1e3 / double(pages), intake / extraction,
                intakeAgain * 1e3 / double(pages));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--loop") == 0)
        return Loop(Sources(argc, argv, 3), std::atoi(argv[2]));
    if (argc > 2 && std::strcmp(argv[1], "--after-extraction") == 0)
        return AfterExtraction(Sources(argc, argv, 3), std::atoi(argv[2]));
    return Digest(Sources(argc, argv, 1));
}
