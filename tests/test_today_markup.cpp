// Today's result-page markup and the block pages: the walks on the saved pages and on small
// pages of the same shape, and whole runs of the html source against a local engine.

#include "collect/GoogleParser.h"
#include "collect/TodayMarkup.h"
#include "collect/YandexParser.h"
#include "control/RunController.h"
#include "platform/html/HtmlDocument.h"
#include "platform/threads/StopFlag.h"
#include "support/RunWait.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"

#include <QFile>
#include <QtTest>

#include <httplib.h>

#include <map>

namespace {

QString Fixture(const QString& name) {
    QFile f(QStringLiteral(PK_FIXTURES_DIR "/serp-modern/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "url|title|descr" per result.
QStringList Lines(const QList<TSerpItem>& items) {
    QStringList out;
    for (const TSerpItem& item : items)
        out << item.url + u'|' + item.title + u'|' + item.descr;
    return out;
}

QStringList WalkGoogle(const QString& html) {
    THtmlDocument document;
    document.write(html);
    return Lines(WalkGoogleToday(document));
}

QStringList WalkYandex(const QString& html) {
    THtmlDocument document;
    document.write(html);
    return Lines(WalkYandexToday(document));
}

// A Google result of today's shape: the link holds the heading and the site's name and address.
QString GResult(const QString& href, const QString& title, const QString& snippet) {
    return QStringLiteral(
               "<div class=MjjYud><div class='g tF2Cxc'><div class=yuRUbf><a href='%1'><br><h3 "
               "class=LC20lb>%2</h3><div class=byrV5b><cite>site.example › path</cite></div></a></div>"
               "<div data-sncf=1><div class='VwiC3b yXK7lf'><span>%3</span></div></div></div></div>")
        .arg(href, title, snippet);
}

// A Yandex result of today's shape; `extra` goes into the item's attributes.
QString YResult(const QString& href, const QString& title, const QString& snippet, const QString& extra = {},
                const QString& label = {}) {
    return QStringLiteral(
               "<li class=serp-item data-cid=1 %4><div class='Organic organic'>%5<a class='Link "
               "OrganicTitle-Link' href='%1'><h2 class=OrganicTitle-LinkText><span>%2</span></h2><span "
               "class=Path>site.example</span></a><div class=OrganicText><span "
               "class='OrganicTextContentSpan'>%3</span></div></div></li>")
        .arg(href, title, snippet, extra, label);
}

} // namespace

class TestTodayMarkup : public QObject {
    Q_OBJECT
private slots:
    void savedGooglePages_data();
    void savedGooglePages();
    void google_data();
    void google();
    void yandex_data();
    void yandex();
    void htmlSource_data();
    void htmlSource();
};

void TestTodayMarkup::savedGooglePages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    QTest::addRow("desktop 2023") << QStringLiteral("google-2023-desktop.html") << 9
                                  << QStringLiteral("https://google.com/|Google|")
                                  << QStringLiteral("https://images.google.com/|Google|");
    QTest::addRow("desktop 2024") << QStringLiteral("google-2024-desktop.html") << 7
                                  << QStringLiteral(
                                         "https://www.whitehouse.gov/about-the-white-house/presidents/|"
                                         "Presidents | The White House|")
                                  << QStringLiteral(
                                         "https://en.wikipedia.org/wiki/List_of_presidents_of_the_United_"
                                         "States|List of presidents of the United States|");
    // Asked for 100 results, the page holds 99 result links with a heading.
    QTest::addRow("no-JavaScript page 2024")
        << QStringLiteral("google-2024-09-basic-html.html") << 99
        << QStringLiteral("https://www.linasmatkasse.se/|Linas Matkasse: Goda, hälsosamma matkassar med 30% "
                          "rabatt!|Nystart för hela familjen - med Linas Matkasse.")
        << QStringLiteral("https://ressel.se/boka-matkasse/|[PDF] Boka Matkasse - Ressel|");
}

void TestTodayMarkup::savedGooglePages() {
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);

    const QStringList got = WalkGoogle(Fixture(file));
    QCOMPARE(got.size(), count);
    // Titles are the headings' texts; every result has a snippet from its own block.
    QVERIFY2(got.first().startsWith(first), qPrintable(got.first()));
    QVERIFY2(got.last().startsWith(last), qPrintable(got.last()));
    for (const QString& line : got) {
        const QStringList parts = line.split(u'|');
        QVERIFY2(parts[0].startsWith(QLatin1String("http")) && !parts[0].contains(QLatin1String("/url?")),
                 qPrintable(line));
        QVERIFY2(!parts.last().isEmpty() && !parts.last().contains(u'<'), qPrintable(line));
    }
}

void TestTodayMarkup::google_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("title from the heading, snippet from the block")
        << QStringLiteral("<div id=rso>") +
               GResult(QStringLiteral("https://a.example/"), QStringLiteral("A <b>title</b>"),
                       QStringLiteral("Snippet <em>A</em>.")) +
               GResult(QStringLiteral("https://b.example/"), QStringLiteral("B"),
                       QStringLiteral("Snippet B.")) +
               QStringLiteral("</div>")
        << QStringList{QStringLiteral("https://a.example/|A title|Snippet A."),
                       QStringLiteral("https://b.example/|B|Snippet B.")};
    QTest::addRow("ads and links outside the results area take no position")
        << QStringLiteral("<div id=search><div id=tads>") +
               GResult(QStringLiteral("https://ad.example/"), QStringLiteral("Ad"), QStringLiteral("Buy")) +
               QStringLiteral("</div><div id=rso>") +
               GResult(QStringLiteral("https://a.example/"), QStringLiteral("A"),
                       QStringLiteral("Snippet A.")) +
               QStringLiteral("</div><div id=bottomads>") +
               GResult(QStringLiteral("https://ad2.example/"), QStringLiteral("Ad 2"),
                       QStringLiteral("Buy")) +
               QStringLiteral("</div></div><div id=rhs>") +
               GResult(QStringLiteral("https://side.example/"), QStringLiteral("Side"), QString()) +
               QStringLiteral("</div>")
        << QStringList{QStringLiteral("https://a.example/|A|Snippet A.")};
    QTest::addRow("redirects unwrapped, engine links skipped")
        << QStringLiteral("<div id=main>") +
               GResult(QStringLiteral("/url?q=https://a.example/x%3Fy%3D1&amp;sa=U"), QStringLiteral("A"),
                       QStringLiteral("a")) +
               GResult(QStringLiteral("/search?q=more"), QStringLiteral("More results"), QString()) +
               GResult(QStringLiteral("https://www.google.com/url?url=https://b.example/&amp;ved=1"),
                       QStringLiteral("B"), QStringLiteral("b")) +
               QStringLiteral("</div>")
        << QStringList{QStringLiteral("https://a.example/x?y=1|A|a"),
                       QStringLiteral("https://b.example/|B|b")};
    QTest::addRow("mobile headings count on a page without h3 results")
        << QStringLiteral(
               "<div id=rso><div><a href='https://m.example/'><div role=heading aria-level=3>Mobile</div>"
               "</a></div><div><a href='https://n.example/'><div role=heading aria-level=3>N</div></a>"
               "<div class=VwiC3b>n</div></div></div>")
        << QStringList{QStringLiteral("https://m.example/|Mobile|"),
                       QStringLiteral("https://n.example/|N|n")};
    QTest::addRow("news cards beside h3 results are no results")
        << QStringLiteral(
               "<div id=rso><g-section-with-header><a href='https://news.example/'><div role=heading "
               "aria-level=3>News</div></a></g-section-with-header>") +
               GResult(QStringLiteral("https://n.example/"), QStringLiteral("N"), QStringLiteral("n")) +
               QStringLiteral("</div>")
        << QStringList{QStringLiteral("https://n.example/|N|n")};
    QTest::addRow("the described markup is not today's")
        << QStringLiteral(
               "<div class=g><h3 class=r><a href='http://a.ru/'>A</a></h3><span class=st>a</span></div>")
        << QStringList{};
}

