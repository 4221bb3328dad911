#include "collect/UrlEncoding.h"

#include <QtTest>

// The encodings must match byte for byte what the engines and the semantic service expect.
class TestUrlEncoding : public QObject {
    Q_OBJECT
private slots:
    void encodeUrl_data();
    void encodeUrl();
    void formFields_data();
    void formFields();
    void queryComponent_data();
    void queryComponent();
};

void TestUrlEncoding::encodeUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    QTest::addRow("Cyrillic phrase and space in a query")
        << QStringLiteral("http://google.ru/search?q=купить слона&num=10")
        << QStringLiteral("http://google.ru/search?q=%D0%BA%D1%83%D0%BF%D0%B8%D1%82%D1%8C%20"
                          "%D1%81%D0%BB%D0%BE%D0%BD%D0%B0&num=10");
    QTest::addRow("plus encoded in path and document, kept in query")
        << QStringLiteral("http://h/a+b/c+d.html?x=a+b") << QStringLiteral("http://h/a%2Bb/c%2Bd.html?x=a+b");
    QTest::addRow("listed characters")
        << QStringLiteral("http://h/p?q=<a>\"{}|\\^[]`*")
        << QStringLiteral("http://h/p?q=%3Ca%3E%22%7B%7D%7C%5C%5E%5B%5D%60%2A");
    QTest::addRow("listed characters in the path")
        << QStringLiteral("http://h/a b/<c>.html") << QStringLiteral("http://h/a%20b/%3Cc%3E.html");
    QTest::addRow("existing escapes kept, a bare percent encoded")
        << QStringLiteral("http://h/a%20b?q=%D0%BA&r=100%&s=%zz")
        << QStringLiteral("http://h/a%20b?q=%D0%BA&r=100%25&s=%25zz");
    QTest::addRow("structure characters kept")
        << QStringLiteral("http://h/a/b?x=1&y=2?z/w=v") << QStringLiteral("http://h/a/b?x=1&y=2?z/w=v");
    QTest::addRow("number sign starts the fragment") << QStringLiteral("http://google.ru/search?q=c#&num=10")
                                                     << QStringLiteral("http://google.ru/search?q=c#&num=10");
    QTest::addRow("control characters")
        << QStringLiteral("http://h/?q=a\tb\x01") << QStringLiteral("http://h/?q=a%09b%01");
    QTest::addRow("host and port untouched")
        << QStringLiteral("http://пример.рф:8080/путь")
        << QStringLiteral("http://пример.рф:8080/%D0%BF%D1%83%D1%82%D1%8C");
    QTest::addRow("no path") << QStringLiteral("http://h?q=a b") << QStringLiteral("http://h?q=a%20b");
    QTest::addRow("four-byte character")
        << QStringLiteral("http://h/?q=\U0001F600") << QStringLiteral("http://h/?q=%F0%9F%98%80");
    QTest::addRow("unreserved punctuation kept") << QStringLiteral("http://h/~a/'b'!$(),;:@?q=~'!$(),;:@")
                                                 << QStringLiteral("http://h/~a/'b'!$(),;:@?q=~'!$(),;:@");
}

void TestUrlEncoding::encodeUrl() {
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(EncodeUrl(url), expected);
}

void TestUrlEncoding::formFields_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("semantic request")
        << QStringList{QStringLiteral("group_fold=1"),
                       QStringLiteral("api_crc=0123456789abcdef0123456789abcdef"),
                       QStringLiteral("query=Купить слона\r\na=b&c")}
        << QByteArray("group_fold=1&api_crc=0123456789abcdef0123456789abcdef&query="
                      "%D0%9A%D1%83%D0%BF%D0%B8%D1%82%D1%8C+%D1%81%D0%BB%D0%BE%D0%BD%D0%B0%0D%0Aa%3Db%26c");
    QTest::addRow("empty value keeps its equals sign")
        << QStringList{QStringLiteral("group_fold=1"), QStringLiteral("query=")}
        << QByteArray("group_fold=1&query=");
    QTest::addRow("kept and escaped ASCII")
        << QStringList{QStringLiteral("q=*-._~+/%#!")} << QByteArray("q=*-._%7E%2B%2F%25%23%21");
    QTest::addRow("split at the first equals sign")
        << QStringList{QStringLiteral("a b=c=d")} << QByteArray("a+b=c%3Dd");
    QTest::addRow("line without equals sign")
        << QStringList{QStringLiteral("flag"), QStringLiteral("x=1")} << QByteArray("flag&x=1");
    QTest::addRow("empty first line keeps the separator")
        << QStringList{QString(), QStringLiteral("x=1")} << QByteArray("&x=1");
}

void TestUrlEncoding::formFields() {
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, expected);
    QCOMPARE(EncodeFormFields(fields), expected);
}

void TestUrlEncoding::queryComponent_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("structure characters become data")
        << QStringLiteral("a b&c#d+e=f%g") << QStringLiteral("a%20b%26c%23d%2Be%3Df%25g");
    QTest::addRow("Cyrillic") << QStringLiteral("слон") << QStringLiteral("%D1%81%D0%BB%D0%BE%D0%BD");
    QTest::addRow("kept characters") << QStringLiteral("Az09*-._") << QStringLiteral("Az09*-._");
}

void TestUrlEncoding::queryComponent() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString encoded = EncodeQueryComponent(text);
    QCOMPARE(encoded, expected);
    // Through the URL encoding of the request, the escapes must stay as they are.
    QCOMPARE(EncodeUrl(QStringLiteral("http://h/s?q=") + encoded),
             QStringLiteral("http://h/s?q=") + QString(encoded).replace(u'*', QStringLiteral("%2A")));
}

QTEST_GUILESS_MAIN(TestUrlEncoding)
#include "test_url_encoding.moc"
