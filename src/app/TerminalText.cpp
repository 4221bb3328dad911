#include "app/TerminalText.h"

#include <unistd.h>

namespace {

bool IsShownAsEscape(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString EscapedControls(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && !IsShownAsEscape(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!IsShownAsEscape(c))
            out += QChar(c);
        else if (c < 0x80)
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString ForStream(std::FILE* stream, const QString& text) {
    return ::isatty(::fileno(stream)) ? EscapedControls(text) : text;
}
