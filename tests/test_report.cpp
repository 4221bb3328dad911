// The HTML report for a client: its heading names the run and its date, a failed page says
// "failed" and why (never -1), the terms are cut to what a client reads so that a report of 100
// phrases stays under 1 MB, and the chart's legend stands clear of its bars.
#include "files/BriefReport.h"
#include "pages/SiteInfo.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "run/RunTables.h"
#include "support/ResultRows.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The result and tag tables of a run, built as the run controller builds them.
struct TTables {
    TTables() {
        AddResultFields(main);
        AddTagFields(tags);
        main.Open();
        tags.Open();
    }
    // A row with the counts of a real page (a title of some 60 characters, a text of thousands).
    qint32 Add(const QString& phrase, const QString& engine, int num, int code,
               const QString& text = QString(), int words = 100) {
        return main.AppendRecord(
            TResultRow()
                .Set(TResultField::TitleChars, 48 + num * 3)
                .Set(TResultField::TitleWords, 6 + num % 4)
                .Set(TResultField::DescriptionChars, 140 + num * 7)
                .Set(TResultField::DescriptionWords, 20 + num)
                .Set(TResultField::SiteTitleChars, 52 + num * 5)
                .Set(TResultField::SiteTitleWords, 7 + num % 5)
                .Set(TResultField::MetaKeywordChars, 70 + num * 11)
                .Set(TResultField::MetaKeywordWords, 9 + num)
                .Set(TResultField::MetaDescrChars, 150 + num * 13)
                .Set(TResultField::MetaDescrWords, 22 + num * 2)
                .Set(TResultField::ContentChars, 8000 + num * 1377)
                .Set(TResultField::ContentPhrase, num % 3)
                .Set(TResultField::ContentForms, 4 + num)
                .Set(TResultField::Num, num)
                .Set(TResultField::Engine, engine)
                .Set(TResultField::Keyword, phrase)
                .Set(TResultField::Url, QStringLiteral("https://www.%1-shop.example/catalog/section/item-%2/")
                                            .arg(engine.toLower())
                                            .arg(num))
                .Set(TResultField::RespCode, code)
                .Set(TResultField::Content, text)
                .Set(TResultField::ContentWords, words));
    }
    TMemTable main{QStringLiteral("dxmdtMain")};
    TMemTable tags{QStringLiteral("dxmdtTag")};
};

// Made-up words that no stemmer shortens and no stop list holds.
QString Word(int i) {
    static const QString letters = QStringLiteral("bcdfghjklmnpqrstvz");
    return QStringLiteral("zo") + letters[i % 18] + u'a' + letters[(i / 18) % 18] + QStringLiteral("ak");
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void headingNamesTheRun_data();
    void headingNamesTheRun();
    void failedPageSaysWhy();
    void hundredPhrasesStayUnderAMegabyte();
    void legendStandsAboveTheBars();
};

void TestReport::headingNamesTheRun_data() {
    QTest::addColumn<qint64>("runId"); // 0: none
    QTest::addColumn<QDateTime>("started");
    QTest::addColumn<QString>("title");
    const QDateTime when(QDate(2026, 12, 13), QTime(11, 0));
    QTest::addRow("a kept run") << qint64(12) << when
                                << QStringLiteral("Brief report: run 12 of 2026-12-13 11:00");
    QTest::addRow("a run kept nowhere")
        << qint64(0) << when << QStringLiteral("Brief report of 2026-12-13 11:00");
    QTest::addRow("nothing known") << qint64(0) << QDateTime() << QStringLiteral("Brief report");
}

void TestReport::headingNamesTheRun() {
    QFETCH(qint64, runId);
    QFETCH(QDateTime, started);
    QFETCH(QString, title);
    TTables t;
    t.Add(QStringLiteral("a"), QStringLiteral("Google"), 1, 200);
    const TReportHeading heading{runId ? std::optional<qint64>(runId) : std::nullopt, started};
    QCOMPARE(ReportTitle(heading), title);
    const QString html = BuildReportHtml(t.main, t.tags, {QStringLiteral("a")}, {}, {}, TBriefSettings(), {},
                                         nullptr, nullptr, heading);
    QVERIFY(html.contains(QStringLiteral(">") + title + QStringLiteral("</h1>")));
    QVERIFY(html.contains(QStringLiteral("<title>") + title + QStringLiteral("</title>")));
}

