#include "collect/sources/XmlSource.h"

#include <QCoreApplication>

TSourcePage TXmlSource::FetchPage(const TSourceQuery& query, int pageIndex) const {
    if (query.params.ApiUrl.trimmed().isEmpty())
        Fail(query, -1,
             QCoreApplication::translate("XmlSource",
                                         "no ApiUrl is set: paste the request URL that the provider "
                                         "gives into config.ini (section %1)")
                 .arg(query.engine == TEngine::Yandex ? QStringLiteral("Yandex") : QStringLiteral("Google")));
    TApiRequest request;
    request.url = FillUrl(query.params.ApiUrl.trimmed(), query, pageIndex);
    request.headers = {{"Accept", "application/xml, text/xml, */*"}};
    const TApiResponse response = Send(query, request);
    return {ReadYandexXml(query, response.status, response.body), false, {}};
}
