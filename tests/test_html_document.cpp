#include "platform/HtmlDocument.h"

#include <QtTest>

namespace {

QString Crlf(const char* text) {
    return QString::fromUtf8(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

} // namespace

class TestHtmlDocument : public QObject {
    Q_OBJECT
private slots:
    void innerText_data();
    void innerText();
    void innerTextOfInnerElements();
    void unrenderedElementGivesItsText();
    void title_data();
    void title();
    void domQueries();
    void tagsInAnyLetterCase();
    void rewriteReplacesTree();
};

void TestHtmlDocument::innerText_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::addRow("white space collapsed")
        << QStringLiteral("<div>  a \n\t b  </div>") << QStringLiteral("a b");
    QTest::addRow("spaces across inline elements")
        << QStringLiteral("<span>a </span> <b> b</b><i>c</i>") << QStringLiteral("a bc");
    QTest::addRow("blocks give one line break")
        << QStringLiteral("<div>a </div>  <div> b</div>") << Crlf("a\nb");
    QTest::addRow("p gives a blank line") << QStringLiteral("<p>a</p><p>b</p>c") << Crlf("a\n\nb\n\nc");
    QTest::addRow("nested blocks collapse to the largest break")
        << QStringLiteral("<div><div>a</div></div><div><p>b</p></div>") << Crlf("a\n\nb");
    QTest::addRow("br") << QStringLiteral("a <br> b<br><br>c") << Crlf("a\nb\n\nc");
    QTest::addRow("br at the start stays") << QStringLiteral("<br>a") << Crlf("\na");
    QTest::addRow("leading and trailing breaks removed") << QStringLiteral("<p>a</p>") << QStringLiteral("a");
    QTest::addRow("table cells and rows")
        << QStringLiteral("<table><tr><td>a</td>\n <td> b </td></tr>\n<tr><th>c</th><td>d</td></tr></table>x")
        << Crlf("a\tb\nc\td\nx");
    QTest::addRow("rows across row groups")
        << QStringLiteral("<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>1</td></tr>"
                          "<tr><td>2</td></tr></tbody></table>")
        << Crlf("h\n1\n2");
    QTest::addRow("empty first cell keeps its tab")
        << QStringLiteral("<table><tr><td></td><td>b</td></tr></table>") << QStringLiteral("\tb");
    QTest::addRow("hidden content left out")
        << QStringLiteral("<div hidden>x</div><script>var a = 1;</script><style>p{}</style>"
                          "<noscript>n</noscript><template>t</template><textarea>ta</textarea>"
                          "<iframe>if</iframe><select><option>o</option></select>y")
        << Crlf("o\ny");
    QTest::addRow("pre keeps white space")
        << QStringLiteral("a<pre>  b  c\n d</pre>e") << Crlf("a\n  b  c\n d\ne");
    QTest::addRow("list items") << QStringLiteral("<ul><li>one</li><li>two</li></ul>") << Crlf("one\ntwo");
    QTest::addRow("character references")
        << QStringLiteral("a&nbsp;&amp;&lt;b&#x41;&#1041;") << QStringLiteral("a\u00A0&<bAБ");
    QTest::addRow("heading with inline content")
        << QStringLiteral("<h1>Title <small>x</small></h1>text") << Crlf("Title x\ntext");
    QTest::addRow("characters outside the BMP")
        << QStringLiteral("<b>\U0001F600</b>") << QStringLiteral("\U0001F600");
    QTest::addRow("empty body") << QString() << QString();
}

void TestHtmlDocument::innerText() {
    QFETCH(QString, body);
    QFETCH(QString, expected);
    THtmlDocument doc;
    doc.write(QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head><body>") + body +
              QStringLiteral("</body></html>"));
    QVERIFY(doc.body());
    QCOMPARE(doc.body()->innerText(), expected);
}

void TestHtmlDocument::innerTextOfInnerElements() {
    THtmlDocument doc;
    doc.write(QStringLiteral("<table id=t><tbody><tr><td> cell <b>one</b> </td><td><p>two</p></td></tr>"
                             "</tbody></table><h3><a href='x'>Link</a> rest</h3>"));
    const std::vector<const THtmlElement*> cells = doc.tags(QStringLiteral("td"));
    QCOMPARE(cells.size(), size_t(2));
    // An element's own layout (the cell's tab, the p's blank lines) is not part of its text.
    QCOMPARE(cells[0]->innerText(), QStringLiteral("cell one"));
    QCOMPARE(cells[1]->innerText(), QStringLiteral("two"));
    QCOMPARE(doc.tags(QStringLiteral("h3")).front()->innerText(), QStringLiteral("Link rest"));
    QCOMPARE(doc.tags(QStringLiteral("a")).front()->innerText(), QStringLiteral("Link"));
}

void TestHtmlDocument::unrenderedElementGivesItsText() {
    THtmlDocument doc;
    doc.write(QStringLiteral("<div hidden><h2>  Hidden\n  heading </h2></div>"));
    const std::vector<const THtmlElement*> h2 = doc.tags(QStringLiteral("H2"));
    QCOMPARE(h2.size(), size_t(1));
    QCOMPARE(h2.front()->innerText(), QStringLiteral("  Hidden\n  heading "));
}

void TestHtmlDocument::title_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::addRow("collapsed and trimmed")
        << QStringLiteral("<title>  A \n  B &amp; C </title>") << QStringLiteral("A B & C");
    QTest::addRow("none") << QStringLiteral("<p>no title</p>") << QString();
    QTest::addRow("first of two") << QStringLiteral("<title>One</title><title>Two</title>")
                                  << QStringLiteral("One");
    QTest::addRow("markup inside is text")
        << QStringLiteral("<title>a <b>b</b></title>") << QStringLiteral("a <b>b</b>");
    QTest::addRow("Cyrillic") << QStringLiteral("<title>Купить слона</title>")
                              << QStringLiteral("Купить слона");
}

