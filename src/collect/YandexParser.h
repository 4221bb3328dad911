#pragma once

#include "collect/EngineParser.h"

#include <atomic>

// Yandex's organic results: links inside H2 headings of the organic title class, except
// links to Yandex's advertising click server.
class TYParser final : public TEngineParser {
public:
    explicit TYParser(IParserHost* host);

    void LoadParam() override;
    void SaveParam() override;

    qint32 RegCode() const { return regCode.load(); }
    void SetRegCode(qint32 v) { regCode.store(v); }

protected:
    QVariantList MaskNumbers() const override;
    QString Region() const override;

private:
    std::atomic<qint32> regCode{213};
};
