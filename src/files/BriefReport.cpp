#include "files/BriefReport.h"

#include "advice/BriefTables.h"
#include "advice/TermsTables.h"
#include "collect/Engines.h"
#include "platform/tables/MemTable.h"
#include "run/Averages.h"
#include "run/ResultFields.h"
#include "run/RunFeatures.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <algorithm>
#include <map>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(BriefReport)
};

// A heading of a table as the report's reader reads it.
QString Head(const char* source) {
    return QCoreApplication::translate("BriefReport", source);
}

QString Esc(const QString& text) {
    return text.toHtmlEscaped();
}

QString Figure(const TBriefFigures& f, double TBriefFigures::*member) {
    return f.enough ? FormatFigure(f.*member) : QString();
}

QString VerdictStyle(TVerdict verdict) {
    switch (verdict) {
    case TVerdict::Ok:
        return QStringLiteral("background:#c9ecd0");
    case TVerdict::Add:
        return QStringLiteral("background:#fbe3a6");
    case TVerdict::Cut:
        return QStringLiteral("background:#f6c1c5");
    case TVerdict::NoData:
        break;
    }
    return QString();
}

const QString kTable = QStringLiteral("border-collapse:collapse;margin:6px 0;font-size:13px");
const QString kCell = QStringLiteral("border:1px solid #bbb;padding:2px 6px");
const QString kNum = QStringLiteral("border:1px solid #bbb;padding:2px 6px;text-align:right");

QString BriefTable(const TBrief& brief) {
    const QString score = brief.score ? QString::number(*brief.score) : QStringLiteral("—");
    QString html = QStringLiteral("<h3 style=\"margin:12px 0 2px\">%1</h3>")
                       .arg(TText::tr("%1: brief on %2 pages, score %3")
                                .arg(Esc(EngineCaption(brief.engine)), QString::number(brief.pages), score));
    html += QStringLiteral("<table style=\"%1\"><tr>").arg(kTable);
    for (const char* head :
         {QT_TRANSLATE_NOOP("BriefReport", "measure"), QT_TRANSLATE_NOOP("BriefReport", "my page"),
          QT_TRANSLATE_NOOP("BriefReport", "min"), QT_TRANSLATE_NOOP("BriefReport", "Q1"),
          QT_TRANSLATE_NOOP("BriefReport", "median"), QT_TRANSLATE_NOOP("BriefReport", "Q3"),
          QT_TRANSLATE_NOOP("BriefReport", "max"), QT_TRANSLATE_NOOP("BriefReport", "mean"),
          QT_TRANSLATE_NOOP("BriefReport", "verdict")})
        html += QStringLiteral("<th style=\"%1;background:#eee\">%2</th>").arg(kCell, Esc(Head(head)));
    html += QStringLiteral("</tr>");
    for (const TBriefLine& line : brief.lines) {
        const TBriefFigures& f = line.figures;
        html +=
            QStringLiteral("<tr><td style=\"%1\">%2</td>").arg(kCell, Esc(BriefMeasureCaption(line.measure)));
        const QStringList figures = {line.mine ? FormatFigure(*line.mine) : QString(),
                                     Figure(f, &TBriefFigures::min),
                                     Figure(f, &TBriefFigures::q1),
                                     Figure(f, &TBriefFigures::median),
                                     Figure(f, &TBriefFigures::q3),
                                     Figure(f, &TBriefFigures::max),
                                     Figure(f, &TBriefFigures::mean)};
        for (const QString& figure : figures)
            html += QStringLiteral("<td style=\"%1\">%2</td>").arg(kNum, figure);
        html += QStringLiteral("<td style=\"%1;%2\">%3</td></tr>")
                    .arg(kCell, VerdictStyle(line.verdict), Esc(VerdictCaption(line.verdict)));
    }
    return html + QStringLiteral("</table>");
}

