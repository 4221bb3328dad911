#include "semantic/SemanticReply.h"

#include "semantic/SemanticForm.h"

#include <QStringBuilder>

#include <algorithm>

namespace {

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString Number(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString Percent(double value) {
    return Number(value, 2) + u'%';
}

// Cells are written without blanks around them: an HTML parser would turn a line break
// inside a cell into part of its text.
void AppendRow(QString& html, const QStringList& cells, const char16_t* cellTag = u"td") {
    html += u"<tr>";
    for (const QString& cell : cells)
        html += u'<' % QStringView(cellTag) % u'>' % cell % u"</" % QStringView(cellTag) % u'>';
    html += u"</tr>\n";
}

void OpenTable(QString& html, const QString& title, const char16_t* id, const QStringList& header) {
    html += u"<h2>" % Escaped(title) % u"</h2>\n<table id=\"" % QStringView(id) % u"\">\n<thead>";
    AppendRow(html, header, u"th");
    html += u"</thead>\n<tbody>\n";
}

void CloseTable(QString& html) {
    html += u"</tbody>\n</table>\n";
}

// A caption or hint of the general measures. They are Russian, as the service has always
// answered; the window shows them in the language in force (ContentAnalysisWindow).
QString Caption(const char* text) {
    return QString::fromUtf8(text);
}

// A measure's caption with its hint in parentheses (the client reads the hint from there,
// so neither may hold a parenthesis of its own), and its value.
void AppendMeasure(QString& html, const QString& caption, const QString& hint, const QString& valueHtml) {
    AppendRow(html, {Escaped(caption) % u" (" % Escaped(hint) % u')', valueHtml});
}

// The general measure that says which tables show only their first rows: one line per cut
// table, "title: shown из total". Empty when none was cut.
QStringList CutTables(const TSemanticAnalysis& a, qsizetype maxRows) {
    QStringList lines;
    const auto note = [&](const QString& title, qsizetype total) {
        if (total > maxRows)
            lines.append(QStringLiteral("%1: %2 из %3").arg(title).arg(maxRows).arg(total));
    };
    note(QStringLiteral("Без стоп-слов"), qsizetype(a.significant.size()));
    note(QStringLiteral("Со стоп-словами"), qsizetype(a.all.size()));
    note(QStringLiteral("Части речи"), qsizetype(a.speech.size()));
    note(QStringLiteral("Словарь"), a.dictionary.size());
    return lines;
}

void AppendGeneral(QString& html, const TSemanticAnalysis& a, qsizetype maxRows) {
    OpenTable(html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Общий анализ")), u"obshiy_analiz",
              {Caption(QT_TRANSLATE_NOOP("SemanticReply", "Показатель")),
               Caption(QT_TRANSLATE_NOOP("SemanticReply", "Значение"))});
    AppendMeasure(html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Символов с пробелами")),
                  Caption(QT_TRANSLATE_NOOP("SemanticReply", "все знаки текста, кроме переводов строк")),
                  QString::number(a.charsWithSpaces));
    AppendMeasure(html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Символов без пробелов")),
                  Caption(QT_TRANSLATE_NOOP("SemanticReply",
                                            "все знаки текста, кроме пробелов, табуляций и переводов строк")),
                  QString::number(a.charsWithoutSpaces));
    AppendMeasure(
        html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Слов")),
        Caption(QT_TRANSLATE_NOOP("SemanticReply",
                                  "последовательности букв, в которых допускаются цифры, а между буквами — "
                                  "дефисы и апострофы")),
        QString::number(a.words));
    AppendMeasure(html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Уникальных слов")),
                  Caption(QT_TRANSLATE_NOOP("SemanticReply",
                                            "разные слова; все формы одного слова считаются одним словом")),
                  QString::number(a.uniqueWords));
    AppendMeasure(html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Значимых слов")),
                  Caption(QT_TRANSLATE_NOOP("SemanticReply", "слова, не являющиеся стоп-словами")),
                  QString::number(a.significantWords));
    AppendMeasure(
        html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Стоп-слов")),
        Caption(QT_TRANSLATE_NOOP("SemanticReply",
                                  "предлоги, союзы, частицы, местоимения, вспомогательные глаголы и другие "
                                  "служебные слова")),
        QString::number(a.stopWords));
    AppendMeasure(html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Вода")),
                  Caption(QT_TRANSLATE_NOOP("SemanticReply", "доля стоп-слов среди всех слов текста, %")),
                  Percent(a.water));
    AppendMeasure(
        html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Классическая тошнота")),
        Caption(QT_TRANSLATE_NOOP("SemanticReply",
                                  "квадратный корень из числа употреблений самого частого значимого слова")),
        Number(a.classicNausea, 2));
    AppendMeasure(
        html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Академическая тошнота")),
        Caption(QT_TRANSLATE_NOOP("SemanticReply",
                                  "доля употреблений слов семантического ядра среди всех слов текста, %")),
        Percent(a.academicNausea));
    QStringList core;
    for (const QString& word : a.core)
        core.append(Escaped(word));
    AppendMeasure(
        html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Семантическое ядро")),
        Caption(QT_TRANSLATE_NOOP("SemanticReply",
                                  "до %1 самых частых значимых слов, употреблённых не менее %2 раз"))
            .arg(kSemanticCoreSize)
            .arg(kSemanticCoreMinUses),
        core.join(u"<br>"));
    const QStringList cut = CutTables(a, maxRows);
    if (!cut.isEmpty())
        AppendMeasure(
            html, Caption(QT_TRANSLATE_NOOP("SemanticReply", "Показаны не все строки")),
            Caption(QT_TRANSLATE_NOOP("SemanticReply",
                                      "таблицы показывают не больше %1 строк, словарь — не больше %1 "
                                      "слов; все показатели посчитаны по всему тексту"))
                .arg(maxRows),
            cut.join(u"<br>"));
    CloseTable(html);
}

void AppendWords(QString& html, const QString& title, const char16_t* id,
                 const std::vector<TSemanticWordRow>& rows, const TSemanticAnalysis& a, qsizetype maxRows) {
    OpenTable(html, title, id,
              {QStringLiteral("#"), QStringLiteral("Слово"), QStringLiteral("Кол-во"),
               QStringLiteral("Рел-ть"), QStringLiteral("% в ядре"), QStringLiteral("% в тексте")});
    int num = 0;
    for (const TSemanticWordRow& row : rows) {
        if (num >= maxRows)
            break;
        // A stop word has no share among the significant words.
        const QString core = row.stop || a.significantWords == 0
                                 ? QStringLiteral("-")
                                 : Number(100.0 * row.uses / a.significantWords, 2);
        AppendRow(html, {QString::number(++num), Escaped(row.word), QString::number(row.uses),
                         Number(row.relevance, 3), core, Number(100.0 * row.uses / a.words, 2)});
    }
    CloseTable(html);
}

void AppendSpeech(QString& html, const TSemanticAnalysis& a, qsizetype maxRows) {
    OpenTable(html, QStringLiteral("Части речи"), u"chasti_rechi",
              {QStringLiteral("Часть речи"), QStringLiteral("Кол-во"), QStringLiteral("%")});
    for (const auto& [group, count] : a.speech) {
        if (maxRows-- <= 0)
            break;
        AppendRow(html, {PosGroupName(group), QString::number(count), Number(100.0 * count / a.words, 2)});
    }
    CloseTable(html);
}

void AppendDictionary(QString& html, const TSemanticAnalysis& a, qsizetype maxRows) {
    OpenTable(html, QStringLiteral("Словарь"), u"slovar", {QStringLiteral("Слова текста без стоп-слов")});
    QString cell;
    for (const QString& word : a.dictionary.first(std::min(maxRows, a.dictionary.size()))) {
        if (!cell.isEmpty())
            cell += u"<br>";
        cell += Escaped(word);
    }
    AppendRow(html, {cell});
    CloseTable(html);
}

// Comparing digests in constant time tells a prober nothing about how much was right.
bool SameDigest(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    char16_t diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a.at(i).unicode() ^ b.at(i).unicode();
    return diff == 0;
}

TSemanticResponse PlainResponse(int status, const char* text) {
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), QByteArray(text)};
}

} // namespace

