#include "collect/sources/SourceFactory.h"

#include "collect/sources/DataForSeoSource.h"
#include "collect/sources/SerpApiSource.h"
#include "collect/sources/XmlSource.h"
#include "collect/sources/YandexCloudSource.h"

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
