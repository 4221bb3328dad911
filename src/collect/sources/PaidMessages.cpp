#include "collect/sources/PaidMessages.h"

namespace PaidMessages {

QString FromCache(const QString& engine, const QString& phrase, qint64 hours) {
    return QStringLiteral("%1. %2: from the cache, %3 h old").arg(engine, phrase, QString::number(hours));
}

QString Retry(const QString& engine, const QString& source, int status, int wait, int attempt, int retries) {
    return QStringLiteral("%1. %2, HTTP %3: asked again in %4 s (%5 of %6)")
        .arg(engine, source, QString::number(status), QString::number(wait), QString::number(attempt),
             QString::number(retries));
}

QString Estimate(const QString& engine, const QString& source, qint64 paid, qint64 needed,
                 std::optional<double> price) {
    QString text = QStringLiteral("%1. %2: paid requests at most: %3 (%4 without the cache)")
                       .arg(engine, source, QString::number(paid), QString::number(needed));
    if (price)
        text += QStringLiteral(", price: ") + QString::number(*price, 'f', 2);
    return text;
}

} // namespace PaidMessages
