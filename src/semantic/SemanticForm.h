#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Most fields a form body may have; the client sends three.
inline constexpr int kSemanticMaxFormFields = 64;

// The fields of an "application/x-www-form-urlencoded" body ("+" a space, %XX a byte, UTF-8).
// A name given twice keeps its first value; empty parts between "&"s are skipped. Nothing
// when the body has more than `maxFields` parts: it is refused before any is decoded.
std::optional<QHash<QString, QString>> DecodeFormBody(const QByteArray& body,
                                                      int maxFields = kSemanticMaxFormFields);
