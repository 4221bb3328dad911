// Hostile pages through the page extraction: the time and peak memory each one costs, or how
// it ends when it does not end well (a signal, or still running at the time limit). Each page
// is made and measured in a child process of its own, so that a crash or a runaway parse only
// ends that child. The limit is processor time, so that a busy machine does not cut a page
// short. Beside each page's extraction, its floor: the bare parse by lexbor (its defaults) of what
// the markup limits leave of the page, which is what the extraction parses. Not a Google
// Benchmark program: a page that never finishes cannot be repeated.
//   bench_hostile_pages [--timeout CPU-SECONDS] [NAME...]   (default: every page, 60 s each)

#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "platform/html/MarkupLimits.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <lexbor/html/html.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct THostilePage {
    const char* name;
    std::function<QByteArray()> make;
};

QByteArray Repeat(const QByteArray& piece, qsizetype count) {
    QByteArray out;
    out.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        out += piece;
    return out;
}

QByteArray NestedDivs(qsizetype count) {
    return Repeat("<div>", count) + Repeat("</div>", count);
}

QByteArray ManyAttributes(qsizetype count) {
    QByteArray out = "<div";
    out.reserve(count * 12 + 8);
    for (qsizetype i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"1\"";
    return out + ">text</div>";
}

// Formatting elements closed by a paragraph's end stay on the list of active formatting
// elements, and every later text rebuilds them all.
QByteArray ReopenedFormatting(qsizetype formatting, qsizetype paragraphs) {
    QByteArray out = "<p>";
    for (qsizetype i = 0; i < formatting; ++i)
        out += "<b id=" + QByteArray::number(i) + ">";
    return out + "</p>" + Repeat("<p>x</p>", paragraphs);
}

const std::vector<THostilePage>& Pages() {
    static const std::vector<THostilePage> pages = {
        {"300,000 nested unclosed <span> (1.8 MB)", [] { return Repeat("<span>", 300000); }},
        {"100,000 nested <div> (1.1 MB)", [] { return NestedDivs(100000); }},
        {"1,000,000 nested <div> (11 MB)", [] { return NestedDivs(1000000); }},
        {"50 MB of nested <div>", [] { return NestedDivs(50 * 1024 * 1024 / 11); }},
        {"a tag with 40,000 attributes", [] { return ManyAttributes(40000); }},
        {"a tag with 1,000,000 attributes (12 MB)", [] { return ManyAttributes(1000000); }},
        {"1,000 reopened formatting elements, 100,000 paragraphs",
         [] { return ReopenedFormatting(1000, 100000); }},
        // As much markup as the page analysis reads of a page by default ([General] MaxPageMB):
        // ordinary paragraphs, and a small element for every word, the densest tree of the two.
        {"16 MB of paragraphs",
         [] {
             return Repeat("<p>" + QByteArray("word text page ").repeated(20) + "</p>\n",
                           16 * 1024 * 1024 / 308);
         }},
        {"16 MB of small elements",
         [] {
             return Repeat(QByteArray("<span>w1</span><b>x</b>").repeated(20) + "\n", 16 * 1024 * 1024 / 461);
         }},
    };
    return pages;
}

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The peak resident set of this process in kB, from /proc/self/status.
long PeakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A child's peak resident set in kB, from /proc/PID/status; -1 once it is gone.
long PeakRssKbOf(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// In the child: makes the page, then measures its extraction alone (the peak is reset once
// the page is in memory, so the figure is what the extraction adds on top of its input).
void MeasureInChild(const THostilePage& page, int out) {
    const QString html = QString::fromUtf8(page.make());
    const long before = ResidentKb();
    if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
        clear.write("5");
    const double wall0 = Seconds(CLOCK_MONOTONIC);
    const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    TSiteInfo record;
    ExtractPageFields(record, html);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double wall = Seconds(CLOCK_MONOTONIC) - wall0;
    const long peak = PeakRssKb();
    // The floor: lexbor alone on the markup the extraction parsed.
    QByteArray bounded = html.toUtf8();
    LimitMarkup(bounded, TMarkupLimits::PageAnalysis());
    const double parse0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    lxb_html_document_t* document = lxb_html_document_create();
    lxb_html_document_parse(document, reinterpret_cast<const lxb_char_t*>(bounded.constData()),
                            size_t(bounded.size()));
    lxb_html_document_destroy(document);
    const double parse = Seconds(CLOCK_PROCESS_CPUTIME_ID) - parse0;
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%.2f MB\t%.2f s\t%.2f s\t%ld MB\t%d words\t%.2f s\n",
                                double(html.size()) / 1e6, wall, cpu, (peak - before) / 1024,
                                int(record.plaintext_words), parse);
    if (n > 0 && ::write(out, line, size_t(n)) < 0)
        _exit(3);
}

void Run(const THostilePage& page, int timeoutSeconds) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // SIGXCPU at the soft limit; the hard one (SIGKILL) only as a backstop.
        const rlimit cpu{rlim_t(timeoutSeconds), rlim_t(timeoutSeconds) + 5};
        ::setrlimit(RLIMIT_CPU, &cpu);
        MeasureInChild(page, pipeFds[1]);
        _exit(0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    bool timedOut = false;
    // The processor-time limit ends the child; the wall clock is only a safety net.
    const double until = Seconds(CLOCK_MONOTONIC) + 10.0 * timeoutSeconds;
    // Sampled while the child runs, for a child that never reports (its input included).
    long peakKb = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        peakKb = std::max(peakKb, PeakRssKbOf(child));
        if (Seconds(CLOCK_MONOTONIC) > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            timedOut = true;
            break;
        }
        ::usleep(20000);
    }
    char buffer[256] = {};
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    ::close(pipeFds[0]);
    if (timedOut || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)))
        std::printf(
            "%s\tnot finished after %d s of processor time, %ld MB resident by then (input included)\n",
            page.name, timeoutSeconds, peakKb / 1024);
    else if (WIFSIGNALED(status))
        std::printf("%s\tended by signal %d (%s), %ld MB resident by then (input included)\n", page.name,
                    WTERMSIG(status), strsignal(WTERMSIG(status)), peakKb / 1024);
    else if (n > 0)
        std::printf("%s\t%s", page.name, buffer);
    else
        std::printf("%s\texited with %d\n", page.name, WEXITSTATUS(status));
}

} // namespace

int main(int argc, char** argv) {
    int timeoutSeconds = 60;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeoutSeconds = std::atoi(argv[++i]);
        else if (std::strncmp(argv[i], "--", 2) != 0) // flags meant for the Google Benchmark programs
            only.emplace_back(argv[i]);
    }
    std::printf("page\tsize\twall\tcpu\tpeak memory added\tvisible words\tfloor: lexbor's parse of the "
                "bounded markup, cpu\n");
    for (const THostilePage& page : Pages()) {
        bool wanted = only.empty();
        for (const std::string& name : only)
            wanted = wanted || std::strstr(page.name, name.c_str());
        if (wanted)
            Run(page, timeoutSeconds);
    }
    return 0;
}
