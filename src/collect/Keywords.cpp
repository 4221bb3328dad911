#include "collect/Keywords.h"

#include <QStringDecoder>

#include <algorithm>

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

QStringList SplitPhraseFrequencies(const QStringList& lines, QList<std::optional<qint64>>* frequencies) {
    QStringList phrases;
    phrases.reserve(lines.size());
    if (frequencies)
        frequencies->clear();
    for (const QString& line : lines) {
        std::optional<qint64> frequency;
        qsizetype cut = line.size();
        if (const qsizetype tab = line.lastIndexOf(u'\t'); tab >= 0) {
            bool ok = false;
            const qint64 value = QStringView(line).mid(tab + 1).trimmed().toLongLong(&ok);
            if (ok && value >= 0) {
                frequency = value;
                cut = tab;
            }
        }
        phrases << line.left(cut);
        if (frequencies)
            frequencies->append(frequency);
    }
    return phrases;
}

qsizetype StripControlCharacters(QStringList& phrases) {
    const auto isControl = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
    };
    qsizetype changed = 0;
    for (QString& phrase : phrases) {
        if (std::any_of(phrase.cbegin(), phrase.cend(), isControl)) {
            phrase.removeIf(isControl);
            ++changed;
        }
    }
    return changed;
}