void TestTodayMarkup::google() {
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    QCOMPARE(WalkGoogle(html), expected);
}

void TestTodayMarkup::yandex_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("title from the h2, snippet from its span")
        << QStringLiteral("<ul>") +
               YResult(QStringLiteral("https://a.example/"), QStringLiteral("Title <b>A</b>"),
                       QStringLiteral("Snippet <b>A</b>.")) +
               YResult(QStringLiteral("https://b.example/"), QStringLiteral("B"),
                       QStringLiteral("Snippet B.")) +
               QStringLiteral("</ul>")
        << QStringList{QStringLiteral("https://a.example/|Title A|Snippet A."),
                       QStringLiteral("https://b.example/|B|Snippet B.")};
    QTest::addRow("ads and wizards take no position")
        << QStringLiteral("<ul>") +
               YResult(QStringLiteral("https://ad.example/"), QStringLiteral("Ad 1"), QStringLiteral("x"),
                       QStringLiteral("data-fast-name=direct")) +
               YResult(QStringLiteral("https://ad.example/"), QStringLiteral("Ad 2"), QStringLiteral("x"),
                       QString(), QStringLiteral("<span class=Label>Реклама</span>")) +
               YResult(QStringLiteral("https://yabs.yandex.ru/count/1"), QStringLiteral("Ad 3"),
                       QStringLiteral("x")) +
               QStringLiteral("<li class=serp-item><div class=Wizard><a class=OrganicTitle-Link "
                              "href='https://w.example/'><h2>Wizard</h2></a></div></li>") +
               YResult(QStringLiteral("https://a.example/"), QStringLiteral("A"),
                       QStringLiteral("Реклама в тексте сниппета не делает его рекламой.")) +
               QStringLiteral("</ul>")
        << QStringList{
               QStringLiteral("https://a.example/|A|Реклама в тексте сниппета не делает его рекламой.")};
    QTest::addRow("the described markup is not today's")
        << QStringLiteral("<li><h2 class='organic__title-wrapper typo typo_text_l typo_line_m'><a "
                          "href='http://a.ru/'>A</a></h2></li>")
        << QStringList{};
}

