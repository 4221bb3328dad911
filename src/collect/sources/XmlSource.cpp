// Resellers that answer in the Yandex XML format, for Yandex and Google results alike, through
// a GET URL that the provider gives, with the account in it.

#include "collect/UrlEncoding.h"
#include "collect/sources/ApiSource.h"
#include "collect/sources/UrlTemplate.h"

namespace {

class TXmlSource final : public TApiSource {
public:
    TSourcePage FetchPage(const TSourceQuery& query, int pageIndex) const override;
};

TSourcePage TXmlSource::FetchPage(const TSourceQuery& query, int pageIndex) const {
    using namespace ApiSourceDetail;
    const TSourceParams& p = query.params;
    if (p.ApiUrl.trimmed().isEmpty())
        Fail(query, -1,
             QStringLiteral("no ApiUrl is set: paste the request URL that the provider gives into "
                            "config.ini (section ") +
                 (query.yandex ? QStringLiteral("Yandex") : QStringLiteral("Google")) + QLatin1Char(')'));
    TApiRequest request;
    request.url = FillUrlTemplate(p.ApiUrl.trimmed(),
                                  {{QStringLiteral("query"), EncodeQueryComponent(query.phrase)},
                                   {QStringLiteral("page"), QString::number(p.FirstPage + pageIndex)},
                                   {QStringLiteral("start"), QString::number(pageIndex * p.PageSize)},
                                   {QStringLiteral("num"), QString::number(p.PageSize)},
                                   {QStringLiteral("region"), query.region},
                                   {QStringLiteral("key"), EncodeQueryComponent(p.ApiKey)}});
    request.headers = {{"Accept", "application/xml, text/xml, */*"}};
    const TApiResponse response = Send(query, request);
    return {ReadYandexXml(query, response.status, response.body), false};
}

} // namespace

std::unique_ptr<TApiSource> ApiSourceDetail::NewXmlSource() {
    return std::make_unique<TXmlSource>();
}
