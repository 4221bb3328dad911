#pragma once

#include "semantic/SemanticAnalysis.h"
#include "semantic/SemanticSettings.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

// The HTML page of the text-semantic service: five tables with the ids "obshiy_analiz",
// "no_stop_slova", "so_stop_slovami", "chasti_rechi" and "slovar", each with a header row in
// its head and its data rows in its body.
QString BuildSemanticReply(const TSemanticAnalysis& analysis);

// The fields of an "application/x-www-form-urlencoded" body ("+" a space, %XX a byte, UTF-8).
// A name given twice keeps its first value.
QHash<QString, QString> DecodeFormBody(const QByteArray& body);

struct TSemanticResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

// Answers one form POST of the client: 403 unless "api_crc" is the digest of `today`, 400
// without a "query" field, otherwise the analysis page of the query text ("group_fold=0"
// counts every word form on its own).
TSemanticResponse AnswerSemanticRequest(const QByteArray& formBody, const TCrcPieces& pieces,
                                        const QDate& today);
