// Peak memory of keeping many large pages' records, as a run keeps them until they are shown:
// each page is extracted (parsed, measured, its texts kept up to the cap) and its record held.
// Not a Google Benchmark program, and not part of ./pk bench: run it by hand, once with the
// default cap and once with a cap above any page to see the whole texts kept.
//   build/bench/peak_page_text [PAGES [MEGABYTES [MAX_TEXT_CHARS]]]   (defaults: 20 40 2000000)

#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"

#include <QElapsedTimer>
#include <QString>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A page of `megabytes` MB of markup: paragraphs of ordinary words, a title and a heading.
QString LargePage(qsizetype megabytes) {
    const QString paragraph =
        QStringLiteral("<p>") + QStringLiteral("word text page ").repeated(60) + QStringLiteral("</p>\n");
    QString html = QStringLiteral("<html><head><title>Large</title></head><body><h1>Heading</h1>\n");
    const qsizetype target = megabytes * 1024 * 1024;
    html.reserve(target + paragraph.size() + 64);
    while (html.size() < target)
        html += paragraph;
    html += QStringLiteral("</body></html>");
    return html;
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 20;
    const qsizetype megabytes = argc > 2 ? std::atoll(argv[2]) : 40;
    const qsizetype maxChars = argc > 3 ? std::atoll(argv[3]) : 2'000'000;

    const QString html = LargePage(megabytes);
    const long before = PeakResidentKiB();
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<TSiteInfo>> kept;
    qint64 keptUnits = 0;
    for (int i = 0; i < pages; ++i) {
        auto record = std::make_unique<TSiteInfo>();
        ExtractPageFields(*record, html, maxChars);
        keptUnits += record->plaintext.size();
        kept.push_back(std::move(record));
    }
    const long peak = PeakResidentKiB();
    std::printf("pages %d of %lld MB, cap %lld: %.1f s; text kept %.1f MiB (counted %d chars a page); "
                "peak resident %.0f MiB (%.0f MiB with the page source alone)\n",
                pages, static_cast<long long>(megabytes), static_cast<long long>(maxChars),
                timer.elapsed() / 1000.0, keptUnits * 2 / 1048576.0, kept.front()->plaintext_chars,
                peak / 1024.0, before / 1024.0);
    return 0;
}
