// The words the engines mark in a snippet, read from every source's format: the result pages
// of both engines (older and today's markup), the Yandex XML answer, the Yandex Search API's
// rawData, SerpApi's and DataForSEO's JSON. The snippet texts stay as the engine wrote them.

#include "collect/GoogleParser.h"
#include "collect/TodayMarkup.h"
#include "collect/YandexParser.h"
#include "collect/sources/SourceFactory.h"
#include "collect/sources/YandexXmlAnswer.h"
#include "pages/SiteInfo.h"
#include "platform/html/HtmlDocument.h"
#include "support/FakeSearchApis.h"
#include "support/TempConfig.h"
#include "support/TestHttpServer.h"

#include <QFile>
#include <QtTest>

#include <httplib.h>

#include <memory>

namespace {

QByteArray Fixture(const QString& path) {
    QFile f(QStringLiteral(PK_FIXTURES_DIR "/") + path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The results of a result page as the engine parser reads it: its own walk first, today's
// markup when that finds nothing.
QList<TSerpItem> ReadPage(const QString& format, const QByteArray& html) {
    TempConfig config;
    THtmlDocument document;
    document.write(QString::fromUtf8(html));
    std::unique_ptr<TEngineParser> parser;
    if (format == u"google-html")
        parser = std::make_unique<TGParser>(nullptr);
    else
        parser = std::make_unique<TYParser>(nullptr);
    QList<TSerpItem> items;
    parser->WalkResults(document, QStringLiteral("q"), [&items](TSiteInfo* record) {
        items.append({record->url, record->title, record->descr, record->highlights});
        delete record;
    });
    if (items.isEmpty())
        items = format == u"google-html" ? WalkGoogleToday(document) : WalkYandexToday(document);
    return items;
}

// The first page of an API source whose provider answers `answer` to every request.
QList<TSerpItem> ReadApi(const QString& format, const QByteArray& answer) {
    TestHttpServer provider;
    const auto reply = [answer](const httplib::Request&, httplib::Response& res) {
        res.set_content(answer.toStdString(), "application/json");
    };
    provider.Get("/api", reply);
    provider.Post("/api", reply);
    TSourceQuery query;
    query.phrase = QStringLiteral("q");
    query.engine = TEngine::Yandex;
    query.params.Source = SourceFromName(format);
    // SerpApi fills a URL template; the others post to the endpoint as it is.
    query.params.ApiUrl = provider.url(format == u"serpapi" ? QStringLiteral("/api?q={query}&key={key}")
                                                            : QStringLiteral("/api"));
    query.params.ApiKey = FakeSearchApis::Key;
    query.params.FolderId = FakeSearchApis::Folder;
    query.params.ApiLogin = FakeSearchApis::Login;
    query.params.ApiPassword = FakeSearchApis::Password;
    return MakeApiSource(query.params.Source)->FetchPage(query, 0).items;
}

QList<TSerpItem> Read(const QString& format, const QByteArray& input) {
    if (format == u"xml")
        return ParseYandexXml(input).items;
    if (format.endsWith(QLatin1String("-html")))
        return ReadPage(format, input);
    return ReadApi(format, input);
}

QByteArray CloudAnswer(const QByteArray& xml) {
    return R"({"rawData":")" + xml.toBase64() + R"("})";
}

const QByteArray kXmlDoc =
    R"(<?xml version="1.0" encoding="utf-8"?><yandexsearch version="1.0"><response>)"
    R"(<results><grouping><group><doc><url>https://example.ru/</url>)"
    R"(<title>Купить <hlword>Слона</hlword></title>)"
    R"(<headline>Не <hlword>сниппет</hlword></headline><passages>)"
    R"(<passage><hlword>Слоны</hlword> и <hlword>Ёжики</hlword> недорого</passage>)"
    R"(</passages></doc></group><group><doc><url>https://example.ru/2</url>)"
    R"(<title>Без отметок</title><headline>Только <hlword>заголовок</hlword></headline>)"
    R"(</doc></group></grouping></results></response></yandexsearch>)";

} // namespace

class TestHighlights : public QObject {
    Q_OBJECT
private slots:
    void sources_data();
    void sources();
    void entriesFolded_data();
    void entriesFolded();
};

void TestHighlights::sources_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("index"); // which result of the page
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("descr"); // compared with its white space collapsed
    QTest::addColumn<QStringList>("highlights");

    QTest::addRow("Google 2016 page: <b> in title and snippet")
        << QStringLiteral("google-html")
        << Fixture(QStringLiteral("serp/google-2016-03-simpsons-raw-nojs.html")) << 1
        << QStringLiteral("Les Simpson — Wikipédia")
        << QStringLiteral(
               "Les Simpson (The Simpsons) est une série télévisée d'animation américaine créée par "
               "Matt Groening et diffusée depuis le 17 décembre 1989 sur la chaîne ...")
        << QStringList{QStringLiteral("simpson"), QStringLiteral("simpsons")};
    QTest::addRow("Google 2024 page: <em> in snippet")
        << QStringLiteral("google-html") << Fixture(QStringLiteral("serp-modern/google-2024-desktop.html"))
        << 1 << QStringLiteral("President of the United States")
        << QStringLiteral(
               "The president of the United States (POTUS) is the head of state and head of "
               "government of the United States of America. The president directs the executive ...")
        << QStringList{QStringLiteral("president"), QStringLiteral("united states")};
    QTest::addRow("Google today: nested marks are one entry")
        << QStringLiteral("google-html")
        << QByteArray(
               "<div id=rso><div><a href='https://example.com/'><h3>Best <em>Bikes</em></h3></a>"
               "<div class=VwiC3b><span><b><em>Bike</em> shops</b> near <b></b>you</span></div></div></div>")
        << 0 << QStringLiteral("Best Bikes") << QStringLiteral("Bike shops near you")
        << QStringList{QStringLiteral("bikes"), QStringLiteral("bike shops")};
    QTest::addRow("Yandex 2019 markup: <b> in title and snippet")
        << QStringLiteral("yandex-html")
        << QString(
               QStringLiteral("<ul><li class=serp-item><h2 class='organic__title-wrapper typo typo_text_l "
                              "typo_line_m'><a href='https://example.ru/'>Купить <b>Слона</b></a></h2>"
                              "<div class='text-container typo typo_text_m typo_line_m organic__text'>"
                              "<b>Слоны</b> и <b>ёжики</b> недорого</div></li></ul>"))
               .toUtf8()
        << 0 << QStringLiteral("Купить Слона") << QStringLiteral("Слоны и ёжики недорого")
        << QStringList{QStringLiteral("слона"), QStringLiteral("слоны"), QStringLiteral("ежики")};
    QTest::addRow("Yandex today: <b> in title and snippet")
        << QStringLiteral("yandex-html")
        << QString(QStringLiteral("<ul><li class='serp-item'><div class=Organic><a class=OrganicTitle-Link "
                                  "href='https://example.ru/p'><h2>Доставка <b>пиццы</b></h2></a><span "
                                  "class=OrganicTextContentSpan>Горячая <b>пицца</b> и <b>Пиццы</b> за "
                                  "30 минут</span></div></li></ul>"))
               .toUtf8()
        << 0 << QStringLiteral("Доставка пиццы") << QStringLiteral("Горячая пицца и Пиццы за 30 минут")
        << QStringList{QStringLiteral("пиццы"), QStringLiteral("пицца")};
    QTest::addRow("Yandex XML answer: <hlword> in title and passage")
        << QStringLiteral("xml") << Fixture(QStringLiteral("serp-modern/yandex-xml-2017-success.xml")) << 0
        << QStringLiteral("Acquire, Extract, Analyze Web Data | About Fluquid")
        << QStringLiteral("Copyright © 2017 Fluquid Ltd. All Rights Reserved.")
        << QStringList{QStringLiteral("fluquid"), QStringLiteral("ltd")};
    // The headline is the snippet only without passages, and so are its marks.
    QTest::addRow("Yandex XML: headline's marks left out beside passages")
        << QStringLiteral("xml") << kXmlDoc << 0 << QStringLiteral("Купить Слона")
        << QStringLiteral("Слоны и Ёжики недорого")
        << QStringList{QStringLiteral("слона"), QStringLiteral("слоны"), QStringLiteral("ежики")};
    QTest::addRow("Yandex XML: headline as the snippet")
        << QStringLiteral("xml") << kXmlDoc << 1 << QStringLiteral("Без отметок")
        << QStringLiteral("Только заголовок") << QStringList{QStringLiteral("заголовок")};
    QTest::addRow("Yandex Search API: rawData")
        << QStringLiteral("yandex-cloud") << CloudAnswer(kXmlDoc) << 0 << QStringLiteral("Купить Слона")
        << QStringLiteral("Слоны и Ёжики недорого")
        << QStringList{QStringLiteral("слона"), QStringLiteral("слоны"), QStringLiteral("ежики")};
    QTest::addRow("SerpApi: snippet_highlighted_words")
        << QStringLiteral("serpapi")
        << QString(
               QStringLiteral(
                   R"({"organic_results":[{"position":1,"link":"https://example.com/","title":"Купить слона",)"
                   R"("snippet":"Слона можно купить здесь","snippet_highlighted_words":)"
                   R"(["Слона","слона","Купить  Ёлку"]}]})"))
               .toUtf8()
        << 0 << QStringLiteral("Купить слона") << QStringLiteral("Слона можно купить здесь")
        << QStringList{QStringLiteral("слона"), QStringLiteral("купить елку")};
    QTest::addRow("DataForSEO: highlighted")
        << QStringLiteral("dataforseo")
        << QByteArray(
               R"({"status_code":20000,"tasks":[{"status_code":20000,"result":[{"items":[)"
               R"({"type":"paid","url":"http://ad.example/","highlighted":["ad"]},)"
               R"({"type":"organic","url":"http://example.org/","title":"Running Shoes",)"
               R"("description":"Shop the latest running shoes","highlighted":["running","Shoes"]}]}]}]})")
        << 0 << QStringLiteral("Running Shoes") << QStringLiteral("Shop the latest running shoes")
        << QStringList{QStringLiteral("running"), QStringLiteral("shoes")};
    QTest::addRow("SerpApi: no highlighted words")
        << QStringLiteral("serpapi")
        << QByteArray(R"({"organic_results":[{"link":"https://example.com/","title":"T","snippet":"S"}]})")
        << 0 << QStringLiteral("T") << QStringLiteral("S") << QStringList{};
}

void TestHighlights::sources() {
    QFETCH(QString, format);
    QFETCH(QByteArray, input);
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, descr);
    QFETCH(QStringList, highlights);

    QVERIFY(!input.isEmpty());
    const QList<TSerpItem> items = Read(format, input);
    QVERIFY2(index < items.size(), qPrintable(QString::number(items.size())));
    const TSerpItem& item = items[index];
    QCOMPARE(item.title.simplified(), title);
    QCOMPARE(item.descr.simplified(), descr);
    QCOMPARE(item.highlights, highlights);
}

void TestHighlights::entriesFolded_data() {
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("kept");
    QTest::addRow("case and ё folded, repeats once")
        << QStringList{QStringLiteral("Ёлка"), QStringLiteral("ЕЛКА"), QStringLiteral("ёлки")}
        << QStringList{QStringLiteral("елка"), QStringLiteral("елки")};
    QTest::addRow("white space collapsed, empty left out")
        << QStringList{QStringLiteral(" купить\n  слона "), QStringLiteral("  "),
                       QStringLiteral("купить слона")}
        << QStringList{QStringLiteral("купить слона")};
}

void TestHighlights::entriesFolded() {
    QFETCH(QStringList, marked);
    QFETCH(QStringList, kept);
    // Marked in a Google page in that order, one mark each.
    QString html = QStringLiteral("<div id=rso><div><a href='https://example.com/'><h3>T</h3></a>"
                                  "<div class=VwiC3b><span>");
    for (const QString& word : marked)
        html += QStringLiteral("<b>") + word.toHtmlEscaped() + QStringLiteral("</b> ");
    html += QStringLiteral("</span></div></div></div>");
    const QList<TSerpItem> items = ReadPage(QStringLiteral("google-html"), html.toUtf8());
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].highlights, kept);
}

QTEST_GUILESS_MAIN(TestHighlights)
#include "test_highlights.moc"
