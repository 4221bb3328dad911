#include "collect/BlockedPage.h"

#include "collect/Parser.h"
#include "platform/HtmlDocument.h"

#include <QUrl>

namespace {

bool containsCaptcha(const QString& text) {
    return text.contains(QLatin1String("captcha"), Qt::CaseInsensitive);
}

} // namespace

QString DescribeBlockedPage(const THttpResult& page, const THtmlDocument& document) {
    const QUrl url(page.finalUrl);
    const QString path = url.path();
    if (path.contains(QLatin1String("showcaptcha"), Qt::CaseInsensitive))
        return QStringLiteral("the engine redirected to a captcha page: ") + page.finalUrl;
    if (path.startsWith(QLatin1String("/sorry"), Qt::CaseInsensitive))
        return QStringLiteral("the engine redirected to its \"sorry\" page (automated queries refused): ") +
               page.finalUrl;
    if (url.host().startsWith(QLatin1String("consent."), Qt::CaseInsensitive))
        return QStringLiteral("the engine redirected to a consent page: ") + page.finalUrl;
    if (page.finalUrl.contains(QLatin1String("enablejs"), Qt::CaseInsensitive))
        return QStringLiteral("the engine answered with a page that demands JavaScript: ") + page.finalUrl;
    for (const auto& header : page.headers) {
        if (header.first.compare("x-yandex-captcha", Qt::CaseInsensitive) == 0)
            return QStringLiteral("the engine answered with a captcha (x-yandex-captcha: ") +
                   QString::fromLatin1(header.second) + QLatin1Char(')');
    }
    for (const THtmlElement* meta : document.tags(QStringLiteral("meta"))) {
        if (meta->getAttribute(QStringLiteral("http-equiv"))
                    .compare(QLatin1String("refresh"), Qt::CaseInsensitive) == 0 &&
            meta->content().contains(QLatin1String("enablejs"), Qt::CaseInsensitive))
            return QStringLiteral("the engine answered with a page that demands JavaScript");
    }
    for (const THtmlElement* form : document.tags(QStringLiteral("form"))) {
        if (containsCaptcha(form->getAttribute(QStringLiteral("action"))) || containsCaptcha(form->id()) ||
            containsCaptcha(form->className()))
            return QStringLiteral("the engine answered with a captcha form");
    }
    for (const THtmlElement* input : document.tags(QStringLiteral("input"))) {
        if (containsCaptcha(input->name()))
            return QStringLiteral("the engine answered with a captcha form");
    }
    return {};
}
