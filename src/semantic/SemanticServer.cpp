#include "semantic/SemanticServer.h"

#include "semantic/GuardedHttpServer.h"
#include "semantic/SemanticForm.h"
#include "semantic/SemanticReply.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <optional>

namespace {

TSemanticResponse plainAnswer(int status, const QString& text) {
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), text.toUtf8()};
}

// Reads the form body into `body`, at most `maxBytes` of it as handed over (chunks joined).
// Returns the answer for a body that cannot be read whole, or nothing.
std::optional<TSemanticResponse> readForm(const httplib::Request& request,
                                          const httplib::ContentReader& reader, size_t maxBytes,
                                          QByteArray& body) {
    // Decoding would let a small body grow without bound before anything could count it.
    const std::string encoding = request.get_header_value("Content-Encoding");
    if (!encoding.empty() && QByteArray::fromStdString(encoding).trimmed().toLower() != "identity")
        return plainAnswer(415, QStringLiteral("Unsupported Media Type: the form body must not carry a "
                                               "Content-Encoding\n"));
    const auto tooLarge = [maxBytes] {
        return plainAnswer(
            413, QStringLiteral("Payload Too Large: the form body is larger than %1 bytes\n").arg(maxBytes));
    };
    // A declared length beyond the limit is refused before a byte of the body is read.
    if (request.has_header("Content-Length")) {
        const std::string declared = request.get_header_value("Content-Length");
        char* end = nullptr;
        const unsigned long long length = std::strtoull(declared.c_str(), &end, 10);
        if (end != declared.c_str() && length > maxBytes)
            return tooLarge();
    }
    bool overLimit = false;
    // A body of separators is refused as soon as it has too many, not once it has all come.
    qsizetype separators = 0;
    bool tooManyFields = false;
    const bool read = reader([&](const char* data, size_t length) {
        if (size_t(body.size()) + length > maxBytes) {
            overLimit = true;
            return false;
        }
        separators += std::count(data, data + length, '&');
        if (separators >= kSemanticMaxFormFields) {
            tooManyFields = true;
            return false;
        }
        body.append(data, qsizetype(length));
        return true;
    });
    if (read)
        return std::nullopt;
    body.clear();
    if (tooManyFields)
        return plainAnswer(
            400,
            QStringLiteral("Bad request: the form has more than %1 fields\n").arg(kSemanticMaxFormFields));
    switch (TGuardedHttpServer::ReadStop()) {
    case THttpReadStop::TooLarge:
        return tooLarge();
    case THttpReadStop::Deadline:
        return plainAnswer(408, QStringLiteral("Request Timeout: the form body did not arrive in time\n"));
    case THttpReadStop::None:
        break;
    }
    if (overLimit)
        return tooLarge();
    return plainAnswer(400, QStringLiteral("Bad request: the form body could not be read\n"));
}

TSemanticResponse answer(const httplib::Request& request, const httplib::ContentReader& reader,
                         size_t maxBytes, const TSemanticServer::TSecretSource& secrets) {
    QByteArray body;
    if (std::optional<TSemanticResponse> refusal = readForm(request, reader, maxBytes, body))
        return *refusal;
    TCrcPieces pieces;
    try {
        pieces = secrets();
    } catch (const std::exception&) {
        // The reason (which names the config file) is the operator's business, not the client's.
        return plainAnswer(500, QStringLiteral("Internal Server Error: the service's digest pieces cannot be "
                                               "used\n"));
    }
    return AnswerSemanticRequest(body, pieces, SemanticDigestDate());
}

} // namespace

TSemanticServer::TSemanticServer(TSecretSource secrets, const THttpGuardLimits& limits)
    : server(std::make_unique<TGuardedHttpServer>(limits)) {
    // The handler reads the body itself: the library's own reading refuses form bodies over
    // 8 KB, and a page text is far longer.
    server->Post(SemanticServicePath().toStdString(),
                 [secrets = std::move(secrets), maxBytes = limits.maxBodyBytes](
                     const httplib::Request& request, httplib::Response& response,
                     const httplib::ContentReader& reader) {
                     if (!TGuardedHttpServer::BeginBody()) {
                         response.status = 503;
                         response.set_content("Too many requests under way from this address\n",
                                              "text/plain; charset=utf-8");
                         TGuardedHttpServer::BeginReply();
                         return;
                     }
                     const TSemanticResponse reply = answer(request, reader, maxBytes, secrets);
                     response.status = reply.status;
                     response.set_content(reply.body.toStdString(), reply.contentType.toStdString());
                     TGuardedHttpServer::BeginReply();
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
