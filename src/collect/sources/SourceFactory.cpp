#include "collect/sources/SourceFactory.h"

#include "collect/sources/DataForSeoQueueSource.h"
#include "collect/sources/DataForSeoSource.h"
#include "collect/sources/SerpApiSource.h"
#include "collect/sources/XmlSource.h"
#include "collect/sources/YandexCloudSource.h"
#include "collect/sources/YandexDeferredSource.h"

std::unique_ptr<TApiSource> MakeApiSource(TSourceKind kind) {
    switch (kind) {
    case TSourceKind::YandexCloud:
        return std::make_unique<TYandexCloudSource>();
    case TSourceKind::Xml:
        return std::make_unique<TXmlSource>();
    case TSourceKind::SerpApi:
        return std::make_unique<TSerpApiSource>();
    case TSourceKind::DataForSeo:
        return std::make_unique<TDataForSeoSource>();
    case TSourceKind::Html:
    case TSourceKind::Browser:
        break;
    }
    return nullptr;
}

std::unique_ptr<TDeferredSource> MakeDeferredSource(const TSourceParams& params) {
    if (!params.Deferred())
        return nullptr;
    if (params.Source == TSourceKind::YandexCloud)
        return std::make_unique<TYandexDeferredSource>();
    if (params.Source == TSourceKind::DataForSeo)
        return std::make_unique<TDataForSeoQueueSource>();
    return nullptr;
}
