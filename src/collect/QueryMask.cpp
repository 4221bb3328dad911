#include "collect/QueryMask.h"

bool FormatQueryMask(const QString& mask, const QVariantList& args, QString& result) {
    result.clear();
    qsizetype next = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c != u'%') {
            result += c;
            continue;
        }
        if (i + 1 >= mask.size())
            return false;
        const QChar kind = mask[++i];
        if (kind == u'%') {
            result += QLatin1Char('%');
            continue;
        }
        if (next >= args.size())
            return false;
        const QVariant& arg = args[next++];
        if (kind == u's' && arg.typeId() == QMetaType::QString) {
            result += arg.toString();
        } else if (kind == u'd' && arg.typeId() == QMetaType::Int) {
            result += QString::number(arg.toInt());
        } else {
            return false;
        }
    }
    return next == args.size();
}
