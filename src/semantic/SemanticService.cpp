#include "semantic/SemanticService.h"

#include "semantic/SemanticServer.h"
#include "semantic/SemanticSettings.h"

#include <QMutex>

#include <memory>

namespace {

QString builtInServiceUrl() {
    static QMutex lock;
    static std::unique_ptr<TSemanticServer> server;
    QMutexLocker locker(&lock);
    if (!server) {
        auto started = std::make_unique<TSemanticServer>(&SemanticCrcPieces);
        if (!started->Start(QStringLiteral("127.0.0.1"), 0))
            return QString();
        server = std::move(started);
    }
    return server->ServiceUrl();
}

} // namespace

QString SemanticServiceUrl() {
    const QString configured = SemanticServiceUrlSetting().trimmed();
    return configured.isEmpty() ? builtInServiceUrl() : configured;
}
