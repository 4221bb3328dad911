#pragma once

#include <QString>

#include <stdexcept>

// A source that could not deliver a phrase's results: `what()` is the reason for the user
// (the source, the HTTP status, the provider's own message), already free of secrets. The
// engine parser logs it as its error line.
class ESourceError final : public std::runtime_error {
public:
    explicit ESourceError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};
