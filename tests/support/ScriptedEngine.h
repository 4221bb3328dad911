#pragma once

#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// A local engine whose pages are written by scripts, as today's engines write theirs, on
// 127.0.0.1 with a port chosen by the system:
//   GET /search      Google: an empty "#rso" that a script fills with kResults results in
//                    today's markup, a moment after the page has loaded. With the check on
//                    and no "checked" cookie, a captcha page instead, whose "Continue"
//                    button (id "solve") posts to /sorry/solve.
//   POST /sorry/solve  sets the "checked" cookie and sends the browser back to the query.
//   GET /yandsearch  Yandex: likewise, "li.serp-item" results written by a script.
//   GET /pages/N.html  result page N: "Page N text." in its HTML, and kScriptText that a
//                    script writes into it after loading.
//   GET /pages/missing.html  404 with a page of its own.
//   GET /pages/restless.html  a page whose DOM changes every 20 ms, so it never settles.
//   GET /pages/slow.html  answers after 2 s.
//   GET /pages/hostile.html  a page whose script opens /pages/popup.html in a new window and
//                    starts a download of /pages/file.bin, then writes kScriptText.
class ScriptedEngine final {
public:
    explicit ScriptedEngine(bool check = false);
    ScriptedEngine(const ScriptedEngine&) = delete;
    ScriptedEngine& operator=(const ScriptedEngine&) = delete;

    static constexpr int kResults = 4;
    static const QString kScriptText;

    QString hostPort() const; // the engines' "Domain"
    QString url(const QString& path) const { return server.url(path); }
    // How many captcha pages were served.
    int checksServed() const;
    // Whether a request for `path` came.
    bool requested(const QString& path) const;

    // A config.ini for both engines against this server, with each engine's Source, no pause,
    // a short settle time, and `extra` appended (whole sections).
    QByteArray configIni(const QString& googleSource, const QString& yandexSource,
                         const QByteArray& extra = {}) const;

    // The result URLs in position order.
    QStringList resultUrls() const;

private:
    TestHttpServer server;
    std::shared_ptr<std::atomic<int>> checks = std::make_shared<std::atomic<int>>(0);
};