QString TermVerdictStyle(TTermVerdict verdict) {
    switch (verdict) {
    case TTermVerdict::Ok:
        return VerdictStyle(TVerdict::Ok);
    case TTermVerdict::Add:
        return VerdictStyle(TVerdict::Add);
    case TTermVerdict::Cut:
        return VerdictStyle(TVerdict::Cut);
    case TTermVerdict::None:
        break;
    }
    return QString();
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

// The terms of one phrase and engine, the pairs after the single terms.
QString TermsTable(const TTerms& terms) {
    QString html = QStringLiteral("<h3 style=\"margin:12px 0 2px\">%1</h3>")
                       .arg(TText::tr("%1: terms on %2 pages")
                                .arg(Esc(EngineCaption(terms.engine)), QString::number(terms.pages)));
    if (terms.rows.isEmpty())
        return html + QStringLiteral("<p>%1</p>").arg(Esc(TText::tr("No terms.")));
    html += QStringLiteral("<table style=\"%1\"><tr>").arg(kTable);
    for (const char* head :
         {QT_TRANSLATE_NOOP("BriefReport", "term"), QT_TRANSLATE_NOOP("BriefReport", "forms"),
          QT_TRANSLATE_NOOP("BriefReport", "pages"), QT_TRANSLATE_NOOP("BriefReport", "share"),
          QT_TRANSLATE_NOOP("BriefReport", "total"), QT_TRANSLATE_NOOP("BriefReport", "Q1"),
          QT_TRANSLATE_NOOP("BriefReport", "median"), QT_TRANSLATE_NOOP("BriefReport", "Q3"),
          QT_TRANSLATE_NOOP("BriefReport", "in titles"), QT_TRANSLATE_NOOP("BriefReport", "in headings"),
          QT_TRANSLATE_NOOP("BriefReport", "highlighted"), QT_TRANSLATE_NOOP("BriefReport", "my page"),
          QT_TRANSLATE_NOOP("BriefReport", "verdict")})
        html += QStringLiteral("<th style=\"%1;background:#eee\">%2</th>").arg(kCell, Esc(Head(head)));
    html += QStringLiteral("</tr>");
    const QString cell = QStringLiteral("<td style=\"") + kCell + QStringLiteral("\">");
    for (const TTermRow& row : terms.rows) {
        // Words from pages are joined, never passed through arg().
        html += QStringLiteral("<tr>") + cell + Esc(row.term) + QStringLiteral("</td>") + cell +
                Esc(row.forms.join(QStringLiteral(", "))) + QStringLiteral("</td>");
        const QStringList figures = {
            QString::number(row.pages),       FormatShare(row.share),
            QString::number(row.total),       FormatFigure(row.q1),
            FormatFigure(row.median),         FormatFigure(row.q3),
            QString::number(row.inTitles),    QString::number(row.inHeadings),
            QString::number(row.highlighted), row.my ? QString::number(*row.my) : QString()};
        for (const QString& figure : figures)
            html += QStringLiteral("<td style=\"%1\">%2</td>").arg(kNum, figure);
        html += QStringLiteral("<td style=\"%1;%2\">%3</td></tr>")
                    .arg(kCell, TermVerdictStyle(row.verdict), Esc(TermVerdictCaption(row.verdict)));
    }
    return html + QStringLiteral("</table>");
}

struct TTopRow {
    QString engine;
    int position = 0;
    QString url;
    qint32 respCode = 0;
    bool leftOut = false;
    int words = 0;
    int titleWords = 0;
    int phrase = 0;
    int forms = 0;
};

// Words of the visible text by position, one bar per engine side by side, and a dashed line at
// my page's value.
QString Chart(const QList<TTopRow>& rows, const QStringList& engines, std::optional<double> mine) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 220;
    constexpr int kLeft = 50;
    constexpr int kBottom = 24;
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
    const double plot = kHeight - kBottom - 10;
    static const QStringList colors = {QStringLiteral("#d93025"), QStringLiteral("#1a73e8")};
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                 "style=\"background:#fafafa;border:1px solid #ddd\">")
                      .arg(kWidth)
                      .arg(kHeight);
    svg += QStringLiteral("<text x=\"4\" y=\"14\" font-size=\"11\">%1</text>"
                          "<text x=\"4\" y=\"%2\" font-size=\"11\">%3</text>")
               .arg(Esc(BriefMeasureCaption(BriefMeasureOf(QStringLiteral("plaintext_words")))))
               .arg(kHeight - kBottom)
               .arg(0);
    svg += QStringLiteral("<text x=\"4\" y=\"28\" font-size=\"11\">%1</text>").arg(FormatFigure(top));
    const double barWidth = slot / std::max<qsizetype>(1, engines.size()) * 0.8;
    for (const TTopRow& r : rows) {
        if (IsFailedResponse(r.respCode))
            continue;
        const qsizetype e = engines.indexOf(r.engine);
        const double h = plot * r.words / top;
        const double x = kLeft + (r.position - 1) * slot + slot * 0.1 + double(e) * barWidth;
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"%6/>")
                   .arg(x, 0, 'f', 1)
                   .arg(10 + plot - h, 0, 'f', 1)
                   .arg(barWidth, 0, 'f', 1)
                   .arg(h, 0, 'f', 1)
                   .arg(colors.value(e % 2))
                   .arg(r.leftOut ? QStringLiteral(" fill-opacity=\"0.3\"") : QString());
    }
    for (int p = 1; p <= positions; ++p)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"10\" text-anchor=\"middle\">%3</text>")
                   .arg(kLeft + (p - 0.5) * slot, 0, 'f', 1)
                   .arg(kHeight - 8)
                   .arg(p);
    if (mine) {
        const double y = 10 + plot - plot * *mine / top;
        svg += QStringLiteral(
                   "<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" stroke=\"#188038\" stroke-width=\"2\" "
                   "stroke-dasharray=\"6 4\"/><text x=\"%4\" y=\"%5\" font-size=\"11\" "
                   "fill=\"#188038\">%6</text>")
                   .arg(kLeft)
                   .arg(kWidth - 10)
                   .arg(y, 0, 'f', 1)
                   .arg(kWidth - 70)
                   .arg(y - 3, 0, 'f', 1)
                   .arg(Esc(TText::tr("my page")));
    }
    int legendX = kLeft + 120;
    for (qsizetype e = 0; e < engines.size(); ++e) {
        svg += QStringLiteral(
                   "<rect x=\"%1\" y=\"4\" width=\"10\" height=\"10\" fill=\"%2\"/><text x=\"%3\" y=\"13\" "
                   "font-size=\"11\">%4</text>")
                   .arg(legendX)
                   .arg(colors.value(e % 2))
                   .arg(legendX + 14)
                   .arg(Esc(EngineCaption(engines[e])));
        legendX += 100;
    }
    return svg + QStringLiteral("</svg>");
}

