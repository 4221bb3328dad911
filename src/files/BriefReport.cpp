#include "files/BriefReport.h"

#include "advice/BriefTables.h"
#include "advice/TermsTables.h"
#include "collect/Engines.h"
#include "pages/SiteInfo.h"
#include "platform/files/SafeFile.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "run/RunFeatures.h"
#include "run/RunTables.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(BriefReport)
};

QString Esc(const QString& text) {
    return text.toHtmlEscaped();
}

QString Figure(const TBriefFigures& f, double TBriefFigures::*member) {
    return f.enough ? FormatFigure(f.*member) : QString();
}

// The report's one style sheet, in its head: the tables' cells carry at most a class, so that a
// report of a hundred phrases stays small. Figures stand right, the verdicts on their colours;
// b: a brief (figures from the second column), t: terms (from the third), p: a top list.
const QString kStyle = QStringLiteral(
    "body{font-family:sans-serif;color:#202124;background:#fff;margin:16px}h1{font-size:20px}"
    "h2{font-size:18px}h3{margin:12px 0 2px}section{margin:18px 0;border-top:2px solid #888}"
    ".note{font-size:12px;color:#555}table{border-collapse:collapse;margin:6px 0;font-size:13px}"
    "td,th{border:1px solid #bbb;padding:2px 6px}th{background:#eee}"
    ".b td+td,.t td+td+td,.p td{text-align:right}.b td:last-child,.t td:last-child,.p td+td{text-align:left}"
    ".p td+td{word-break:break-all}.p td+td+td{text-align:right;word-break:normal}"
    ".ok{background:#c9ecd0}.add{background:#fbe3a6}.cut{background:#f6c1c5}"
    ".p td.f{background:#fe9a9a;color:#000;text-align:left}.x td{color:#999}.mine{color:#c5221f}"
    "svg{background:#fafafa;border:1px solid #ddd}.g{fill:#d93025}.y{fill:#1a73e8}.lo{fill-opacity:.3}");

// A verdict's cell, on the verdict's colour (its class is the verdict's name, its text the
// caption in the language in force); "no data" is a dash (the report's note says so).
QString VerdictCell(const QString& verdict, const QString& caption) {
    const bool coloured = verdict == u"ok" || verdict == u"add" || verdict == u"cut";
    if (coloured)
        return QStringLiteral("<td class=") + verdict + u'>' + Esc(caption);
    return verdict.isEmpty() ? QStringLiteral("<td>") : QStringLiteral("<td>—");
}

// A table's header row, each heading as the report's reader reads it; end tags that HTML leaves
// optional are left out throughout.
QString HeadRow(std::initializer_list<const char*> heads) {
    QString html = QStringLiteral("<tr>");
    for (const char* head : heads)
        html += QStringLiteral("<th>") + Esc(QCoreApplication::translate("BriefReport", head));
    return html;
}

QString BriefTable(const TBrief& brief) {
    const QString score = brief.score ? QString::number(*brief.score) : QStringLiteral("—");
    QString html = QStringLiteral("<h3>%1</h3><table class=b>")
                       .arg(TText::tr("%1: brief on %2 pages, score %3")
                                .arg(Esc(EngineCaption(brief.engine)), QString::number(brief.pages), score));
    html += HeadRow({QT_TRANSLATE_NOOP("BriefReport", "measure"), QT_TRANSLATE_NOOP("BriefReport", "my page"),
                     QT_TRANSLATE_NOOP("BriefReport", "min"), QT_TRANSLATE_NOOP("BriefReport", "Q1"),
                     QT_TRANSLATE_NOOP("BriefReport", "median"), QT_TRANSLATE_NOOP("BriefReport", "Q3"),
                     QT_TRANSLATE_NOOP("BriefReport", "max"), QT_TRANSLATE_NOOP("BriefReport", "mean"),
                     QT_TRANSLATE_NOOP("BriefReport", "verdict")});
    for (const TBriefLine& line : brief.lines) {
        const TBriefFigures& f = line.figures;
        // A measure no page has a value for (page facts of a run stored before them, a results-only
        // run) would be a row of dashes, and a page fact that is zero on every page and mine (no
        // prices, no cart anywhere) a row of zeros with nothing to judge: leave them out, so that a
        // report of many phrases stays small.
        const bool noneMine = !line.mine || *line.mine == 0;
        if (noneMine && (f.n == 0 || (line.measure >= kBriefFactsFirst && f.max == 0)))
            continue;
        html += QStringLiteral("<tr><td>") + Esc(BriefMeasureCaption(line.measure));
        const QString figures[] = {line.mine ? FormatFigure(*line.mine) : QString(),
                                   Figure(f, &TBriefFigures::min),
                                   Figure(f, &TBriefFigures::q1),
                                   Figure(f, &TBriefFigures::median),
                                   Figure(f, &TBriefFigures::q3),
                                   Figure(f, &TBriefFigures::max),
                                   Figure(f, &TBriefFigures::mean)};
        for (const QString& figure : figures)
            html += QStringLiteral("<td>") + figure;
        html += VerdictCell(VerdictName(line.verdict), VerdictCaption(line.verdict));
    }
    return html + QStringLiteral("</table>");
}

