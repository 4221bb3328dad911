#include "support/ScriptedEngine.h"

#include <chrono>
#include <thread>

#include <httplib.h>

namespace {

const char* const kHtml = "text/html; charset=utf-8";

// A page whose body a script fills with `items` (a JavaScript array of HTML strings) inside
// `container` 50 ms after the load event, so only a browser that waits for the DOM to settle
// sees them.
std::string scriptedPage(const std::string& title, const std::string& container, const std::string& items) {
    return "<!DOCTYPE html><html><head><meta charset=utf-8><title>" + title + "</title></head><body>" +
           container +
           "<script>window.addEventListener('load', function () { setTimeout(function () {"
           "var box = document.getElementById('box'); var items = " +
           items +
           "; for (var i = 0; i < items.length; ++i) box.insertAdjacentHTML('beforeend', items[i]);"
           "}, 50); });</script></body></html>";
}

std::string googleItems(const QString& base) {
    std::string items = "[";
    for (int n = 1; n <= ScriptedEngine::kResults; ++n) {
        const std::string href = QString(base + QStringLiteral("/pages/%1.html").arg(n)).toStdString();
        const std::string num = std::to_string(n);
        items += "'<div class=g><div class=yuRUbf><a href=\"" + href + "\"><h3 class=LC20lb>Result " + num +
                 "</h3></a></div><div class=VwiC3b>Snippet " + num + "</div></div>',";
    }
    return items + "]";
}

std::string yandexItems(const QString& base) {
    std::string items = "[";
    for (int n = 1; n <= ScriptedEngine::kResults; ++n) {
        const std::string href = QString(base + QStringLiteral("/pages/%1.html").arg(n)).toStdString();
        const std::string num = std::to_string(n);
        items += "'<li class=serp-item data-cid=" + num +
                 "><div class=Organic><a class=OrganicTitle-Link href=\"" + href +
                 "\"><h2 class=OrganicTitle-LinkText>Result " + num +
                 "</h2></a><span class=OrganicTextContentSpan>Snippet " + num + "</span></div></li>',";
    }
    return items + "]";
}

const char* const kCheckPage =
    "<!DOCTYPE html><html><head><title>Check</title></head><body>"
    "<p>Our systems have noticed many queries from your network.</p>"
    "<form id=captcha-form action=/sorry/solve method=post><input type=hidden name=continue value=\"%1\">"
    "<button id=solve type=submit>Continue</button></form></body></html>";

} // namespace

const QString ScriptedEngine::kScriptText = QStringLiteral("Written by a script after loading");

ScriptedEngine::ScriptedEngine(bool check) {
    const QString base = server.baseUrl();
    // The browser keeps its connections open; closing each one after its answer lets the server
    // stop at once instead of waiting out its keep-alive time.
    const auto serve = [this](const std::string& path, const QByteArray& body, int status) {
        server.Get(path, [body, status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_header("Connection", "close");
            res.set_content(body.toStdString(), kHtml);
        });
    };
    server.Get(
        "/search", [base, check, checks = checks](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Connection", "close");
            if (check && req.get_header_value("Cookie").find("checked=1") == std::string::npos) {
                ++*checks;
                const QString target = QString::fromStdString(req.target).toHtmlEscaped();
                res.set_content(QString::fromLatin1(kCheckPage).arg(target).toStdString(), kHtml);
                return;
            }
            res.set_content(scriptedPage("Google", "<div id=rso><div id=box></div></div>", googleItems(base)),
                            kHtml);
        });
    server.Post("/sorry/solve", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Connection", "close");
        res.set_header("Set-Cookie", "checked=1; Path=/; Max-Age=3600");
        res.set_redirect(req.has_param("continue") ? req.get_param_value("continue") : "/search", 303);
    });
    server.Get("/yandsearch", [base](const httplib::Request&, httplib::Response& res) {
        res.set_header("Connection", "close");
        res.set_content(scriptedPage("Yandex", "<ul id=box class=serp-list></ul>", yandexItems(base)), kHtml);
    });
    for (int n = 1; n <= kResults; ++n) {
        const std::string num = std::to_string(n);
        serve("/pages/" + num + ".html",
              QByteArray::fromStdString("<html><head><title>Page " + num + "</title></head><body><p>Page " +
                                        num +
                                        " text.</p><p id=text></p><script>setTimeout(function () {"
                                        "document.getElementById('text').textContent = '") +
                  kScriptText.toUtf8() + "'; }, 50);</script></body></html>",
              200);
    }
    serve("/pages/missing.html", "<html><body><p>Not here.</p></body></html>", 404);
    serve("/pages/hostile.html",
          "<html><body><p id=text></p><script>window.open('/pages/popup.html');"
          "var a = document.createElement('a'); a.href = '/pages/file.bin'; a.download = 'file.bin';"
          "document.body.appendChild(a); a.click(); setTimeout(function () {"
          "document.getElementById('text').textContent = '" +
              kScriptText.toUtf8() + "'; }, 50);</script></body></html>",
          200);
    // Answers only after 2 s: longer than a short render time-out.
    server.Get("/pages/slow.html", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        res.set_header("Connection", "close");
        res.set_content("<html><body><p>Late.</p></body></html>", kHtml);
    });
    serve("/pages/popup.html", "<html><body><p>A pop-up.</p></body></html>", 200);
    server.Get("/pages/file.bin", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Connection", "close");
        res.set_header("Content-Disposition", "attachment; filename=\"file.bin\"");
        res.set_content(std::string(4096, 'x'), "application/octet-stream");
    });
    // Never settles: the DOM changes every 20 ms.
    serve("/pages/restless.html",
          "<html><body><p id=tick>0</p><script>var n = 0; setInterval(function () {"
          "document.getElementById('tick').textContent = ++n; }, 20);</script></body></html>",
          200);
}

QString ScriptedEngine::hostPort() const {
    return QStringLiteral("127.0.0.1:") + QString::number(server.port());
}

int ScriptedEngine::checksServed() const {
    return checks->load();
}

bool ScriptedEngine::requested(const QString& path) const {
    const QByteArray target = path.toUtf8();
    for (const TestHttpServer::Request& request : server.requests())
        if (request.target == target)
            return true;
    return false;
}

QByteArray ScriptedEngine::configIni(const QString& googleSource, const QString& yandexSource,
                                     const QByteArray& extra) const {
    const QByteArray domain = hostPort().toUtf8();
    return "[General]\r\nFreqRequests=0\r\n[Google]\r\nDomain=" + domain +
           "\r\nSource=" + googleSource.toUtf8() + "\r\n[Yandex]\r\nDomain=" + domain +
           "\r\nSource=" + yandexSource.toUtf8() + "\r\n[Browser]\r\nSettleMs=200\r\n" + extra;
}

QStringList ScriptedEngine::resultUrls() const {
    QStringList out;
    for (int n = 1; n <= kResults; ++n)
        out << server.url(QStringLiteral("/pages/%1.html").arg(n));
    return out;
}