QString BuildSemanticReply(const TSemanticAnalysis& a, int maxRowsOfTable) {
    const qsizetype maxRows = std::max(0, maxRowsOfTable);
    const auto shown = [maxRows](size_t rows) { return std::min(maxRows, qsizetype(rows)); };
    QString html;
    html.reserve(256 + 160 * (shown(a.all.size()) + shown(a.significant.size())) +
                 16 * shown(size_t(a.dictionary.size())));
    html += u"<!DOCTYPE html>\n<html lang=\"ru\">\n<head><meta charset=\"utf-8\">"
            u"<title>Семантический анализ текста</title></head>\n<body>\n";
    AppendGeneral(html, a, maxRows);
    AppendWords(html, QStringLiteral("Без стоп-слов"), u"no_stop_slova", a.significant, a, maxRows);
    AppendWords(html, QStringLiteral("Со стоп-словами"), u"so_stop_slovami", a.all, a, maxRows);
    AppendSpeech(html, a, maxRows);
    AppendDictionary(html, a, maxRows);
    html += u"</body>\n</html>\n";
    return html;
}

TSemanticResponse AnswerSemanticRequest(const QByteArray& formBody, const TCrcPieces& pieces,
                                        const QDate& today) {
    const std::optional<QHash<QString, QString>> form = DecodeFormBody(formBody);
    if (!form)
        return {400, QByteArrayLiteral("text/plain; charset=utf-8"),
                QStringLiteral("Bad request: the form has more than %1 fields\n")
                    .arg(kSemanticMaxFormFields)
                    .toUtf8()};
    const QHash<QString, QString>& fields = *form;
    const QString crc = fields.value(QStringLiteral("api_crc"));
    // Every day is compared, so that the time taken tells nothing about which one was close.
    bool known = false;
    for (int day = -1; day <= 1; ++day)
        known |= SameDigest(crc, SemanticApiCrc(pieces, today.addDays(day)));
    if (!known)
        return PlainResponse(403, "Forbidden: api_crc does not match\n");
    const auto query = fields.constFind(QStringLiteral("query"));
    if (query == fields.constEnd())
        return PlainResponse(400, "Bad request: the form has no query field\n");
    const bool groupForms = fields.value(QStringLiteral("group_fold")) != u"0";
    const QString html = BuildSemanticReply(AnalyseText(query.value(), groupForms));
    return {200, QByteArrayLiteral("text/html; charset=utf-8"), html.toUtf8()};
}
