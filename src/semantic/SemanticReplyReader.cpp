#include "semantic/SemanticReplyReader.h"

#include "platform/html/HtmlDocument.h"
#include "semantic/TSemantic.h"

namespace {

const THtmlElement* ancestor(const THtmlElement* e, int levels) {
    while (e && levels-- > 0)
        e = e->parentElement();
    return e;
}

// The id of the table of a cell (cell, row, table section, table).
QString tableId(const THtmlElement* cell) {
    const THtmlElement* table = ancestor(cell, 3);
    return table ? table->id() : QString();
}

bool inTableBody(const THtmlElement* cell) {
    const THtmlElement* section = ancestor(cell, 2);
    return section && section->tagName() == u"TBODY";
}

bool isSeparator(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f';
}

bool isLeadingBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\r' || u == u'\n';
}

bool isQuote(QChar c) {
    return c == u'\'' || c == u'"';
}

// The cells of the page in document order, and the walk's place among them.
class TCellWalk final {
public:
    explicit TCellWalk(const std::vector<const THtmlElement*>& cells) : cells(cells) {}

    bool AtEnd() const { return i >= cells.size(); }
    const THtmlElement* Current() const { return cells[i]; }
    void Step() { ++i; }

    // The row of `n` cells that starts at the current cell, tab-separated; the walk ends on
    // its last cell. False when the page ends inside the row.
    bool TakeRow(int n, QString& line) {
        line = Current()->innerText();
        for (int k = 1; k < n; ++k) {
            Step();
            if (AtEnd())
                return false;
            line += u'\t' + Current()->innerText();
        }
        return true;
    }

private:
    const std::vector<const THtmlElement*>& cells;
    size_t i = 0;
};

} // namespace

QString ReplyAsLines(const QString& body) {
    QString text;
    text.reserve(body.size() + body.size() / 32);
    qsizetype start = 0;
    const qsizetype n = body.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && body.at(end) != u'\r' && body.at(end) != u'\n')
            ++end;
        text += QStringView(body).mid(start, end - start);
        text += u"\r\n";
        if (end < n && body.at(end) == u'\r' && end + 1 < n && body.at(end + 1) == u'\n')
            ++end;
        start = end + 1;
    }
    return text;
}

QString GeneralLine(const QString& label, const QString& value) {
    QString caption = label;
    QString hint;
    const qsizetype open = label.indexOf(u'(');
    if (open >= 0) {
        caption = label.left(open);
        const qsizetype close = label.indexOf(u')');
        if (close > open)
            hint = label.mid(open + 1, close - open - 1);
    }
    QString joined = value;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    return caption + u'\t' + hint + u'\t' + joined;
}

QStringList SplitDictionary(const QString& text) {
    QStringList words;
    // The text ends at its first NUL, as a C string would.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const qsizetype n = nul < 0 ? text.size() : nul;
    qsizetype head = 0;
    while (head < n) {
        while (head < n && isLeadingBlank(text.at(head)))
            ++head;
        qsizetype tail = head;
        QChar quote;
        while (tail < n) {
            const QChar c = text.at(tail);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (isQuote(c)) {
                quote = c;
            } else if (isSeparator(c)) {
                break;
            }
            ++tail;
        }
        if (tail > head)
            words.append(text.mid(head, tail - head));
        head = tail + 1; // past the separator
    }
    return words;
}

void ReadSemanticReply(const QString& replyText, TSemantic& into) {
    THtmlDocument document;
    document.write(replyText);
    const std::vector<const THtmlElement*> cells = document.tags(QStringLiteral("td"));
    TCellWalk walk(cells);
    QString line;
    for (; !walk.AtEnd(); walk.Step()) {
        if (!inTableBody(walk.Current()))
            continue;
        // Each test looks at the cell the tests before it moved to.
        if (tableId(walk.Current()) == u"obshiy_analiz") {
            const QString label = walk.Current()->innerText();
            walk.Step();
            if (walk.AtEnd())
                return;
            into.General.append(GeneralLine(label, walk.Current()->innerText()));
        }
        if (tableId(walk.Current()) == u"no_stop_slova") {
            if (!walk.TakeRow(6, line))
                return;
            into.NonStopWords.append(line);
        }
        if (tableId(walk.Current()) == u"so_stop_slovami") {
            if (!walk.TakeRow(6, line))
                return;
            into.StopWords.append(line);
        }
        if (tableId(walk.Current()) == u"chasti_rechi") {
            if (!walk.TakeRow(3, line))
                return;
            into.Speech.append(line);
        }
        if (tableId(walk.Current()) == u"slovar")
            into.Dict.append(SplitDictionary(walk.Current()->innerText()));
    }
}
