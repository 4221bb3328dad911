#include "semantic/SemanticClient.h"

#include "collect/LogMessages.h"
#include "collect/SecretForms.h"
#include "platform/log/LogData.h"
#include "platform/log/SecretMask.h"
#include "platform/threads/MainThread.h"
#include "semantic/SemanticReplyReader.h"
#include "semantic/SemanticService.h"
#include "semantic/SemanticSettings.h"
#include "semantic/TSemantic.h"

#include <QCoreApplication>

#include <memory>
#include <stdexcept>

TSParser::TSParser(const QString& text) : TParser(nullptr), analysedText(text) {
    SetName(LogMessages::kSemanticClientName.toString());
}

void TSParser::GetDataFromEngine(const QString& /*keyword*/) {
    throw std::logic_error("TSParser takes no part in collection runs");
}

void TSParser::LoadParam() {}

void TSParser::SaveParam() {}

void TSParser::GetDataFromEngine() {
    replyRead.store(false);
    SendToLog(lmtInfo, QCoreApplication::translate("SemanticClient", "Начинаем анализировать текст"));
    const QString errorText = QCoreApplication::translate("SemanticClient", "Ошибка при анализе текста");
    TCrcPieces pieces;
    try {
        pieces = SemanticCrcPieces();
    } catch (const ESemanticPiecesError& e) {
        // Nothing is sent: the window shows empty tables, as after a failed request.
        SendToLog(lmtError, LogMessages::PostFailed(Name(), errorText), e.Message());
        SendToForm(new TSemantic);
        return;
    }
    const QString apiCrc = SemanticApiCrc(pieces, SemanticDigestDate());
    // The digest opens the service for the day: no log row shows it, should the service or a
    // server on the way echo the form.
    SetSecretForms(Name(), SecretForms({apiCrc}));
    const QStringList fields{QStringLiteral("group_fold=1"), QStringLiteral("api_crc=") + apiCrc,
                             QStringLiteral("query=") + analysedText};
    const THttpResult reply = PostForm(SemanticServiceUrl(), fields, errorText, timeout);
    const QString replyText = ReplyAsLines(reply.body);

    auto result = std::make_unique<TSemantic>();
    if (replyText.isEmpty()) {
        // A failed request is in the log already; the window shows empty tables.
        SendToForm(result.release());
        return;
    }
    // A failure while reading the page leaves through here: the result is dropped unsent.
    ReadSemanticReply(replyText, *result);
    replyRead.store(true);
    SendToForm(result.release());
    SendToLog(lmtInfo, QCoreApplication::translate("SemanticClient", "Анализ текста завершен"));
}

void TSParser::SendToForm(TSemantic* result) {
    // SemForm is only touched on the GUI thread, so the window cannot go away between the
    // test and the call.
    RunOnMainThread([this, result] {
        if (SemForm) {
            SemForm->WMAnalyze(result);
        } else {
            delete result;
        }
    });
}