void TestHtmlDocument::title() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    THtmlDocument doc;
    doc.write(html);
    QCOMPARE(doc.title(), expected);
}

void TestHtmlDocument::domQueries() {
    THtmlDocument doc;
    doc.write(QStringLiteral(
        "<html><head><meta name='Keywords' content='a, b'><meta http-equiv='refresh' content='5'></head>"
        "<body><li class='ads-ad'><h3 class='r'><a href='http://x.example/?a=1&amp;b=2' "
        "id=L1>Ad</a></h3></li>"
        "<div class='g  extra'><my-widget data-x=1>w</my-widget></div></body></html>"));

    const std::vector<const THtmlElement*>& all = doc.all();
    QStringList names;
    for (const THtmlElement* e : all)
        names << e->tagName();
    QCOMPARE(names, QStringList({QStringLiteral("HTML"), QStringLiteral("HEAD"), QStringLiteral("META"),
                                 QStringLiteral("META"), QStringLiteral("BODY"), QStringLiteral("LI"),
                                 QStringLiteral("H3"), QStringLiteral("A"), QStringLiteral("DIV"),
                                 QStringLiteral("MY-WIDGET")}));
    QCOMPARE(all[0]->parentElement(), nullptr);
    QCOMPARE(doc.body(), all[4]);

    const THtmlElement* link = all[7];
    QCOMPARE(link->parentElement(), all[6]);
    QCOMPARE(link->parentElement()->parentElement()->className(), QStringLiteral("ads-ad"));
    QCOMPARE(link->getAttribute(QStringLiteral("href")), QStringLiteral("http://x.example/?a=1&b=2"));
    QCOMPARE(link->getAttribute(QStringLiteral("HREF")), QStringLiteral("http://x.example/?a=1&b=2"));
    QCOMPARE(link->id(), QStringLiteral("L1"));
    QCOMPARE(link->getAttribute(QStringLiteral("title")), QString());
    // The class attribute exactly as written, spaces included.
    QCOMPARE(all[8]->className(), QStringLiteral("g  extra"));
    QCOMPARE(all[5]->className(), QStringLiteral("ads-ad"));

    const std::vector<const THtmlElement*> metas = doc.tags(QStringLiteral("meta"));
    QCOMPARE(metas.size(), size_t(2));
    QCOMPARE(metas[0]->name(), QStringLiteral("Keywords"));
    QCOMPARE(metas[0]->content(), QStringLiteral("a, b"));
    QCOMPARE(metas[1]->name(), QString());
    QCOMPARE(metas[1]->content(), QStringLiteral("5"));
}

void TestHtmlDocument::tagsInAnyLetterCase() {
    THtmlDocument doc;
    doc.write(QStringLiteral("<h1>a</h1><table><tr><td>1</td><TD>2</TD></tr></table><h1>b</h1>"
                             "<x-Custom>c</x-Custom><template><td>inert</td></template>"));
    for (const QString& name : {QStringLiteral("td"), QStringLiteral("TD"), QStringLiteral("Td")})
        QCOMPARE(doc.tags(name).size(), size_t(2));
    const std::vector<const THtmlElement*> h1 = doc.tags(QStringLiteral("H1"));
    QCOMPARE(h1.size(), size_t(2));
    QCOMPARE(h1[0]->innerText(), QStringLiteral("a"));
    QCOMPARE(h1[1]->innerText(), QStringLiteral("b"));
    QCOMPARE(doc.tags(QStringLiteral("x-custom")).size(), size_t(1));
    QCOMPARE(doc.tags(QStringLiteral("X-CUSTOM")).front()->tagName(), QStringLiteral("X-CUSTOM"));
    QCOMPARE(doc.tags(QStringLiteral("h6")).size(), size_t(0));
}

void TestHtmlDocument::rewriteReplacesTree() {
    THtmlDocument doc;
    doc.write(QStringLiteral("<title>one</title><p>1</p>"));
    doc.write(QStringLiteral("<title>two</title><div>2</div>"));
    QCOMPARE(doc.title(), QStringLiteral("two"));
    QCOMPARE(doc.tags(QStringLiteral("p")).size(), size_t(0));
    QCOMPARE(doc.body()->innerText(), QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(TestHtmlDocument)
#include "test_html_document.moc"
