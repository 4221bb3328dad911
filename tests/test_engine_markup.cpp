// The result-page walks of the two engine parsers, on small pages without network.

#include "collect/GoogleParser.h"
#include "collect/YandexParser.h"
#include "platform/html/HtmlDocument.h"
#include "support/TempConfig.h"

#include <QtTest>

namespace {

// "num|url|title|descr" per record, joined by newlines.
template <typename Engine> QString walk(const QString& html, const QString& keyword = QStringLiteral("k")) {
    Engine parser(nullptr);
    THtmlDocument document;
    document.write(html);
    // Keep the accepted records instead of starting page tasks.
    QList<TSiteInfo*> records;
    const int count = parser.WalkResults(document, keyword, [&](TSiteInfo* r) { records.append(r); });
    const auto cleanup = qScopeGuard([&] { qDeleteAll(records); });
    QStringList lines;
    for (const TSiteInfo* r : records) {
        lines << QString::number(r->num) + QLatin1Char('|') + r->url + QLatin1Char('|') + r->title +
                     QLatin1Char('|') + r->descr;
        if (r->keyword != keyword || r->sengine != parser.Name())
            return QStringLiteral("wrong keyword or engine");
    }
    if (count != records.size())
        return QStringLiteral("count differs from records");
    return lines.join(QLatin1Char('\n'));
}

const QString kYTitle = QStringLiteral("organic__title-wrapper typo typo_text_l typo_line_m");
const QString kYText = QStringLiteral("text-container typo typo_text_m typo_line_m organic__text");

QString yResult(const QString& href, const QString& title, const QString& descr,
                const QString& headingClass = kYTitle, const QString& textClass = kYText) {
    return QStringLiteral("<li><h2 class=\"%1\"><a href=\"%2\">%3</a> <b>extra</b></h2>"
                          "<div class=\"%4\">%5</div></li>")
        .arg(headingClass, href, title, textClass, descr);
}

} // namespace

class TestEngineMarkup : public QObject {
    Q_OBJECT
private slots:
    void init() { cfg = std::make_unique<TempConfig>(); }
    void cleanup() { cfg.reset(); }
    void google_data();
    void google();
    void yandex_data();
    void yandex();

private:
    std::unique_ptr<TempConfig> cfg;
};

void TestEngineMarkup::google_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    QTest::addRow("organic result with description")
        << QStringLiteral("<div class=g><h3 class=r><a href='http://a.ru/'>Title <b>A</b></a> tail</h3>"
                          "<div><span class=st>Descr A</span></div></div>")
        << QStringLiteral("1|http://a.ru/|Title A tail|Descr A");
    QTest::addRow("advertisement takes no position")
        << QStringLiteral(
               "<li class=ads-ad><h3><a href='http://ad.ru/'>Ad</a></h3><span class=st>ad</span></li>"
               "<div><h3><a href='https://b.ru/'>B</a></h3><span class=st>Descr B</span></div>")
        << QStringLiteral("1|https://b.ru/|B|Descr B");
    QTest::addRow("advertisement ends the description search before it")
        << QStringLiteral(
               "<div><h3><a href='http://a.ru/'>A</a></h3></div>"
               "<li class=ads-ad><h3><a href='http://ad.ru/'>Ad</a></h3><span class=st>ad</span></li>")
        << QStringLiteral("1|http://a.ru/|A|");
    QTest::addRow("class compared as a whole")
        << QStringLiteral("<li class='ads-ad x'><h3><a href='http://ad.ru/'>Ad</a></h3></li>"
                          "<div><h3><a href='http://a.ru/'>A</a></h3><span class='st x'>no</span>"
                          "<span class=st>yes</span></div>")
        << QStringLiteral("1|http://ad.ru/|Ad|\n2|http://a.ru/|A|yes");
    QTest::addRow("links without a scheme are skipped, redirect links with one are kept")
        << QStringLiteral("<h3><a href='/search?q=x'>Rel</a></h3>"
                          "<h3><a href='/url?q=https://c.ru/&sa=U'>C</a></h3><span class=st>C text</span>")
        << QStringLiteral("1|/url?q=https://c.ru/&sa=U|C|C text");
    QTest::addRow("links outside H3 are not results")
        << QStringLiteral(
               "<h2><a href='http://x.ru/'>X</a></h2><h3><span><a href='http://y.ru/'>Y</a></span></h3>")
        << QString();
    QTest::addRow("empty page") << QString() << QString();
}

void TestEngineMarkup::google() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(walk<TGParser>(html), expected);
}

void TestEngineMarkup::yandex_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    QTest::addRow("title is the link's own text")
        << yResult(QStringLiteral("https://a.ru/"), QStringLiteral("Title A"), QStringLiteral("Descr A"))
        << QStringLiteral("1|https://a.ru/|Title A|Descr A");
    QTest::addRow("advertising click server takes no position")
        << yResult(QStringLiteral("http://yabs.yandex.ru/count/x"), QStringLiteral("Ad"),
                   QStringLiteral("ad")) +
               yResult(QStringLiteral("http://b.ru/"), QStringLiteral("B"), QStringLiteral("Descr B"))
        << QStringLiteral("1|http://b.ru/|B|Descr B");
    QTest::addRow("heading class with an extra class is not a result")
        << yResult(QStringLiteral("http://x.ru/"), QStringLiteral("X"), QStringLiteral("x"),
                   kYTitle + QStringLiteral(" extra")) +
               yResult(QStringLiteral("http://b.ru/"), QStringLiteral("B"), QStringLiteral("Descr B"))
        << QStringLiteral("1|http://b.ru/|B|Descr B");
    QTest::addRow("heading class in another order is not a result")
        << yResult(QStringLiteral("http://x.ru/"), QStringLiteral("X"), QStringLiteral("x"),
                   QStringLiteral("typo organic__title-wrapper typo_text_l typo_line_m"))
        << QString();
    QTest::addRow("description class must match exactly; the next heading link stops the search")
        << yResult(QStringLiteral("http://a.ru/"), QStringLiteral("A"), QStringLiteral("not this"), kYTitle,
                   kYText + QStringLiteral(" more")) +
               yResult(QStringLiteral("http://b.ru/"), QStringLiteral("B"), QStringLiteral("Descr B"))
        << QStringLiteral("1|http://a.ru/|A|\n2|http://b.ru/|B|Descr B");
    QTest::addRow("Google markup is not Yandex markup")
        << QStringLiteral("<h3><a href='http://a.ru/'>A</a></h3><span class=st>x</span>") << QString();
}

void TestEngineMarkup::yandex() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(walk<TYParser>(html), expected);
}

QTEST_GUILESS_MAIN(TestEngineMarkup)
#include "test_engine_markup.moc"
