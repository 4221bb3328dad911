#pragma once

// Both engines' result pages served from a local server for the large-run drivers
// (peak_run_memory, window_run): every phrase "фраза N" gets kCorpusResultsPerPhrase results
// per engine, each its own URL, whose page is a corpus page. Header only, as the drivers link the
// test support (the local server) that the benchmark library does not.

#include "support/BenchSupport.h"
#include "support/CorpusResultsPage.h"
#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QString>

#include <httplib.h>

#include <string>

inline constexpr int kCorpusResultsPerPhrase = 10; // the default NumResults

// The phrase that asks for the results numbered from i * kCorpusResultsPerPhrase.
inline QString CorpusPhrase(int i) {
    return QStringLiteral("фраза %1").arg(i);
}

class TCorpusEngines final {
public:
    TCorpusEngines() {
        server.Get("/page", [](const httplib::Request& req, httplib::Response& res) {
            const auto& pages = CorpusPages();
            const size_t index = std::stoul(req.get_param_value("n")) % pages.size();
            res.set_content(pages[index].raw.constData(), size_t(pages[index].raw.size()), "text/html");
        });
        server.Get("/search", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(ResultsPage(0, QString::fromStdString(req.get_param_value("q"))), "text/html");
        });
        server.Get("/yandsearch", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(ResultsPage(1, QString::fromStdString(req.get_param_value("text"))), "text/html");
        });
    }

    // host:port of the server, for the engines' Domain settings.
    QByteArray Domain() const { return "127.0.0.1:" + QByteArray::number(server.port()); }

    // config.ini lines that point both engines at this server (no pause between requests).
    QByteArray ConfigIni() const {
        return "[General]\nFreqRequests=0\n[Google]\nDomain=" + Domain() + "\n[Yandex]\nDomain=" + Domain() +
               "\n";
    }

private:
    // Google markup for engine 0, Yandex markup for engine 1; every result its own URL.
    std::string ResultsPage(int engine, const QString& phrase) const {
        const int p = phrase.section(u' ', 1).toInt();
        return CorpusResultsPage(engine, kCorpusResultsPerPhrase, [&](int i) {
            return server.url(
                QStringLiteral("/page?n=%1").arg(engine * 100003 + p * kCorpusResultsPerPhrase + i));
        });
    }

    TestHttpServer server;
};