// "Above the first result: ..." of one phrase and engine, from the run's features.
QString AboveFirstLine(const QList<TSerpFeature>& features, const QString& phrase, const QString& engine) {
    QList<TSerpFeature> own;
    for (const TSerpFeature& f : features)
        if (f.phrase == phrase && f.engine == engine)
            own.append(f);
    const QString above = AboveFirstResult(own);
    return QStringLiteral("<p style=\"margin:2px 0 6px\">%1</p>")
        .arg(
            Esc(TText::tr("Above the first result: %1").arg(above.isEmpty() ? TText::tr("nothing") : above)));
}

// The terms of one phrase and engine: the first kReportTermsShown single terms, then the first
// kReportPairsShown pairs, the heading saying how many of how many (the report's note says where
// the others are).
QString TermsTable(const TTerms& terms) {
    QList<const TTermRow*> shown;
    int words = 0;
    int pairs = 0;
    for (const TTermRow& row : terms.rows) {
        int& count = row.bigram ? pairs : words;
        if (++count <= (row.bigram ? kReportPairsShown : kReportTermsShown))
            shown.append(&row);
    }
    const QString engine = Esc(EngineCaption(terms.engine));
    const QString heading =
        words > kReportTermsShown || pairs > kReportPairsShown
            ? TText::tr("%1: terms on %2 pages, %3 of %4 terms and %5 of %6 pairs shown")
                  .arg(engine, QString::number(terms.pages), QString::number(qMin(words, kReportTermsShown)),
                       QString::number(words), QString::number(qMin(pairs, kReportPairsShown)),
                       QString::number(pairs))
            : TText::tr("%1: terms on %2 pages").arg(engine, QString::number(terms.pages));
    QString html = QStringLiteral("<h3>") + heading + QStringLiteral("</h3>");
    if (terms.rows.isEmpty())
        return html + QStringLiteral("<p>%1</p>").arg(Esc(TText::tr("No terms.")));
    html += QStringLiteral("<table class=t>");
    html += HeadRow(
        {QT_TRANSLATE_NOOP("BriefReport", "term"), QT_TRANSLATE_NOOP("BriefReport", "forms"),
         QT_TRANSLATE_NOOP("BriefReport", "pages"), QT_TRANSLATE_NOOP("BriefReport", "share"),
         QT_TRANSLATE_NOOP("BriefReport", "total"), QT_TRANSLATE_NOOP("BriefReport", "Q1"),
         QT_TRANSLATE_NOOP("BriefReport", "median"), QT_TRANSLATE_NOOP("BriefReport", "Q3"),
         QT_TRANSLATE_NOOP("BriefReport", "in titles"), QT_TRANSLATE_NOOP("BriefReport", "in headings"),
         QT_TRANSLATE_NOOP("BriefReport", "highlighted"), QT_TRANSLATE_NOOP("BriefReport", "my page"),
         QT_TRANSLATE_NOOP("BriefReport", "verdict")});
    for (const TTermRow* row : shown) {
        // Words from pages are joined, never passed through arg().
        // The forms only when the term takes more than the one it is shown by.
        html += QStringLiteral("<tr><td>") + Esc(row->term) + QStringLiteral("<td>") +
                (row->forms.size() > 1 ? Esc(row->forms.join(QStringLiteral(", "))) : QString());
        const QString figures[] = {
            QString::number(row->pages),       FormatShare(row->share),
            QString::number(row->total),       FormatFigure(row->q1),
            FormatFigure(row->median),         FormatFigure(row->q3),
            QString::number(row->inTitles),    QString::number(row->inHeadings),
            QString::number(row->highlighted), row->my ? QString::number(*row->my) : QString()};
        for (const QString& figure : figures)
            html += QStringLiteral("<td>") + figure;
        html += VerdictCell(TermVerdictName(row->verdict), TermVerdictCaption(row->verdict));
    }
    return html + QStringLiteral("</table>");
}

