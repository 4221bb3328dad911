#include "collect/sources/PaidMessages.h"

#include "collect/Engines.h"

#include <QCoreApplication>

namespace PaidMessages {

QString FromCache(const QString& engine, const QString& phrase, qint64 hours) {
    return QCoreApplication::translate("PaidMessages", "%1. %2: from the cache, %3 h old")
        .arg(EngineCaption(engine), phrase, QString::number(hours));
}

QString Retry(const QString& engine, const QString& source, int status, int wait, int attempt, int retries) {
    return QCoreApplication::translate("PaidMessages", "%1. %2, HTTP %3: asked again in %4 s (%5 of %6)")
        .arg(EngineCaption(engine), source, QString::number(status), QString::number(wait),
             QString::number(attempt), QString::number(retries));
}

QString Estimate(const QString& engine, const QString& source, qint64 paid, qint64 needed,
                 std::optional<double> price) {
    QString text = QCoreApplication::translate("PaidMessages",
                                               "%1. %2: paid requests at most: %3 (%4 without the cache)")
                       .arg(EngineCaption(engine), source, QString::number(paid), QString::number(needed));
    if (price)
        text +=
            QCoreApplication::translate("PaidMessages", ", price: %1").arg(QString::number(*price, 'f', 2));
    return text;
}

} // namespace PaidMessages
