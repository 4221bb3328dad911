#include "collect/MetaScan.h"

namespace {

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Whether `tag` (lower case ASCII) starts at `pos` as a tag name: followed by a blank, "/" or ">".
bool TagNameAt(QStringView html, qsizetype pos, QLatin1String tag) {
    const qsizetype end = pos + tag.size();
    if (end > html.size() || html.mid(pos, tag.size()).compare(tag, Qt::CaseInsensitive) != 0)
        return false;
    return end == html.size() || IsSpace(html[end]) || html[end] == u'/' || html[end] == u'>';
}

// Parses the attributes of a tag from `pos` (just after its name) and returns the position
// after its ">". The first of duplicate attributes wins, as in the HTML tokenizer.
qsizetype ParseMeta(QStringView html, qsizetype pos, TMetaTag& meta) {
    const qsizetype n = html.size();
    bool seenEquiv = false, seenContent = false, seenCharset = false;
    while (pos < n) {
        while (pos < n && (IsSpace(html[pos]) || html[pos] == u'/'))
            ++pos;
        if (pos >= n || html[pos] == u'>')
            break;
        const qsizetype nameStart = pos;
        while (pos < n && !IsSpace(html[pos]) && html[pos] != u'/' && html[pos] != u'>' &&
               (html[pos] != u'=' || pos == nameStart))
            ++pos;
        const QStringView name = html.mid(nameStart, pos - nameStart);
        while (pos < n && IsSpace(html[pos]))
            ++pos;
        QStringView value;
        if (pos < n && html[pos] == u'=') {
            ++pos;
            while (pos < n && IsSpace(html[pos]))
                ++pos;
            if (pos < n && (html[pos] == u'"' || html[pos] == u'\'')) {
                const QChar quote = html[pos++];
                const qsizetype close = html.indexOf(quote, pos);
                const qsizetype end = close < 0 ? n : close;
                value = html.mid(pos, end - pos);
                pos = close < 0 ? n : close + 1;
            } else {
                const qsizetype start = pos;
                while (pos < n && !IsSpace(html[pos]) && html[pos] != u'>')
                    ++pos;
                value = html.mid(start, pos - start);
            }
        }
        if (!seenEquiv && name.compare(QLatin1String("http-equiv"), Qt::CaseInsensitive) == 0) {
            meta.httpEquiv = value;
            seenEquiv = true;
        } else if (!seenContent && name.compare(QLatin1String("content"), Qt::CaseInsensitive) == 0) {
            meta.content = value;
            seenContent = true;
        } else if (!seenCharset && name.compare(QLatin1String("charset"), Qt::CaseInsensitive) == 0) {
            meta.charset = value;
            seenCharset = true;
        }
    }
    return pos < n ? pos + 1 : n;
}

} // namespace

void ScanMetaTags(QStringView html, const std::function<bool(const TMetaTag&)>& visit) {
    static const QLatin1String rawTextTags[] = {QLatin1String("script"), QLatin1String("style"),
                                                QLatin1String("textarea"), QLatin1String("title")};
    const qsizetype n = html.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype lt = html.indexOf(u'<', pos);
        if (lt < 0)
            return;
        if (html.mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), lt + 4);
            pos = end < 0 ? n : end + 3;
            continue;
        }
        if (TagNameAt(html, lt + 1, QLatin1String("meta"))) {
            TMetaTag meta;
            pos = ParseMeta(html, lt + 5, meta);
            if (!visit(meta))
                return;
            continue;
        }
        pos = lt + 1;
        for (const QLatin1String& tag : rawTextTags) {
            if (TagNameAt(html, lt + 1, tag)) {
                const QString close = QLatin1String("</") + tag;
                const qsizetype end = html.indexOf(close, lt + 1 + tag.size(), Qt::CaseInsensitive);
                pos = end < 0 ? n : end + close.size();
                break;
            }
        }
    }
}