struct TTopRow {
    QString engine;
    int position = 0;
    QString url;
    qint32 respCode = 0;
    QString failure; // why a failed page failed
    bool leftOut = false;
    int words = 0;
    int titleWords = 0;
    int phrase = 0;
    int forms = 0;
};

// Words of the visible text by position, one bar per engine side by side, and a dashed line at
// my page's value. The legend and the axis's top value stand in a band of their own above the
// bars; coordinates are whole pixels.
QString Chart(const QList<TTopRow>& rows, const QStringList& engines, std::optional<double> mine) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 236;
    constexpr int kLeft = 50;
    constexpr int kBottom = 24;
    constexpr int kTop = 26;
    int positions = 0;
    double top = mine.value_or(0);
    for (const TTopRow& r : rows) {
        positions = std::max(positions, r.position);
        top = std::max(top, double(r.words));
    }
    if (positions == 0)
        return QString();
    if (top <= 0)
        top = 1;
    const double slot = double(kWidth - kLeft - 10) / positions;
    const double plot = kHeight - kBottom - kTop;
    const QString px = QStringLiteral("%1");
    const auto at = [&px](double value) { return px.arg(qRound(value)); };
    QString svg =
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" font-size=\"11\">")
            .arg(kWidth)
            .arg(kHeight);
    svg += QStringLiteral("<text x=\"4\" y=\"14\">") +
           Esc(BriefMeasureCaption(BriefMeasureOf(QStringLiteral("plaintext_words")))) +
           QStringLiteral("</text><text x=\"4\" y=\"%1\">0</text>"
                          "<text x=\"4\" y=\"%2\">%3</text>")
               .arg(kHeight - kBottom)
               .arg(kTop + 10)
               .arg(FormatFigure(top));
    // Each engine's bars as one path ("M x y h width v height h -width z" each), those left out of
    // the brief as another, paler one.
    const double barWidth = slot / std::max<qsizetype>(1, engines.size()) * 0.8;
    const int width = qMax(1, qRound(barWidth));
    QString bars[2][2];
    for (const TTopRow& r : rows) {
        if (IsFailedResponse(r.respCode))
            continue;
        const qsizetype e = engines.indexOf(r.engine);
        const int h = qRound(plot * r.words / top);
        const double x = kLeft + (r.position - 1) * slot + slot * 0.1 + double(e) * barWidth;
        if (h > 0)
            bars[e % 2][r.leftOut ? 1 : 0] += QStringLiteral("M%1 %2h%3v%4h-%3z")
                                                  .arg(qRound(x))
                                                  .arg(kTop + qRound(plot) - h)
                                                  .arg(width)
                                                  .arg(h);
    }
    for (int e = 0; e < 2; ++e) {
        for (int out = 0; out < 2; ++out) {
            if (!bars[e][out].isEmpty())
                svg += QStringLiteral("<path class=\"bars %1%2\" d=\"%3\"/>")
                           .arg(e == 0 ? QStringLiteral("g") : QStringLiteral("y"),
                                out ? QStringLiteral(" lo") : QString(), bars[e][out]);
        }
    }
    svg += QStringLiteral("<g text-anchor=\"middle\" transform=\"translate(0 %1)\">").arg(kHeight - 8);
    for (int p = 1; p <= positions; ++p)
        svg += QStringLiteral("<text x=\"%1\">%2</text>").arg(at(kLeft + (p - 0.5) * slot)).arg(p);
    svg += QStringLiteral("</g>");
    if (mine) {
        const double y = kTop + plot - plot * *mine / top;
        svg += QStringLiteral(
                   "<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" stroke=\"#188038\" stroke-width=\"2\" "
                   "stroke-dasharray=\"6 4\"/><text x=\"%4\" y=\"%5\" fill=\"#188038\">%6</text>")
                   .arg(kLeft)
                   .arg(kWidth - 10)
                   .arg(at(y))
                   .arg(kWidth - 70)
                   .arg(at(y - 3))
                   .arg(Esc(TText::tr("my page")));
    }
    int legendX = kLeft + 120;
    for (qsizetype e = 0; e < engines.size(); ++e) {
        svg += QStringLiteral("<rect class=\"legend %1\" x=\"%2\" y=\"6\" width=\"10\" height=\"10\"/><text "
                              "x=\"%3\" y=\"15\">")
                   .arg(e % 2 == 0 ? QStringLiteral("g") : QStringLiteral("y"))
                   .arg(legendX)
                   .arg(legendX + 14) +
               Esc(EngineCaption(engines[e])) + QStringLiteral("</text>");
        legendX += 100;
    }
    return svg + QStringLiteral("</svg>");
}

