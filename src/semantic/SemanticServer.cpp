#include "semantic/SemanticServer.h"

#include "semantic/SemanticReply.h"

#include <httplib.h>

#include <chrono>

namespace {

// A page text rarely reaches a few megabytes; Cyrillic letters grow sixfold when
// percent-encoded. Anything beyond this is refused before it is read.
constexpr size_t kMaxRequestBytes = 64u * 1024u * 1024u;

} // namespace

TSemanticServer::TSemanticServer(TSecretSource secrets) : server(std::make_unique<httplib::Server>()) {
    server->set_payload_max_length(kMaxRequestBytes);
    // The handler reads the body itself: the library's own reading refuses form bodies over
    // 8 KB, and a page text is far longer.
    server->Post(SemanticServicePath().toStdString(),
                 [secrets = std::move(secrets)](const httplib::Request&, httplib::Response& response,
                                                const httplib::ContentReader& reader) {
                     QByteArray body;
                     reader([&body](const char* data, size_t length) {
                         body.append(data, qsizetype(length));
                         return true;
                     });
                     const TSemanticResponse answer =
                         AnswerSemanticRequest(body, secrets(), QDate::currentDate());
                     response.status = answer.status;
                     response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
                 });
}

TSemanticServer::~TSemanticServer() {
    Stop();
}

bool TSemanticServer::Bind(const QString& host, int port) {
    const std::string address = host.toStdString();
    if (port == 0) {
        boundPort = server->bind_to_any_port(address);
        if (boundPort <= 0)
            boundPort = 0;
    } else {
        boundPort = server->bind_to_port(address, port) ? port : 0;
    }
    if (boundPort == 0)
        return false;
    boundHost = host;
    return true;
}

bool TSemanticServer::Start(const QString& host, int port) {
    if (!Bind(host, port))
        return false;
    servingEnded = false;
    serving = std::thread([this] {
        server->listen_after_bind();
        servingEnded = true;
    });
    // A stop that came before the thread runs would be missed by the server, and joining
    // it would then wait for ever.
    while (!server->is_running() && !servingEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool TSemanticServer::Serve(const QString& host, int port) {
    return Bind(host, port) && server->listen_after_bind();
}

void TSemanticServer::Stop() {
    server->stop();
    if (serving.joinable())
        serving.join();
}

QString TSemanticServer::ServiceUrl() const {
    const QString host = boundHost.contains(u':') ? u'[' + boundHost + u']' : boundHost;
    return QStringLiteral("http://%1:%2%3").arg(host).arg(boundPort).arg(SemanticServicePath());
}
