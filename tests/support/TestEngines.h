#pragma once

#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// Local stand-ins for both search engines and for the result sites, on 127.0.0.1 with a
// port chosen by the system. GET /search (Google markup) and /yandsearch (Yandex markup)
// answer every phrase with the same five organic results (plus advertisements and links
// that are no results), each pointing at a page under /pages/ on this server:
//   full.html     title, mixed-case meta names, two descriptions, every heading level
//   notitle.html  no title element, no description in the snippet
//   missing.html  404
//   refresh.html  a meta refresh to target.html
//   cp1251.html   windows-1251, declared only in a meta element
// The phrase "blocked" gets each engine's captcha answer instead; "nothing" gets a page
// without results; kBlocksPhrase gets the same results with more blocks beside them (an AI
// overview or answer citing the first result, questions, related searches).
class TestEngines final {
public:
    static constexpr const char* kBlocksPhrase = "what is an seo audit";

    TestEngines();
    TestEngines(const TestEngines&) = delete;
    TestEngines& operator=(const TestEngines&) = delete;

    int port() const { return server.port(); }
    QString hostPort() const; // "127.0.0.1:PORT", the engines' "Domain"
    QString baseUrl() const;  // "http://127.0.0.1:PORT"

    // Each engine's answer to a query comes `msecs` late from now on, as a remote engine's would
    // (the result sites still answer at once).
    void setAnswerDelay(int msecs) { answerDelay->store(msecs); }

    // A config.ini that points both engines here, with no pause between phrases.
    QByteArray configIni(int freqRequests = 0, int numResults = 10) const;

    // The raw query strings each engine received, in order.
    QStringList googleQueries() const;
    QStringList yandexQueries() const;
    // Every request as it arrived, pages included.
    QList<TestHttpServer::Request> requests() const { return server.requests(); }

    // The expected organic results of either engine for any ordinary phrase, in position
    // order: "path|snippet title|snippet description".
    static QStringList expectedResults();

private:
    QStringList queries(const QByteArray& path) const;

    std::shared_ptr<std::atomic<int>> answerDelay = std::make_shared<std::atomic<int>>(0);
    TestHttpServer server;
};