// A page's status as a client reads it: its code, or for a failed page "failed" and why (the
// code it sent, if any, before the reason), never the -1 that stands for no answer.
QString StatusText(const TTopRow& r) {
    if (!IsFailedResponse(r.respCode))
        return QString::number(r.respCode);
    // The reason comes from a page: filled in by one arg() of several values, which reads no
    // placeholder in what it fills in.
    const QString code = r.respCode > 0 ? QString::number(r.respCode) : QString();
    if (r.failure.isEmpty())
        return code.isEmpty() ? TText::tr("failed") : TText::tr("%1 failed").arg(code);
    return code.isEmpty() ? TText::tr("failed: %1").arg(Esc(r.failure))
                          : TText::tr("%1 failed: %2").arg(code, Esc(r.failure));
}

// The top list, each engine's rows under a row that names it.
QString TopList(const QList<TTopRow>& rows) {
    QString html = QStringLiteral("<table class=p>");
    html += HeadRow({"#", QT_TRANSLATE_NOOP("BriefReport", "URL"), QT_TRANSLATE_NOOP("BriefReport", "status"),
                     QT_TRANSLATE_NOOP("BriefReport", "title words"),
                     QT_TRANSLATE_NOOP("BriefReport", "text words"),
                     QT_TRANSLATE_NOOP("BriefReport", "phrase in text"),
                     QT_TRANSLATE_NOOP("BriefReport", "word forms in text")});
    QString engine;
    for (const TTopRow& r : rows) {
        const bool failed = IsFailedResponse(r.respCode);
        if (r.engine != engine || &r == &rows.front()) {
            engine = r.engine;
            html += QStringLiteral("<tr><th colspan=7>") + Esc(EngineCaption(engine));
        }
        // Page texts are joined, never passed through arg(), so a "%1" in a URL stays as it is.
        html += (r.leftOut ? QStringLiteral("<tr class=x><td>") : QStringLiteral("<tr><td>")) +
                QString::number(r.position) + QStringLiteral("<td>") + Esc(r.url) +
                (failed ? QStringLiteral("<td class=f>") : QStringLiteral("<td>")) + StatusText(r);
        for (const int v : {r.titleWords, r.words, r.phrase, r.forms})
            html += QStringLiteral("<td>") + (failed ? QString() : QString::number(v));
    }
    return html + QStringLiteral("</table>");
}

} // namespace

