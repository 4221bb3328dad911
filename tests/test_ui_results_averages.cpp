// The results view's averages grow with every flush instead of being computed again over the
// whole table; whatever arrives and however the tab changes, they must stay exactly what
// ComputeAverages (the export's computation) gives for the rows shown.

#include "control/RunController.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/TabFilter.h"
#include "support/ResultRows.h"
#include "ui/results/ResultsModel.h"

#include <QtTest>

namespace {

const QString kGoogle = QStringLiteral("Google");
const QString kYandex = QStringLiteral("Яндекс");

QString Describe(const TAverageLine& line) {
    QStringList values;
    for (const auto& v : line.values)
        values << (v ? QString::number(*v, 'g', 17) : QStringLiteral("-"));
    return line.engine + u':' + values.join(u',');
}

QString Describe(const TAverages& a) {
    QStringList lines;
    for (const TAverageLine& g : a.groups)
        lines << Describe(g);
    lines << Describe(a.overall);
    return lines.join(u" | ");
}

} // namespace

class TestResultsAverages : public QObject {
    Q_OBJECT
private slots:
    void flushedAveragesEqualTheFullComputation();
};

void TestResultsAverages::flushedAveragesEqualTheFullComputation() {
    TResultTableFixture fixture;
    TMemTable& table = fixture.table();
    table.Open();
    TResultsModel model(&table);

    // Rows of both engines and two phrases; some pages failed (left out of every average),
    // some counts are empty (left out of that column's average only).
    int n = 0;
    const auto append = [&](int count) {
        for (int i = 0; i < count; ++i, ++n) {
            const QVariant count1 = n % 7 == 0 ? QVariant() : QVariant(n * 3 % 101);
            const int respcode = n % 5 == 0 ? 404 : (n % 11 == 0 ? -1 : 200);
            table.AppendRecord(
                TResultRow()
                    .Set(TResultField::Num, n % 10 + 1)
                    .Set(TResultField::Engine, n % 3 ? kGoogle : kYandex)
                    .Set(TResultField::RespCode, respcode)
                    .Set(TResultField::Keyword, n % 2 ? QStringLiteral("слон") : QStringLiteral("кот"))
                    .Set(TResultField::Url, QStringLiteral("u%1").arg(n))
                    .Set(TResultField::Title, QStringLiteral("t"))
                    .Set(TResultField::TitleChars, count1)
                    .Set(TResultField::TitleWords, n % 13)
                    .Set(TResultField::Description, QStringLiteral("d"))
                    .Set(TResultField::DescriptionChars, n)
                    .Set(TResultField::DescriptionWords, n % 4)
                    .Set(TResultField::SiteTitle, QStringLiteral("s"))
                    .Set(TResultField::SiteTitleChars, n * n % 1000)
                    .Set(TResultField::SiteTitleWords, 1)
                    .Set(TResultField::MetaKeyword, QStringLiteral("k"))
                    .Set(TResultField::MetaKeywordChars, 0)
                    .Set(TResultField::MetaKeywordWords, QVariant())
                    .Set(TResultField::MetaDescr, QStringLiteral("m"))
                    .Set(TResultField::MetaDescrChars, n % 9)
                    .Set(TResultField::MetaDescrWords, 2)
                    .Set(TResultField::Content, QStringLiteral("text"))
                    .Set(TResultField::ContentChars, n * 37 % 4001)
                    .Set(TResultField::ContentWords, n % 17));
        }
    };
    // What the view shows after a flush, when it differs from the full computation.
    const auto mismatch = [&]() -> QString {
        model.Flush();
        const QString shown = Describe(model.Averages());
        const QString computed = Describe(ComputeAverages(table));
        return shown == computed ? QString() : shown + QStringLiteral(" != ") + computed;
    };
#define CHECK_AVERAGES(when)                                                                                 \
    QVERIFY2(mismatch().isEmpty(), qPrintable(QStringLiteral(when ": ") + mismatch()))

    CHECK_AVERAGES("empty");
    for (int step = 0; step < 5; ++step) {
        append(1 + step * 7);
        CHECK_AVERAGES("after a flush");
    }
    ApplyTabFilter(table, QStringLiteral("слон"));
    CHECK_AVERAGES("phrase tab");
    append(23);
    CHECK_AVERAGES("phrase tab, rows arriving");
    ApplyTabFilter(table, kAllTabCaption.toString());
    append(4);
    CHECK_AVERAGES("back on All");
    table.Close();
    CHECK_AVERAGES("closed");
    table.Open();
    append(3);
    CHECK_AVERAGES("reopened");
#undef CHECK_AVERAGES
}

QTEST_MAIN(TestResultsAverages)
#include "test_ui_results_averages.moc"