void TestTodayMarkup::yandex() {
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    QCOMPARE(WalkYandex(html), expected);
}

void TestTodayMarkup::htmlSource_data() {
    QTest::addColumn<QString>("googlePage");
    QTest::addColumn<QString>("yandexPage");
    // Per engine: the result count, or the reason of its error line.
    QTest::addColumn<QString>("googleOutcome");
    QTest::addColumn<QString>("yandexOutcome");

    const QString base = QStringLiteral("BASE");
    const QString googleToday =
        QStringLiteral("<html><body><div id=rso>") +
        GResult(base + QStringLiteral("/pages/a.html"), QStringLiteral("A"),
                QStringLiteral("How to pass a captcha and g-recaptcha after unusual traffic")) +
        GResult(QStringLiteral("/url?q=") + base + QStringLiteral("/pages/b.html&amp;sa=U"),
                QStringLiteral("B"), QStringLiteral("b")) +
        QStringLiteral("</div><form action=/search><input name=q></form></body></html>");
    const QString yandexToday =
        QStringLiteral("<html><body><ul>") +
        YResult(base + QStringLiteral("/pages/a.html"), QStringLiteral("A"),
                QStringLiteral("Капча (captcha) и как её пройти")) +
        YResult(base + QStringLiteral("/pages/b.html"), QStringLiteral("B"), QStringLiteral("b")) +
        QStringLiteral("</ul></body></html>");
    QTest::addRow("today's markup; snippets that mention a captcha")
        << googleToday << yandexToday << QStringLiteral("2") << QStringLiteral("2");
    QTest::addRow("a page about captchas without results")
        << QStringLiteral("<html><body><p>Captcha, reCAPTCHA and unusual traffic explained.</p>"
                          "<form action=/search><input name=q></form></body></html>")
        << QStringLiteral("<html><body><p>Что такое капча (captcha)?</p></body></html>")
        << QStringLiteral("0") << QStringLiteral("0");
    const QString recaptcha = Fixture(QStringLiteral("google-2020-unusual-traffic.html"));
    QTest::addRow("Google's reCAPTCHA block page with status 200")
        << recaptcha << recaptcha << QStringLiteral("captcha form") << QStringLiteral("captcha form");
    QTest::addRow("reCAPTCHA widget and script in a plain form")
        << QStringLiteral("<html><body><form action=/s><div class=g-recaptcha "
                          "data-sitekey=x></div></form></body></html>")
        << QStringLiteral("<html><head><script src='https://www.google.com/recaptcha/api.js'></script></head>"
                          "<body><form action=/s method=post><input type=submit></form></body></html>")
        << QStringLiteral("captcha form") << QStringLiteral("reCAPTCHA form");
    QTest::addRow("unusual traffic notice and the JavaScript page")
        << QStringLiteral("<html><body><p>Our systems have detected unusual traffic from your computer "
                          "network.</p></body></html>")
        << QStringLiteral(
               "<html><head><title>Google Search</title></head><body><p>Turn on JavaScript to keep "
               "searching</p></body></html>")
        << QStringLiteral("\"unusual traffic\" notice") << QStringLiteral("demands JavaScript");
    QTest::addRow("Yandex's captcha page")
        << QStringLiteral("<html><body><form method=post action='/x'><div class=CheckboxCaptcha><input "
                          "type=submit class=CheckboxCaptcha-Button></div></form></body></html>")
        << QStringLiteral(
               "<html><head><title>Вы не робот?</title></head><body><form id=checkbox-captcha-form "
               "action='/checkcaptcha?key=1&amp;retpath=x' method=post><input type=submit></form>"
               "</body></html>")
        << QStringLiteral("captcha form") << QStringLiteral("captcha form");
}

