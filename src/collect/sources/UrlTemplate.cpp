#include "collect/sources/UrlTemplate.h"

QString FillUrlTemplate(const QString& urlTemplate, const QMap<QString, QString>& values) {
    QString out;
    qsizetype i = 0;
    while (i < urlTemplate.size()) {
        const qsizetype open = urlTemplate.indexOf(QLatin1Char('{'), i);
        if (open < 0)
            break;
        const qsizetype close = urlTemplate.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            break;
        const QString name = urlTemplate.mid(open + 1, close - open - 1);
        const auto it = values.find(name);
        if (it == values.end()) {
            // Not a placeholder: keep the brace and look again after it.
            out += urlTemplate.mid(i, open + 1 - i);
            i = open + 1;
            continue;
        }
        out += urlTemplate.mid(i, open - i) + *it;
        i = close + 1;
    }
    return out + urlTemplate.mid(i);
}
