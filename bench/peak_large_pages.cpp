// Peak memory of a whole batch run (the built program, --batch) whose one phrase finds large
// pages: a local server answers Google's results page with links to PAGES distinct pages of
// MEGABYTES MB each (Yandex finds nothing), and the program runs with the default settings
// until its export is written. The figure is the program's peak resident set (wait4's
// ru_maxrss, as /usr/bin/time -v reports it). Not a Google Benchmark program, and not part of
// ./pk bench: run it by hand.
//   build/bench/peak_large_pages [PAGES [MEGABYTES [KIND [CONFIG-LINES [terms]]]]]
//     defaults: 6 50 text; KIND is text (paragraphs of words), dense (a small element for every
//     word) or words (paragraphs of words none of which repeats, a million to 8 MB: the most
//     distinct terms a page can have); CONFIG-LINES are added to [General], e.g. "MaxPageMB=64"
//     ("-" for none); "terms" adds --terms to the run, which writes the terms of the top.
//   PK_PROGRAM=/path/to/pellova-kwendari measures another build of the program.

#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <httplib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Page `index` of `megabytes` MB. Every page differs (its index is in every paragraph), so no
// two share anything.
// A word of letters only, distinct for every n on page `index`.
QByteArray DistinctWord(int index, qint64 n) {
    QByteArray word = "w" + QByteArray(1, char('a' + index % 26));
    do {
        word += char('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return word;
}

QByteArray LargePage(int index, qsizetype megabytes, bool dense, bool distinct) {
    const QByteArray n = QByteArray::number(index);
    QByteArray piece;
    if (distinct) {
        QByteArray html = "<html><head><title>Large " + n + "</title></head><body>\n<p>";
        const qsizetype target = megabytes * 1024 * 1024;
        html.reserve(target + 64);
        for (qint64 w = 0; html.size() < target; ++w) {
            html += DistinctWord(index, w);
            html += (w % 20 == 19) ? "</p>\n<p>" : " ";
        }
        return html + "</p></body></html>";
    }
    if (dense) {
        for (int i = 0; i < 20; ++i)
            piece += "<span>w" + n + "</span><b>x</b>";
        piece += "\n";
    } else {
        piece = "<p>" + QByteArray("word text page " + n + " ").repeated(20) + "</p>\n";
    }
    QByteArray html = "<html><head><title>Large " + n + "</title></head><body><h1>Heading " + n + "</h1>\n";
    const qsizetype target = megabytes * 1024 * 1024;
    html.reserve(target + piece.size() + 64);
    while (html.size() < target)
        html += piece;
    html += "</body></html>";
    return html;
}

std::string ResultsPage(const TestHttpServer& server, int pages) {
    QString html = QStringLiteral("<html><head><title>results</title></head><body><div id=res>");
    for (int i = 0; i < pages; ++i)
        html += QStringLiteral("<div class=g><h3 class=r><a href='%1'>Result %2</a></h3>"
                               "<span class=st>Snippet of result %2.</span></div>")
                    .arg(server.url(QStringLiteral("/large/%1.html").arg(i)))
                    .arg(i);
    html += QStringLiteral("</div></body></html>");
    return html.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 6;
    const qsizetype megabytes = argc > 2 ? std::atoll(argv[2]) : 50;
    const bool dense = argc > 3 && std::strcmp(argv[3], "dense") == 0;
    const bool distinct = argc > 3 && std::strcmp(argv[3], "words") == 0;
    const QByteArray extraConfig =
        argc > 4 && std::strcmp(argv[4], "-") != 0 ? QByteArray(argv[4]) : QByteArray();
    const bool terms = argc > 5 && std::strcmp(argv[5], "terms") == 0;
    const QByteArray program =
        qEnvironmentVariableIsSet("PK_PROGRAM") ? qgetenv("PK_PROGRAM") : QByteArray(PK_PROGRAM_PATH);

    QTemporaryDir dir;
    const QByteArray config = dir.filePath(QStringLiteral("config.ini")).toLocal8Bit();
    const QByteArray phrases = dir.filePath(QStringLiteral("phrases.txt")).toLocal8Bit();
    const QByteArray csv = dir.filePath(QStringLiteral("out.csv")).toLocal8Bit();
    const QByteArray runLog = dir.filePath(QStringLiteral("run.log")).toLocal8Bit();
    const QByteArray termsCsv = dir.filePath(QStringLiteral("terms.csv")).toLocal8Bit();
    // The program is started by a process forked now, while this one is still small, and told to
    // go once the pages are made: a process forked later would start with this one's pages
    // resident (a copy on write), and ru_maxrss keeps a process's peak from before its exec.
    int go[2];
    if (::pipe(go) != 0)
        return 2;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]);
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1)
            _exit(127);
        std::FILE* log = std::fopen(runLog.constData(), "w");
        if (log)
            ::dup2(::fileno(log), 2);
        std::freopen("/dev/null", "w", stdout);
        if (terms)
            ::execl(program.constData(), program.constData(), "--batch", phrases.constData(), "--export",
                    csv.constData(), "--config", config.constData(), "--terms", termsCsv.constData(),
                    static_cast<char*>(nullptr));
        else
            ::execl(program.constData(), program.constData(), "--batch", phrases.constData(), "--export",
                    csv.constData(), "--config", config.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(go[0]);

    TestHttpServer server;
    for (int i = 0; i < pages; ++i)
        server.Serve(QStringLiteral("/large/%1.html").arg(i).toStdString(),
                     LargePage(i, megabytes, dense, distinct), "text/html; charset=utf-8");
    const std::string results = ResultsPage(server, pages);
    server.Get("/search", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(results, "text/html; charset=utf-8");
    });
    server.Get("/yandsearch", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><ul></ul></body></html>", "text/html; charset=utf-8");
    });

    {
        const QByteArray domain = "127.0.0.1:" + QByteArray::number(server.port());
        QFile file(QString::fromLocal8Bit(config));
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write("[General]\nFreqRequests=0\n" + extraConfig + "\n[Google]\nDomain=" + domain +
                   "\n[Yandex]\nDomain=" + domain + "\n[History]\nEnabled=0\n");
        QFile list(QString::fromLocal8Bit(phrases));
        if (!list.open(QIODevice::WriteOnly))
            return 2;
        list.write("large pages\n");
    }

    QElapsedTimer timer;
    timer.start();
    if (::write(go[1], "g", 1) != 1)
        return 2;
    ::close(go[1]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double seconds = timer.elapsed() / 1000.0;

    QFile exported(QString::fromLocal8Bit(csv));
    const int rows = exported.open(QIODevice::ReadOnly) ? int(exported.readAll().count("\r\n")) : -1;
    QFile logFile(QString::fromLocal8Bit(runLog));
    const QByteArray logText = logFile.open(QIODevice::ReadOnly) ? logFile.readAll() : QByteArray();
    std::printf("%d %s pages of %lld MB, [General] %s%s: exit %d, %.1f s, peak resident %.0f MiB, "
                "%d export lines, %d cut rows, %d finished pages\n",
                pages,
                dense      ? "dense"
                : distinct ? "distinct-word"
                           : "text",
                static_cast<long long>(megabytes),
                extraConfig.isEmpty() ? "defaults" : extraConfig.constData(), terms ? ", --terms" : "",
                WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), seconds,
                usage.ru_maxrss / 1024.0, rows, int(logText.count("MaxPageMB")),
                int(logText.count("Парсинг сайта завершен")));
    return 0;
}
