// The report of the briefs as a client opens it: loaded from its file in the embedded browser
// (offscreen), it must ask for nothing beyond itself and show every phrase.

#include "browser/BrowserEnvironment.h"
#include "files/BriefReport.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "run/RunTables.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QtTest>

namespace {

// Every request the page makes, the page itself included.
class TRequestLog final : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        urls.append(info.requestUrl());
        info.block(info.requestUrl().scheme() != u"file");
    }
    QList<QUrl> urls;
};

QVariantList Row(int num, const QString& engine, const QString& keyword, const QString& url, int respCode,
                 int words) {
    QVariantList v(kResultFieldCount);
    for (int i = 0; i < kResultFieldCount; ++i)
        v[i] = kResultFields[size_t(i)].isText ? QVariant(QString()) : QVariant(0);
    v[FieldIndexOf(TResultField::Num)] = num;
    v[FieldIndexOf(TResultField::Engine)] = engine;
    v[FieldIndexOf(TResultField::Keyword)] = keyword;
    v[FieldIndexOf(TResultField::Url)] = url;
    v[FieldIndexOf(TResultField::RespCode)] = respCode;
    v[FieldIndexOf(TResultField::ContentWords)] = words;
    return v;
}

} // namespace

class TestBrowserReport : public QObject {
    Q_OBJECT
private slots:
    void reportLoadsAloneAndShowsEveryPhrase();
};

void TestBrowserReport::reportLoadsAloneAndShowsEveryPhrase() {
    TMemTable main(QStringLiteral("dxmdtMain"));
    TMemTable tags(QStringLiteral("dxmdtTag"));
    AddResultFields(main);
    AddTagFields(tags);
    main.Open();
    tags.Open();
    // Texts from pages that would fetch something if they were not escaped.
    const QString hostile =
        QStringLiteral("<img src=\"http://127.0.0.1:9/pixel.png\"><script src=//x.test/a.js>");
    const QStringList phrases = {QStringLiteral("купить слона"), QStringLiteral("buy elephant %1 <b>"),
                                 QStringLiteral("третья фраза")};
    for (const QString& phrase : phrases) {
        for (int i = 1; i <= 4; ++i) {
            main.AppendRecord(Row(i, QStringLiteral("Google"), phrase,
                                  QStringLiteral("https://g%1.test/%2F").arg(i), i == 4 ? 404 : 200,
                                  100 * i));
            main.AppendRecord(Row(i, QStringLiteral("Яндекс"), phrase,
                                  QStringLiteral("https://y%1.test/").arg(i) + hostile, 200, 150 * i));
        }
        tags.AppendRecord({QStringLiteral("H1"), QStringLiteral("x"), main.RecordCount()});
    }
    QHash<QString, TMyPage> mine;
    TMyPage page;
    page.url = QStringLiteral("https://me.test/") + hostile;
    page.values[11] = 250;
    mine.insert(phrases[0], page);
    TMyPage failed;
    failed.url = QStringLiteral("https://me.test/missing");
    failed.failed = true;
    failed.error = QStringLiteral("HTTP status 404");
    mine.insert(phrases[1], failed);

    const QString html = BuildReportHtml(main, tags, phrases, mine, {2}, TBriefSettings());
    QVERIFY(!html.contains(u"<script", Qt::CaseInsensitive));
    QVERIFY(!html.contains(u"<img", Qt::CaseInsensitive));
    QVERIFY(html.contains(u"<svg"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.html"));
    WriteReportHtml(html, path);

    QWebEngineProfile profile;
    TRequestLog log;
    profile.setUrlRequestInterceptor(&log);
    QWebEnginePage webPage(&profile);
    QSignalSpy loaded(&webPage, &QWebEnginePage::loadFinished);
    webPage.load(QUrl::fromLocalFile(path));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 60000);
    QVERIFY(loaded.first().first().toBool());

    QString text;
    bool answered = false;
    webPage.runJavaScript(QStringLiteral("document.body.innerText"), [&](const QVariant& v) {
        text = v.toString();
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
    for (const QString& phrase : phrases)
        QVERIFY2(text.contains(phrase), qPrintable(phrase));
    QVERIFY(text.contains(QStringLiteral("score")));
    QVERIFY(text.contains(QStringLiteral("failed: HTTP status 404")));
    // Nothing but the report itself was asked for.
    QCOMPARE(log.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
}

int main(int argc, char** argv) {
    PrepareBrowserEnvironment();
    QApplication app(argc, argv);
    TestBrowserReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_browser_report.moc"
