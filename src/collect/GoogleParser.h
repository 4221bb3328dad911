#pragma once

#include "collect/EngineParser.h"

// Google's organic results: links inside H3 headings, outside advertisement blocks.
class TGParser final : public TEngineParser {
public:
    explicit TGParser(IParserHost* host);

    void LoadParam() override;
    void SaveParam() override;

protected:
    QVariantList MaskNumbers(const QString& region) const override;
    // "&gl=" and the region's country.
    QString RegionQuery(const QString& region) const override;
};
