#include "collect/Keywords.h"

#include <QStringDecoder>

TKeywords::TKeywords(const QStringList& words) : words(words) {}

bool SplitPhraseText(const QByteArray& bytes, QStringList& phrases) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    phrases.clear();
    if (text.isEmpty())
        return true;
    if (text.endsWith(u'\n'))
        text.chop(1);
    phrases = text.split(u'\n');
    return true;
}