void TestTodayMarkup::htmlSource() {
    QFETCH(QString, googlePage);
    QFETCH(QString, yandexPage);
    QFETCH(QString, googleOutcome);
    QFETCH(QString, yandexOutcome);

    TestHttpServer server;
    const QString base = server.baseUrl();
    server.Serve("/search", googlePage.replace(QStringLiteral("BASE"), base).toUtf8());
    server.Serve("/yandsearch", yandexPage.replace(QStringLiteral("BASE"), base).toUtf8());
    for (const char* page : {"/pages/a.html", "/pages/b.html"})
        server.Serve(page, "<html><head><title>Page</title></head><body>Text</body></html>");
    TempConfig config;
    const QByteArray host = QStringLiteral("127.0.0.1:%1").arg(server.port()).toLatin1();
    config.write("[General]\nFreqRequests=0\n[Google]\nDomain=" + host + "\n[Yandex]\nDomain=" + host + "\n");

    TRunController controller([](IParserHost* h) { return std::make_unique<TGParser>(h); },
                              [](IParserHost* h) { return std::make_unique<TYParser>(h); });
    QVERIFY(controller.Start({QStringLiteral("phrase")}));
    QVERIFY(WaitForRunEnd(controller));

    TMemTable& log = controller.LogTable();
    QStringList rows;
    for (int r = 0; r < log.RecordCount(); ++r)
        rows << log.TextValue(r, log.FieldByName(QStringLiteral("Message"))) + u'|' +
                    log.TextValue(r, log.FieldByName(QStringLiteral("Exception")));
    int records = 0;
    for (const auto& [engine, outcome] : {std::pair{QStringLiteral("Google"), googleOutcome},
                                          std::pair{QStringLiteral("Яндекс"), yandexOutcome}}) {
        bool isCount = false;
        const int count = outcome.toInt(&isCount);
        const QString errorLine =
            engine + QStringLiteral(". Ошибка при получении результатов выдачи по ключевому слову phrase|");
        const QStringList errors = rows.filter(errorLine);
        if (isCount) {
            records += count;
            QVERIFY2(rows.contains(engine + QStringLiteral(". Результаты выдачи получены. Количество: ") +
                                   QString::number(count) + u'|'),
                     qPrintable(rows.join(u'\n')));
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(outcome), qPrintable(errors.first()));
            QVERIFY(rows.filter(engine + QStringLiteral(". Результаты выдачи получены.")).isEmpty());
        }
    }
    QCOMPARE(controller.MainTable().RecordCount(), records);
}

QTEST_GUILESS_MAIN(TestTodayMarkup)
#include "test_today_markup.moc"
