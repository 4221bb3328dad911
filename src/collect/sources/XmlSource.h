#pragma once

#include "collect/sources/ApiSource.h"

// Resellers that answer in the Yandex XML format, for Yandex and Google results alike, through
// a GET URL that the provider gives, with the account in it.
class TXmlSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
    // The XML answer lists the organic results only.
    bool SeesFeatures(const TSourceQuery&) const override { return false; }
};
