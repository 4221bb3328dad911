#pragma once

#include "semantic/SemanticAnalysis.h"
#include "semantic/SemanticSettings.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// Most rows of a table of the reply, and most words of its dictionary: a text of a few
// hundred thousand distinct words would otherwise give a page larger than the client takes.
inline constexpr int kSemanticReplyMaxRows = 20000;

// The HTML page of the text-semantic service: five tables with the ids "obshiy_analiz",
// "no_stop_slova", "so_stop_slovami", "chasti_rechi" and "slovar", each with a header row in
// its head and its data rows in its body. A table longer than `maxRows` shows its first
// `maxRows` rows, and the general measures gain a row that says which tables were cut; the
// measures themselves always count the whole text.
QString BuildSemanticReply(const TSemanticAnalysis& analysis, int maxRows = kSemanticReplyMaxRows);

struct TSemanticResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

// Answers one form POST of the client: 400 for a body of more than kSemanticMaxFormFields
// fields, 403 unless "api_crc" is the digest of `today`, the day before or the day after
// (clocks and requests in flight around midnight), 400 without a "query" field, otherwise the
// analysis page of the query text ("group_fold=0" counts every word form on its own).
TSemanticResponse AnswerSemanticRequest(const QByteArray& formBody, const TCrcPieces& pieces,
                                        const QDate& today);
