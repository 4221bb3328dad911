#pragma once

#include "collect/EngineParser.h"

// Yandex's organic results: links inside H2 headings of the organic title class, except
// links to Yandex's advertising click server.
class TYParser final : public TEngineParser {
public:
    explicit TYParser(IParserHost* host);

    void LoadParam() override;
    void SaveParam() override;

protected:
    QVariantList MaskNumbers(const QString& region) const override;
};