QString TopList(const QList<TTopRow>& rows) {
    QString html = QStringLiteral("<table style=\"%1\"><tr>").arg(kTable);
    for (const char* head :
         {QT_TRANSLATE_NOOP("BriefReport", "engine"), "#", QT_TRANSLATE_NOOP("BriefReport", "URL"),
          QT_TRANSLATE_NOOP("BriefReport", "status"), QT_TRANSLATE_NOOP("BriefReport", "title words"),
          QT_TRANSLATE_NOOP("BriefReport", "text words"), QT_TRANSLATE_NOOP("BriefReport", "phrase in text"),
          QT_TRANSLATE_NOOP("BriefReport", "word forms in text")})
        html += QStringLiteral("<th style=\"%1;background:#eee\">%2</th>").arg(kCell, Esc(Head(head)));
    html += QStringLiteral("</tr>");
    for (const TTopRow& r : rows) {
        const QString style = r.leftOut ? QStringLiteral(";color:#999") : QString();
        const bool failed = IsFailedResponse(r.respCode);
        // Page texts are joined, never passed through arg(), so a "%1" in a URL stays as it is.
        const QString cell = QStringLiteral("<td style=\"") + kCell + style + QStringLiteral("\">");
        const QString num = QStringLiteral("<td style=\"") + kNum + style + QStringLiteral("\">");
        html += QStringLiteral("<tr>") + cell + Esc(EngineCaption(r.engine)) + QStringLiteral("</td>") + num +
                QString::number(r.position) + QStringLiteral("</td><td style=\"") + kCell + style +
                QStringLiteral(";word-break:break-all\">") + Esc(r.url) +
                QStringLiteral("</td><td style=\"") + kNum + style +
                (failed ? QStringLiteral(";background:#fe9a9a") : QString()) + QStringLiteral("\">") +
                QString::number(r.respCode) + QStringLiteral("</td>");
        for (const int v : {r.titleWords, r.words, r.phrase, r.forms})
            html += QStringLiteral("<td style=\"%1%2\">%3</td>")
                        .arg(kNum, style, failed ? QString() : QString::number(v));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

} // namespace

QString BuildReportHtml(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                        const QHash<QString, TMyPage>& myPages, const QSet<qint32>& leftOut,
                        const TBriefSettings& settings, const TTermsSettings& termsSettings,
                        const TRunTermCounts* termCounts, const QList<TSerpFeature>* features) {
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
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
                       "'unsafe-inline'; "
                       "img-src data:\"><title>%1</title></head>"
                       "<body style=\"font-family:sans-serif;color:#202124;background:#fff;margin:16px\">"
                       "<h1 style=\"font-size:20px\">%1</h1>")
            .arg(Esc(TText::tr("Brief report")));
    html +=
        QStringLiteral("<p style=\"font-size:12px;color:#555\">%1</p>")
            .arg(Esc(TText::tr("Competitor set: positions 1 to %1%2; failed pages and rows left out do not "
                               "count. Verdicts: below Q1 add (the median is the target), above Q3 cut, "
                               "otherwise ok.")
                         .arg(settings.depth)
                         .arg(settings.excludeDomains.isEmpty()
                                  ? QString()
                                  : TText::tr(", without %1")
                                        .arg(settings.excludeDomains.join(QStringLiteral(", "))))));
    QStringList order;
    for (const TBrief& brief : briefs) {
        if (!order.contains(brief.keyword))
            order.append(brief.keyword);
    }
    for (const QString& phrase : phrases) {
        if (!order.contains(phrase))
            order.append(phrase);
    }
    for (const QString& phrase : order) {
        html += QStringLiteral("<section style=\"margin:18px 0;border-top:2px solid #888\">"
                               "<h2 style=\"font-size:18px\">%1</h2>")
                    .arg(Esc(phrase));
        const auto mine = myPages.constFind(phrase);
        if (mine != myPages.constEnd()) {
            html +=
                QStringLiteral("<p style=\"%1\">%2</p>")
                    .arg(mine->failed ? QStringLiteral("color:#c5221f") : QString(),
                         Esc(mine->failed ? TText::tr("My page: %1 — failed: %2").arg(mine->url, mine->error)
                                          : TText::tr("My page: %1").arg(mine->url)));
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
        html += QStringLiteral("<h3 style=\"margin:12px 0 2px\">%1</h3>")
                    .arg(Esc(TText::tr("Visible text words by position")));
        html += Chart(top, engines, myWords);
        html += QStringLiteral("<h3 style=\"margin:12px 0 2px\">%1</h3>").arg(Esc(TText::tr("Top"))) +
                TopList(top) + QStringLiteral("</section>");
    }
    return html + QStringLiteral("</body></html>\n");
}

void WriteReportHtml(const QString& html, const QString& fileName) {
    const auto fail = [&fileName](const QString& reason) {
        return EReportError(TText::tr("Cannot write the report \"%1\": %2").arg(fileName, reason));
    };
    if (fileName.isEmpty() || fileName.endsWith(u'/'))
        throw fail(TText::tr("no file name"));
    const QByteArray bytes = html.toUtf8();
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        throw fail(file.errorString());
    if (!file.commit())
        throw fail(file.errorString());
}
