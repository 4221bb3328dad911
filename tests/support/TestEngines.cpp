#include "support/TestEngines.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

const char* const kHtml = "text/html";

// Percent-encoded phrase, so result URLs differ per phrase.
QString tag(const std::string& phrase) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(phrase)));
}

// The blocks beside the links that the phrase TestEngines::kBlocksPhrase gets on Google: an AI
// overview citing the first result and another site, two questions and, after the results, the
// related searches.
const char* const kGoogleBlocks =
    "<div><h1 role=heading aria-level=2>AI Overview</h1><div>An SEO audit checks a site's pages.<a "
    "href='%2/pages/full.html?q=%3'>Full page</a><a href='https://audit.example/guide'>Guide</a></div></div>"
    "<div><div data-q='How long does an SEO audit take?'></div><div data-q='What does an SEO audit "
    "cost?'></div></div>";
const char* const kGoogleRelated =
    "<div id=brs><a href='/search?q=seo+audit+checklist'>seo audit checklist</a><a "
    "href='/search?q=free+seo+audit'>free seo audit</a><a href='/search?q=seo+audit+report'>seo audit "
    "report</a></div>";

std::string googlePage(const QString& base, const std::string& phrase) {
    const QString q = tag(phrase);
    const bool blocks = phrase == TestEngines::kBlocksPhrase;
    QString html =
        QStringLiteral("<!DOCTYPE html><html><head><title>%1 - Google Search</title></head><body><div id=res>"
                       "<li class=ads-ad><h3><a href='%2/pages/ad.html'>Advertisement</a></h3><span "
                       "class=st>Buy now</span></li>%4"
                       "<div class=g><h3 class=r><a href='%2/pages/full.html?q=%3'>Full <b>page</b></a></h3>"
                       "<div class=s><span class=f>date</span><span class=st>Description of the full "
                       "page.</span></div></div>"
                       "<div class=g><h3 class=r><a href='/pages/relative.html'>Relative link</a></h3></div>"
                       "<div class=g><h3 class=r><a href='%2/pages/notitle.html?q=%3'>No title</a></h3></div>"
                       "<div class=g><h3 class=r><a href='%2/pages/missing.html?q=%3'>Missing page</a></h3>"
                       "<span class=st>Gone.</span></div>"
                       "<div class=g><h3 class=r><a href='%2/pages/refresh.html?q=%3'>Refresh</a></h3>"
                       "<span class='st x'>not this</span><span class=st>Refreshing page.</span></div>"
                       "<div class=g><h3 class=r><a href='%2/pages/cp1251.html?q=%3'>Кириллица</a></h3>"
                       "<span class=st>Страница в windows-1251.</span></div>%5"
                       "</div></body></html>");
    return html
        .arg(QString::fromStdString(phrase).toHtmlEscaped(), base, q,
             blocks ? QString::fromLatin1(kGoogleBlocks).arg(base, q) : QString(),
             blocks ? QString::fromLatin1(kGoogleRelated) : QString())
        .toStdString();
}

const char* const kYTitle = "organic__title-wrapper typo typo_text_l typo_line_m";
const char* const kYText = "text-container typo typo_text_m typo_line_m organic__text";

std::string yandexItem(const QString& href, const QString& title, const QString& descr) {
    QString item = QStringLiteral("<li class=serp-item><h2 class='%1'><a href='%2'>%3</a>"
                                  "<span class=extra> extra</span></h2>")
                       .arg(QString::fromLatin1(kYTitle), href, title);
    if (!descr.isEmpty())
        item += QStringLiteral("<div class=organic__content><div class='%1'>%2</div></div>")
                    .arg(QString::fromLatin1(kYText), descr);
    item += QStringLiteral("</li>");
    return item.toStdString();
}

std::string yandexPage(const QString& base, const std::string& phrase) {
    const QString q = tag(phrase);
    std::string html = "<!DOCTYPE html><html><head><title>Яндекс</title></head><body><ul class=serp-list>";
    html += yandexItem(QStringLiteral("http://yabs.yandex.ru/count/abc"), QStringLiteral("Реклама"),
                       QStringLiteral("Купите"));
    // The phrase with blocks gets Yandex's AI answer, citing the first result, above the results.
    if (phrase == TestEngines::kBlocksPhrase)
        html += "<li class=serp-item data-fast-wzrd=neuro_answer>An SEO audit checks a site. <a href='" +
                base.toStdString() + "/pages/full.html?q=" + q.toStdString() + "'>Full page</a></li>";
    html += yandexItem(base + QStringLiteral("/pages/full.html?q=") + q, QStringLiteral("Full page"),
                       QStringLiteral("Description of the <b>full</b> <b>page</b>."));
    html += "<li><h2 class='organic__title-wrapper typo typo_text_l typo_line_m extra'><a href='" +
            base.toStdString() + "/pages/ad.html'>Extra class</a></h2></li>";
    html += yandexItem(base + QStringLiteral("/pages/notitle.html?q=") + q, QStringLiteral("No title"),
                       QString());
    html += yandexItem(base + QStringLiteral("/pages/missing.html?q=") + q, QStringLiteral("Missing page"),
                       QStringLiteral("Gone."));
    html += yandexItem(base + QStringLiteral("/pages/refresh.html?q=") + q, QStringLiteral("Refresh"),
                       QStringLiteral("Refreshing page."));
    html += yandexItem(base + QStringLiteral("/pages/cp1251.html?q=") + q, QStringLiteral("Кириллица"),
                       QStringLiteral("Страница в windows-1251."));
    return html + "</ul></body></html>";
}