// The status cell of a failed page: "failed" and the reason of its "failed" tag, the code before
// it when one came; never the -1 that stands for no answer.
void TestReport::failedPageSaysWhy() {
    TTables t;
    const QString reason = QStringLiteral("Read timed out: nothing came for 10 s ([General] ReadTimeout)");
    const qint32 silent = t.Add(QStringLiteral("a"), QStringLiteral("Google"), 1, -1);
    t.tags.AppendRecord({kFailureTagName.toString(), reason, silent});
    t.Add(QStringLiteral("a"), QStringLiteral("Google"), 2, 404);
    t.Add(QStringLiteral("a"), QStringLiteral("Google"), 3, 200);
    const QString html = BuildReportHtml(t.main, t.tags, {QStringLiteral("a")}, {}, {}, TBriefSettings());
    QVERIFY(html.contains(QStringLiteral("failed: ") + reason.toHtmlEscaped()));
    QVERIFY(html.contains(QStringLiteral("<td class=f>404 failed<")));
    QVERIFY(html.contains(QStringLiteral("<td>200<")));
    QVERIFY(!html.contains(QStringLiteral(">-1<")));
}

// 100 phrases of two engines, ten pages each with some 300 words of a shared vocabulary: hundreds
// of terms per phrase and engine, of which the report shows the first kReportTermsShown (and
// kReportPairsShown pairs) and says how many there are.
void TestReport::hundredPhrasesStayUnderAMegabyte() {
    TTables t;
    QStringList phrases;
    for (int p = 0; p < 100; ++p) {
        const QString phrase = QStringLiteral("phrase %1").arg(p);
        phrases << phrase;
        for (const QString& engine : {QStringLiteral("Google"), QStringLiteral("Яндекс")}) {
            for (int n = 1; n <= 10; ++n) {
                QStringList words;
                for (int w = 0; w < 300; ++w)
                    words << Word((w * 7 + n * 13 + p) % 400);
                t.Add(phrase, engine, n, 200, words.join(u' '), 300);
            }
        }
    }
    const QString html = BuildReportHtml(t.main, t.tags, phrases, {}, {}, TBriefSettings());
    // PK_REPORT_SAMPLE names a file to keep the report in, to look at it.
    if (const QString sample = qEnvironmentVariable("PK_REPORT_SAMPLE"); !sample.isEmpty())
        WriteReportHtml(html, sample);
    const qsizetype bytes = html.toUtf8().size();
    QVERIFY2(bytes < 1'000'000, qPrintable(QString::number(bytes)));
    // Each engine's terms table says it shows a part, and shows no more than that part.
    const QRegularExpression said(QStringLiteral(", %1 of (\\d+) terms and %2 of \\d+ pairs shown")
                                      .arg(kReportTermsShown)
                                      .arg(kReportPairsShown));
    QCOMPARE(html.count(said), 200);
    QVERIFY(said.match(html).captured(1).toInt() > kReportTermsShown);
}

// The legend's swatches stand above the highest a bar can reach.
void TestReport::legendStandsAboveTheBars() {
    TTables t;
    for (int n = 1; n <= 10; ++n) {
        t.Add(QStringLiteral("a"), QStringLiteral("Google"), n, 200, QString(), 1000);
        t.Add(QStringLiteral("a"), QStringLiteral("Яндекс"), n, 200, QString(), 1000 - n);
    }
    const QString html = BuildReportHtml(t.main, t.tags, {QStringLiteral("a")}, {}, {}, TBriefSettings());
    int legendBottom = -1;
    for (const auto& m : QRegularExpression(QStringLiteral("<rect class=\"legend [gy]\" x=\"[\\d.]+\" "
                                                           "y=\"([\\d.]+)\" width=\"10\" height=\"10\""))
                             .globalMatch(html))
        legendBottom = qMax(legendBottom, int(m.captured(1).toDouble()) + 10);
    // The bars: "M x y h width v height h -width z" in each engine's path.
    double barTop = 1e9;
    int bars = 0;
    for (const auto& path :
         QRegularExpression(QStringLiteral("<path class=\"bars [^\"]*\" d=\"([^\"]*)\"")).globalMatch(html)) {
        for (const auto& m :
             QRegularExpression(QStringLiteral("M(\\d+) (\\d+)h")).globalMatch(path.captured(1))) {
            barTop = qMin(barTop, m.captured(2).toDouble());
            ++bars;
        }
    }
    QCOMPARE(bars, 20);
    QVERIFY(legendBottom > 0);
    QVERIFY2(legendBottom < barTop, qPrintable(QStringLiteral("%1 %2").arg(legendBottom).arg(barTop)));
}

QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