QString BuildReportHtml(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                        const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                        const TBriefSettings& settings, const TTermsSettings& termsSettings,
                        const TRunTermCounts* termCounts, const QList<TSerpFeature>* features,
                        const TReportHeading& heading, const QList<TQueryRow>* queryRows) {
    const QList<TBrief> briefs = RunBriefs(mainTable, tagTable, phrases, myPages, leftOut, settings);
    const QList<TTerms> terms =
        RunTerms(mainTable, tagTable, phrases, myPages, leftOut, settings, termsSettings, false, termCounts);
    // The top list of each phrase, engines in the briefs' order, then by position.
    QHash<QString, QList<TTopRow>> tops;
    if (mainTable.Active()) {
        const auto field = [](TResultField f) { return FieldIndexOf(f); };
        for (int row = 0; row < mainTable.RecordCount(); ++row) {
            TTopRow r;
            r.engine = mainTable.TextValue(row, field(TResultField::Engine));
            r.position = mainTable.IntValue(row, field(TResultField::Num));
            r.url = mainTable.TextValue(row, field(TResultField::Url));
            r.respCode = mainTable.IntValue(row, field(TResultField::RespCode));
            if (IsFailedResponse(r.respCode))
                r.failure = TagValueOf(tagTable, TMemTable::RecIdOf(row), kFailureTagName);
            r.leftOut = leftOut.contains(TMemTable::RecIdOf(row));
            r.words = mainTable.IntValue(row, field(TResultField::ContentWords));
            r.titleWords = mainTable.IntValue(row, field(TResultField::SiteTitleWords));
            r.phrase = mainTable.IntValue(row, field(TResultField::ContentPhrase));
            r.forms = mainTable.IntValue(row, field(TResultField::ContentForms));
            tops[mainTable.TextValue(row, field(TResultField::Keyword))].append(r);
        }
    }
    QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "style-src 'unsafe-inline'; img-src data:\"><title>") +
        Esc(ReportTitle(heading)) + QStringLiteral("</title><style>") + kStyle +
        QStringLiteral("</style></head><body><h1>") + Esc(ReportTitle(heading)) + QStringLiteral("</h1>");
    html += QStringLiteral("<p class=note>%1</p>")
                .arg(Esc(TText::tr(
                             "Competitor set: positions 1 to %1%2; failed pages and rows left out do not "
                             "count. Verdicts: below Q1 add (the median is the target), above Q3 cut, "
                             "otherwise ok; — where there is no page of one's own or too few pages to judge "
                             "by. Terms: the first %3 terms and %4 pairs of each engine; the terms' CSV file "
                             "and the workbook list them all.")
                             .arg(QString::number(settings.depth),
                                  settings.excludeDomains.isEmpty()
                                      ? QString()
                                      : TText::tr(", without %1")
                                            .arg(settings.excludeDomains.join(QStringLiteral(", "))),
                                  QString::number(kReportTermsShown), QString::number(kReportPairsShown))));
    QStringList order;
    for (const TBrief& brief : briefs) {
        if (!order.contains(brief.keyword))
            order.append(brief.keyword);
    }
    for (const QString& phrase : phrases) {
        if (!order.contains(phrase))
            order.append(phrase);
    }
    // What kind of query each phrase is, per engine and region, before its briefs.
    QHash<QString, QList<TQueryRow>> kinds;
    if (queryRows) {
        for (const TQueryRow& row : *queryRows)
            kinds[row.keyword].append(row);
    }
    for (const QString& phrase : order) {
        html += QStringLiteral("<section><h2>") + Esc(phrase) + QStringLiteral("</h2>");
        if (const auto rows = kinds.constFind(phrase); rows != kinds.constEnd()) {
            html += QStringLiteral("<p class=note>") + Esc(TText::tr("Kind of query:"));
            for (const TQueryRow& row : *rows)
                html += QStringLiteral("<br>") + Esc(EngineCaption(EngineGroupName(row.engine, row.region))) +
                        QStringLiteral(": ") + Esc(QuerySummary(row));
            html += QStringLiteral("</p>");
        }
        const auto mine = myPages.constFind(phrase);
        if (mine != myPages.constEnd()) {
            html += (mine->failed ? QStringLiteral("<p class=mine>") : QStringLiteral("<p>")) +
                    Esc(mine->failed ? TText::tr("My page: %1 — failed: %2").arg(mine->url, mine->error)
                                     : TText::tr("My page: %1").arg(mine->url)) +
                    QStringLiteral("</p>");
        }
        QList<TTopRow> top = tops.value(phrase);
        QStringList engines;
        for (const TBrief& brief : briefs) {
            if (brief.keyword == phrase) {
                engines.append(brief.engine);
                html += BriefTable(brief);
                if (features)
                    html += AboveFirstLine(*features, phrase, brief.engine);
            }
        }
        for (const TTerms& set : terms) {
            if (set.keyword == phrase)
                html += TermsTable(set);
        }
        if (top.isEmpty()) {
            html += QStringLiteral("<p>%1</p></section>").arg(Esc(TText::tr("No results.")));
            continue;
        }
        std::stable_sort(top.begin(), top.end(), [&engines](const TTopRow& a, const TTopRow& b) {
            const qsizetype ea = engines.indexOf(a.engine);
            const qsizetype eb = engines.indexOf(b.engine);
            return ea != eb ? ea < eb : a.position < b.position;
        });
        std::optional<double> myWords;
        if (mine != myPages.constEnd() && !mine->failed)
            myWords = mine->values[11];
        html += QStringLiteral("<h3>%1</h3>").arg(Esc(TText::tr("Visible text words by position")));
        html += Chart(top, engines, myWords);
        html += QStringLiteral("<h3>%1</h3>").arg(Esc(TText::tr("Top"))) + TopList(top) +
                QStringLiteral("</section>");
    }
    return html + QStringLiteral("</body></html>\n");
}

QString ReportTitle(const TReportHeading& heading) {
    const QString date =
        heading.started.isValid() ? heading.started.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    if (heading.runId && !date.isEmpty())
        return TText::tr("Brief report: run %1 of %2").arg(*heading.runId).arg(date);
    if (heading.runId)
        return TText::tr("Brief report: run %1").arg(*heading.runId);
    if (!date.isEmpty())
        return TText::tr("Brief report of %1").arg(date);
    return TText::tr("Brief report");
}

void WriteReportHtml(const QString& html, const QString& fileName) {
    const auto fail = [&fileName](const QString& reason) {
        return EReportError(TText::tr("Cannot write the report \"%1\": %2").arg(fileName, reason));
    };
    if (fileName.isEmpty() || fileName.endsWith(u'/'))
        throw fail(TText::tr("no file name"));
    // As every file the program writes: whole or not at all, with the system's reason.
    if (const QString reason = WriteFileSafely(fileName, html.toUtf8()); !reason.isEmpty())
        throw fail(reason);
}