const char* const kFullPage =
    "<!DOCTYPE html><html><head><title>Full page title</title>"
    "<meta name=\"Keywords\" content=\"a, b\">"
    "<meta NAME=\"description\" content=\"First description\">"
    "<meta name=\"DESCRIPTION\" content=\"Second&#13;&#10;description\">"
    "<meta http-equiv=\"description\" content=\"not a name\">"
    "</head><body>"
    "<h2>Second level</h2><h1>Main = heading</h1><h2></h2><h3>Third</h3><h4>Fourth</h4><h5>Fifth</h5>"
    "<h6>Sixth</h6><p>Some visible text.</p><script>var hidden = 1;</script></body></html>";

const char* const kNoTitlePage = "<!DOCTYPE html><html><head></head><body><p>Only text</p></body></html>";
const char* const kRefreshPage = "<!DOCTYPE html><html><head><title>Refresh</title>"
                                 "<meta http-equiv=\"REFRESH\" content=\"0; url=/pages/target.html\">"
                                 "</head><body>Moving</body></html>";
const char* const kTargetPage =
    "<!DOCTYPE html><html><head><title>Refresh target</title></head><body><h1>Arrived</h1></body></html>";
const char* const kCaptchaPage = "<!DOCTYPE html><html><head><title>Captcha</title></head><body>"
                                 "<form action=\"/checkcaptcha\" method=\"post\"><input name=\"rep\"></form>"
                                 "</body></html>";

std::string cp1251Page() {
    const QString html = QStringLiteral("<html><head><meta charset=\"windows-1251\"><title>Кириллица</title>"
                                        "</head><body><p>Привет, мир</p></body></html>");
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(html);
    return bytes.toStdString();
}

} // namespace

TestEngines::TestEngines() {
    server.Get("/search", [this](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answerDelay->load()));
        const std::string phrase = req.get_param_value("q");
        if (phrase == "blocked") {
            res.status = 302;
            res.set_header("Location", baseUrl().toStdString() + "/sorry/index?continue=x");
            return;
        }
        if (phrase == "nothing") {
            res.set_content("<html><body><p>No results</p></body></html>", kHtml);
            return;
        }
        res.set_content(googlePage(baseUrl(), phrase), kHtml);
    });
    server.Get("/yandsearch", [this](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answerDelay->load()));
        const std::string phrase = req.get_param_value("text");
        if (phrase == "blocked") {
            res.status = 302;
            res.set_header("Location", baseUrl().toStdString() + "/showcaptcha?retpath=x");
            return;
        }
        if (phrase == "nothing") {
            res.set_content("<html><body><p>Ничего не нашлось</p></body></html>", kHtml);
            return;
        }
        res.set_content(yandexPage(baseUrl(), phrase), kHtml);
    });
    server.Get("/sorry/index", [](const httplib::Request&, httplib::Response& res) {
        res.status = 429;
        res.set_content(kCaptchaPage, kHtml);
    });
    server.Get("/showcaptcha", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("x-yandex-captcha", "captcha");
        res.set_content(kCaptchaPage, kHtml);
    });
    server.Get("/pages/full.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kFullPage, "text/html; charset=utf-8");
    });
    server.Get("/pages/notitle.html",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(kNoTitlePage, kHtml); });
    server.Get("/pages/refresh.html",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(kRefreshPage, kHtml); });
    server.Get("/pages/target.html",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(kTargetPage, kHtml); });
    server.Get("/pages/cp1251.html",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(cp1251Page(), kHtml); });
    server.Get("/pages/ad.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><title>Ad</title></html>", kHtml);
    });
    // Everything else, missing.html included, is a 404.
}

QString TestEngines::hostPort() const {
    return QStringLiteral("127.0.0.1:") + QString::number(server.port());
}

QString TestEngines::baseUrl() const {
    return server.baseUrl();
}

QByteArray TestEngines::configIni(int freqRequests, int numResults) const {
    const QByteArray host = hostPort().toLatin1();
    return "[General]\nFreqRequests=" + QByteArray::number(freqRequests) +
           "\nNumResults=" + QByteArray::number(numResults) + "\n[Google]\nDomain=" + host +
           "\n[Yandex]\nDomain=" + host + "\n";
}

QStringList TestEngines::queries(const QByteArray& path) const {
    QStringList out;
    for (const TestHttpServer::Request& request : server.requests()) {
        if (request.target.startsWith(QByteArray(path + '?')))
            out << QString::fromLatin1(request.target);
    }
    return out;
}

QStringList TestEngines::googleQueries() const {
    return queries("/search");
}

QStringList TestEngines::yandexQueries() const {
    return queries("/yandsearch");
}

QStringList TestEngines::expectedResults() {
    return {
        QStringLiteral("/pages/full.html|Full page|Description of the full page."),
        QStringLiteral("/pages/notitle.html|No title|"),
        QStringLiteral("/pages/missing.html|Missing page|Gone."),
        QStringLiteral("/pages/refresh.html|Refresh|Refreshing page."),
        QStringLiteral("/pages/cp1251.html|Кириллица|Страница в windows-1251."),
    };
}
