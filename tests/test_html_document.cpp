#include "pages/PageExtraction.h"
#include "pages/SiteInfo.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/HtmlTags.h"

#include <QtTest>

#include <lexbor/html/tag.h>

namespace {

QString Crlf(const char* text) {
    return QString::fromUtf8(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// `count` copies of `piece`, with %1 in it replaced by the copy's number.
QByteArray Repeat(const QByteArray& piece, int count) {
    QByteArray out;
    const qsizetype at = piece.indexOf("%1");
    for (int i = 0; i < count; ++i)
        out += at < 0 ? piece : piece.left(at) + QByteArray::number(i) + piece.mid(at + 2);
    return out;
}

// The deepest element of the tree: the root has depth 1.
int MaxDepth(const THtmlDocument& doc) {
    QHash<const THtmlElement*, int> depth;
    int deepest = 0;
    for (const THtmlElement* e : doc.all()) {
        const int d = e->parentElement() ? depth.value(e->parentElement()) + 1 : 1;
        depth.insert(e, d);
        deepest = std::max(deepest, d);
    }
    return deepest;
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
    void attributesReadByKey();
    void placesFollowTheTree();
    void tagsInAnyLetterCase();
    void rewriteReplacesTree();
    void deepTreeFreedWithoutLimits();
    void limitsLeaveOrdinaryMarkupAlone_data();
    void limitsLeaveOrdinaryMarkupAlone();
    void limitsBoundTheTree_data();
    void limitsBoundTheTree();
    void limitsCutWholeTags_data();
    void limitsCutWholeTags();
    void scriptTextDroppedMeasuresAlike_data();
    void scriptTextDroppedMeasuresAlike();
    void tagFlagsFollowTheParser();
    void tagNamesRoundTrip();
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
    // Control characters and noncharacters, which the parser keeps, show as U+FFFD.
    QTest::addRow("input stream errors") << QString::fromUtf8("<p>a\x01"
                                                              "b\xC2\x85\xEF\xB7\x90"
                                                              "c\x7F\xF0\x9F\xBF\xBF</p>")
                                         << QStringLiteral("a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD");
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

// The walks' reads of several attributes at once (with the keys' filter made per call or once),
// and of the id and class apart, give what attributeBytes gives, name by name.
void TestHtmlDocument::attributesReadByKey() {
    THtmlDocument doc;
    doc.write(
        QStringLiteral("<body><p>none</p><p id=a>id</p><p class='x y'>class</p><p class=c id=i>both</p>"
                       "<p id=i2 data-q='Q?' class=c2 role=heading>more</p><a data-text-ad href=/u>empty</a>"
                       "<p data-q=one data-q=two>repeated</p><svg><a xlink:href='#s' id=s1></a></svg>"));
    const char* names[] = {"id", "class", "role", "href", "data-q", "data-text-ad", "data-nowhere"};
    constexpr size_t kNames = std::size(names);
    std::uintptr_t keys[kNames];
    for (size_t k = 0; k < kNames; ++k)
        keys[k] = doc.attributeKey(names[k]);
    QCOMPARE(keys[kNames - 1], std::uintptr_t(0)); // no element has it
    QVERIFY(keys[4] != 0);
    const std::uint64_t filter = THtmlElement::keyFilter(keys, kNames);
    for (const THtmlElement* e : doc.all()) {
        QByteArrayView values[kNames];
        e->attributesByKey(keys, kNames, values);
        // The same with the keys' filter made once for the whole document.
        QByteArrayView filtered[kNames];
        e->attributesByKey(keys, kNames, filtered, filter);
        for (size_t k = 0; k < kNames; ++k) {
            const QByteArrayView expected = e->attributeBytes(names[k]);
            QCOMPARE(values[k].isNull(), expected.isNull());
            QCOMPARE(values[k], expected);
            QCOMPARE(filtered[k].isNull(), expected.isNull());
            QCOMPARE(filtered[k], expected);
        }
        QByteArrayView id;
        QByteArrayView classes;
        const bool others = e->idAndClass(id, classes);
        QCOMPARE(id.isNull(), e->attributeBytes("id").isNull());
        QCOMPARE(id, e->attributeBytes("id"));
        QCOMPARE(classes, e->attributeBytes("class"));
        int count = 0;
        e->forEachAttribute([&count](QByteArrayView name, QByteArrayView) {
            count += name != QByteArrayView("id") && name != QByteArrayView("class");
        });
        QCOMPARE(others, count > 0);
    }
}

// The document's tables by place (parent, depth, subtree end) and its tag numbers agree with the
// tree the elements give, also where the parser moves markup around (misnested formatting
// elements, a table's implied rows, a template's content kept apart) and after a second write.
void TestHtmlDocument::placesFollowTheTree() {
    THtmlDocument doc;
    for (const char* html :
         {"<div id=a><p>1<b>2<p>3</b>4</p><table><td>x<td>y</table><template><i>t</i></template>"
          "<svg><g><circle/></g></svg><my-card><my-card></my-card></my-card></div><p>end",
          "<ul><li>one<li>two<ul><li>deep</ul></ul><br>"}) {
        doc.write(QString::fromUtf8(html));
        const std::vector<const THtmlElement*>& all = doc.all();
        const size_t count = all.size();
        QCOMPARE(doc.parentPlaces().size(), count);
        QCOMPARE(doc.depths().size(), count);
        QCOMPARE(doc.subtreeEnds().size(), count);
        QHash<const THtmlElement*, int> placeOf;
        for (size_t i = 0; i < count; ++i)
            placeOf.insert(all[i], int(i));
        const auto isBelow = [](const THtmlElement* e, const THtmlElement* ancestor) {
            for (const THtmlElement* p = e->parentElement(); p; p = p->parentElement())
                if (p == ancestor)
                    return true;
            return false;
        };
        for (size_t i = 0; i < count; ++i) {
            const THtmlElement* parent = all[i]->parentElement();
            const int expectedParent = parent ? placeOf.value(parent, -2) : -1;
            QCOMPARE(doc.parentPlaces()[i], expectedParent);
            QCOMPARE(doc.depths()[i], parent ? doc.depths()[size_t(expectedParent)] + 1 : 0);
            size_t end = i + 1;
            while (end < count && isBelow(all[end], all[i]))
                ++end;
            QCOMPARE(doc.subtreeEnds()[i], int(end));
        }
    }
    // Tag numbers: one per name in the document, 0 for a name no element has.
    doc.write(QStringLiteral("<div><my-card>a</my-card><MY-CARD>b</MY-CARD><span></span></div>"));
    const std::vector<const THtmlElement*> cards = doc.tags(QStringLiteral("my-card"));
    QCOMPARE(cards.size(), size_t(2));
    QVERIFY(doc.tagKey("my-card") != 0);
    QCOMPARE(cards[0]->tagKey(), doc.tagKey("my-card"));
    QCOMPARE(cards[1]->tagKey(), doc.tagKey("my-card"));
    QCOMPARE(doc.tags(QStringLiteral("span")).front()->tagKey(), std::uintptr_t(LXB_TAG_SPAN));
    QCOMPARE(doc.tagKey("span"), std::uintptr_t(LXB_TAG_SPAN));
    QCOMPARE(doc.tagKey("no-such-card"), std::uintptr_t(0));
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

void TestHtmlDocument::deepTreeFreedWithoutLimits() {
    // 300,000 open spans, parsed without any limit: the tree is freed without walking it
    // (a recursive walk overflowed the stack), and its text is read without recursion.
    THtmlDocument doc;
    doc.write(QString::fromLatin1(Repeat("<span>", 300000) + "deep text"), TMarkupLimits::None());
    QVERIFY(!doc.cuts().any());
    QCOMPARE(doc.all().size(), size_t(300000 + 3));
    QCOMPARE(doc.body()->innerText(), QStringLiteral("deep text"));
    doc.write(QStringLiteral("<p>after</p>"));
    QCOMPARE(doc.body()->innerText(), QStringLiteral("after"));
}

void TestHtmlDocument::limitsLeaveOrdinaryMarkupAlone_data() {
    // Markup that repeats far past the limits without ever nesting that deep: elements the
    // parser closes by itself, text that is not markup, void and self-closed elements.
    QTest::addColumn<QByteArray>("html");
    const int n = 1000;
    QTest::addRow("unclosed p") << Repeat("<p>x", n);
    QTest::addRow("unclosed li") << "<ul>" + Repeat("<li>x", n) + "</ul>";
    QTest::addRow("unclosed cells and rows") << "<table>" + Repeat("<tr><td>a<td>b", n) + "</table>";
    QTest::addRow("cells with unclosed font")
        << "<table><tbody>" + Repeat("<tr><td><font face=a%1>x</td></tr>", n) + "</tbody></table>";
    QTest::addRow("options") << "<select>" + Repeat("<option>x", n) + "</select>";
    QTest::addRow("definition list") << "<dl>" + Repeat("<dt>a<dd>b", n) + "</dl>";
    QTest::addRow("headings") << Repeat("<h1>a<h2>b", n);
    QTest::addRow("links never closed") << Repeat("<a href=x%1>link", n);
    QTest::addRow("same font reopened") << Repeat("<p><font size=2>x</p>", n);
    QTest::addRow("markup in a script") << "<script>" + Repeat("<div>", n) + "</script><p>x</p>";
    QTest::addRow("markup in an escaped script")
        << "<script><!--<script>" + Repeat("</div>", n) + "</script>-->" + Repeat("<div>", n) + "</script>";
    QTest::addRow("markup in a comment") << "<!--" + Repeat("<div>", n) + "-->";
    QTest::addRow("markup in a textarea") << "<textarea>" + Repeat("<div>", n) + "</textarea>";
    QTest::addRow("self-closed SVG elements") << "<svg>" + Repeat("<path d='M0 0'/>", n) + "</svg>";
    QTest::addRow("void elements") << Repeat("<br><img src=x><input><br/>", n);
    QTest::addRow("400 attributes") << "<div " + Repeat("a%1=1 ", 400) + ">x</div>";
    QTest::addRow("closed nesting") << Repeat("<div><span><b>x</b></span></div>", n);
}

void TestHtmlDocument::limitsLeaveOrdinaryMarkupAlone() {
    QFETCH(QByteArray, html);
    QByteArray bounded = html;
    const TMarkupCuts cuts = LimitMarkup(bounded, TMarkupLimits());
    QVERIFY(!cuts.any());
    QVERIFY(bounded == html);
}

void TestHtmlDocument::limitsBoundTheTree_data() {
    // Pages that nest without end, some in ways that hide the nesting from a plain count of
    // start and end tags. The parsed tree stays within the depth limit, give or take what the
    // parser adds by itself (html, body, table sections, reopened formatting elements).
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<int>("attributes"); // the most any element may keep
    const int n = 3000;
    QTest::addRow("nested span") << Repeat("<span>", n) << 0;
    QTest::addRow("nested div") << Repeat("<div>", n) << 0;
    QTest::addRow("self-closed div") << Repeat("<div/>", n) << 0;
    QTest::addRow("end tag stopped by a block") << Repeat("<span><div></span>", n) << 0;
    QTest::addRow("end tag hidden in a script")
        << Repeat("<div><script><!--<script></script></div>--></script>", n) << 0;
    QTest::addRow("self-closed after leaving SVG") << "<svg><p>" + Repeat("<x/>", n) << 0;
    // An SVG foreignObject holds HTML, and a block inside it cannot close a paragraph outside.
    QTest::addRow("block in an SVG foreignObject")
        << "<p>" + Repeat(Repeat("<span>", 100) + "<svg><foreignObject><div>", 30) << 0;
    QTest::addRow("nested tables") << Repeat("<table><tr><td>", n) << 0;
    // Without a doctype (quirks mode) a table does not close the paragraph it stands in.
    QTest::addRow("tables inside a quirks-mode paragraph")
        << "<p>" + Repeat("<x>", 398) + Repeat("<table><tr><td>", 200) << 0;
    QTest::addRow("reopened formatting")
        << "<p>" + Repeat("<b id=%1>", n) + "</p>" + Repeat("<p>x</p>", 50) << 0;
    QTest::addRow("formatting reopened in blocks") << Repeat("<p><i id=%1>", n) << 0;
    // 32 formatting elements rebuilt in each of 20,000 paragraphs: 640,000 elements from
    // 160 KB, had the parser been let.
    QTest::addRow("formatting reopened past the budget")
        << "<p>" + Repeat("<b id=%1>", 32) + "</p>" + Repeat("<p>x</p>", 20000) << 0;
    // End tags that the tree builder ignores: another element's end stops at a special element,
    // a list item's at a list, and a form's end takes the form alone off the stack.
    QTest::addRow("end tag stopped by a special element")
        << "<noscript><form>" + Repeat("<span>", 390) + "</noscript>" + Repeat("<span>", n) << 0;
    QTest::addRow("list item end stopped by a list")
        << "<li><ul>" + Repeat("<span>", 390) + "</li>" + Repeat("<span>", n) << 0;
    // In a table outside its cells, a form is made and closed at once: the paragraph stays open.
    QTest::addRow("form in a table closes no paragraph")
        << "<table><p>x" + Repeat("<span>", 390) + "<form>" + Repeat("<span>", n) << 0;
    // The parser holds the last form it made until a form end tag, even once the form is
    // closed otherwise; while it does, a form start tag is ignored and closes no paragraph.
    QTest::addRow("form in a form closes no paragraph")
        << "<form><p>x" + Repeat("<span>", 390) + "<form>" + Repeat("<span>", n) << 0;
    QTest::addRow("form held once a div end closed it")
        << "<div><form></div><p>x" + Repeat("<span>", 390) + "<form>" + Repeat("<span>", n) << 0;
    QTest::addRow("form held from a table closes no paragraph")
        << "<table><form></table><p>x" + Repeat("<span>", 390) + "<form>" + Repeat("<span>", n) << 0;
    QTest::addRow("form end leaves what stands above it")
        << "<form><div>" + Repeat("<span>", 390) + "</form>" + Repeat("<span>", n) << 0;
    // A "<" before each cut tag must stay text, not open a tag of what follows the cut.
    QTest::addRow("text '<' before cut tags") << Repeat("<div>", 400) + Repeat("<<div>span>", n) << 0;
    QTest::addRow("attributes") << "<div " + Repeat("a%1=\"1\" ", 20000) + "/>x" << 400;
    QTest::addRow("attributes of an end tag") << "<p>x</p " + Repeat("a%1 ", 20000) + ">" << 0;
}

void TestHtmlDocument::limitsBoundTheTree() {
    QFETCH(QByteArray, html);
    QFETCH(int, attributes);
    const TMarkupLimits limits;
    THtmlDocument doc;
    doc.write(QString::fromLatin1(html + "<p>end</p>"));
    QVERIFY(doc.cuts().any());
    QVERIFY2(MaxDepth(doc) <= limits.maxTreeDepth(), qPrintable(QString::number(MaxDepth(doc))));
    // The markup pass alone bounds it: parsing the pass's output as it is (no pass, no second
    // parse with a lower limit) stands within the limits too.
    QByteArray bounded = html + "<p>end</p>";
    LimitMarkup(bounded, limits);
    THtmlDocument once;
    once.write(QString::fromLatin1(bounded), TMarkupLimits::None());
    QVERIFY2(MaxDepth(once) <= limits.maxTreeDepth(), qPrintable(QString::number(MaxDepth(once))));
    // Elements stay in proportion to the page: the tags written plus what the parser may
    // reopen on its own (a budget of 100,000 plus one per four bytes).
    QVERIFY2(doc.all().size() <= size_t(100000 + html.size()), qPrintable(QString::number(doc.all().size())));
    // What stands within the limits is measured: the text after the cut-off markup is there.
    QVERIFY(doc.body()->innerText().endsWith(QStringLiteral("end")));
    // No element keeps more attributes than allowed.
    int most = 0;
    for (const THtmlElement* e : doc.all())
        for (int i = 0; i <= limits.maxAttributes && !e->getAttribute(QStringLiteral("a%1").arg(i)).isNull();
             ++i)
            most = std::max(most, i + 1);
    QCOMPARE(most, attributes);
}

void TestHtmlDocument::limitsCutWholeTags_data() {
    // What the limits take out, byte for byte: a tag past the depth with its end tag, the
    // attributes past the limit; what is left stays well-formed markup.
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("bounded");
    const QByteArray deep = Repeat("<div>", 400);
    QTest::addRow("tag past the depth with its end tag") << deep + "<div>x</div>y" << deep + "xy";
    QTest::addRow("its end tag with attributes past the limit")
        << deep + "<div>x</div " + Repeat("a%1 ", 401) + "><br>y" << deep + "x<br>y";
    QTest::addRow("text '<' before a tag past the depth") << deep + "<<div>x</div>y" << deep + "&lt;xy";
    QTest::addRow("attributes past the limit") << "<p " + Repeat("a%1 ", 402) + ">x"
                                               << "<p " + Repeat("a%1 ", 400) + ">x";
    QTest::addRow("self-closing slash kept") << "<br " + Repeat("a%1 ", 401) + "/>x"
                                             << "<br " + Repeat("a%1 ", 400) + "/>x";
}

void TestHtmlDocument::limitsCutWholeTags() {
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, bounded);
    QVERIFY(LimitMarkup(html, TMarkupLimits()).any());
    QCOMPARE(html, bounded);
}

void TestHtmlDocument::scriptTextDroppedMeasuresAlike_data() {
    // The page analysis parses pages without the text of their scripts and style sheets; what
    // it measures must not change, wherever the scripts stand and whatever they hold.
    QTest::addColumn<QString>("html");
    QTest::addRow("scripts and styles in head and body") << QStringLiteral(
        "<html><head><title>T</title><script>var a = '<h1>no</h1>';</script><style>p{}</style>"
        "<meta name=description content=d></head><body><h1>H<script>x()</script></h1>"
        "<p>a<style>b{}</style>b</p><script src=x></script></body></html>");
    QTest::addRow("end tag in a script string")
        << QStringLiteral("<script>document.write('</scr' + 'ipt>');</script><h2>after</h2>text");
    QTest::addRow("escaped script") << QStringLiteral(
        "<script><!--<script>if (a) document.write('</script>')</script>--></script><h3>h</h3>body");
    QTest::addRow("unclosed script") << QStringLiteral("<title>t</title><p>x</p><script>var a = 1; <p>not");
    QTest::addRow("script in a table")
        << QStringLiteral("<table><script>1</script><tr><td>cell<style>td{}</style></td></tr></table>");
    QTest::addRow("noscript kept") << QStringLiteral("<body><noscript><h1>No JS</h1></noscript>text</body>");
    QTest::addRow("SVG script is markup")
        << QStringLiteral("<svg><script>var x;</script><text>svg text</text></svg><h4>h</h4>");
}

void TestHtmlDocument::scriptTextDroppedMeasuresAlike() {
    QFETCH(QString, html);
    TSiteInfo analysed;
    ExtractPageFields(analysed, html);
    TSiteInfo whole;
    THtmlDocument doc;
    doc.write(html, TMarkupLimits::None());
    ExtractPageFields(whole, doc);
    QCOMPARE(analysed.sitetitle, whole.sitetitle);
    QCOMPARE(analysed.plaintext, whole.plaintext);
    QCOMPARE(analysed.sitemeta_descr, whole.sitemeta_descr);
    QCOMPARE(analysed.metainfo.size(), whole.metainfo.size());
    for (qsizetype i = 0; i < whole.metainfo.size(); ++i)
        QCOMPARE(analysed.metainfo[i].value, whole.metainfo[i].value);
}

void TestHtmlDocument::tagFlagsFollowTheParser() {
    // The markup pass's outline of the tree builder takes its categories from its own table;
    // they must be the parser's, tag by tag, or the outline's depth drifts from the tree's.
    const std::pair<TTagFlag, lxb_html_tag_category_t> categories[] = {
        {TTagFlag::Special, LXB_HTML_TAG_CATEGORY_SPECIAL},
        {TTagFlag::Formatting, LXB_HTML_TAG_CATEGORY_FORMATTING},
        {TTagFlag::ScopeEdge, LXB_HTML_TAG_CATEGORY_SCOPE},
        {TTagFlag::TableEdge, LXB_HTML_TAG_CATEGORY_SCOPE_TABLE}};
    QStringList differ;
    for (TTagId tag = LXB_TAG__BEGIN; tag < kTagCount; ++tag) {
        for (const auto& [flag, category] : categories) {
            const bool ours = HasAny(HtmlTag(tag).flags, flag);
            if (ours != lxb_html_tag_is_category(tag, LXB_NS_HTML, category))
                differ << QStringLiteral("%1 (flag %2: %3)")
                              .arg(QLatin1String(TagNameOf(tag)))
                              .arg(int(flag))
                              .arg(ours);
        }
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QStringLiteral(", "))));
}

void TestHtmlDocument::tagNamesRoundTrip() {
    for (TTagId tag = LXB_TAG__BEGIN; tag < kTagCount; ++tag) {
        const QByteArray name = TagNameOf(tag);
        QCOMPARE(TagIdOf(name.constData(), size_t(name.size())), tag);
        const QByteArray upper = name.toUpper();
        QCOMPARE(TagIdOf(upper.constData(), size_t(upper.size())), tag);
    }
    for (const char* unknown : {"my-widget", "tex", "divv", "", "menuitem"})
        QCOMPARE(TagIdOf(unknown, std::strlen(unknown)), kUnknownTag);
}

QTEST_GUILESS_MAIN(TestHtmlDocument)
#include "test_html_document.moc"
