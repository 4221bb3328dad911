#include "collect/BlockedPage.h"

#include "collect/Parser.h"
#include "platform/html/HtmlDocument.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(BlockedPage)
};

bool containsCaptcha(const QString& text) {
    return text.contains(QLatin1String("captcha"), Qt::CaseInsensitive);
}

} // namespace

QString DescribeBlockedPage(const THttpResult& page, const THtmlDocument& document) {
    const QUrl url(page.finalUrl);
    const QString path = url.path();
    if (path.contains(QLatin1String("showcaptcha"), Qt::CaseInsensitive))
        return TText::tr("the engine redirected to a captcha page: %1").arg(page.finalUrl);
    if (path.startsWith(QLatin1String("/sorry"), Qt::CaseInsensitive))
        return TText::tr("the engine redirected to its \"sorry\" page (automated queries refused): %1")
            .arg(page.finalUrl);
    if (url.host().startsWith(QLatin1String("consent."), Qt::CaseInsensitive))
        return TText::tr("the engine redirected to a consent page: %1").arg(page.finalUrl);
    if (page.finalUrl.contains(QLatin1String("enablejs"), Qt::CaseInsensitive))
        return TText::tr("the engine answered with a page that demands JavaScript: %1").arg(page.finalUrl);
    for (const auto& header : page.headers) {
        if (header.first.compare("x-yandex-captcha", Qt::CaseInsensitive) == 0)
            return TText::tr("the engine answered with a captcha (x-yandex-captcha: %1)")
                .arg(QString::fromLatin1(header.second));
    }
    for (const THtmlElement* meta : document.tags(QStringLiteral("meta"))) {
        if (meta->getAttribute(QStringLiteral("http-equiv"))
                    .compare(QLatin1String("refresh"), Qt::CaseInsensitive) == 0 &&
            meta->content().contains(QLatin1String("enablejs"), Qt::CaseInsensitive))
            return TText::tr("the engine answered with a page that demands JavaScript");
    }
    for (const THtmlElement* form : document.tags(QStringLiteral("form"))) {
        if (containsCaptcha(form->getAttribute(QStringLiteral("action"))) || containsCaptcha(form->id()) ||
            containsCaptcha(form->className()))
            return TText::tr("the engine answered with a captcha form");
    }
    for (const THtmlElement* input : document.tags(QStringLiteral("input"))) {
        if (containsCaptcha(input->name()))
            return TText::tr("the engine answered with a captcha form");
    }
    // A captcha widget inside a form: reCAPTCHA's "g-recaptcha", Yandex's "CheckboxCaptcha".
    for (const THtmlElement* element : document.all()) {
        if (!containsCaptcha(element->className()) && !containsCaptcha(element->id()))
            continue;
        for (const THtmlElement* p = element->parentElement(); p; p = p->parentElement())
            if (p->tagName() == QLatin1String("FORM"))
                return TText::tr("the engine answered with a captcha form");
    }
    // The reCAPTCHA script together with a form to send its answer.
    if (!document.tags(QStringLiteral("form")).empty()) {
        for (const THtmlElement* script : document.tags(QStringLiteral("script")))
            if (script->getAttribute(QStringLiteral("src")).contains(QLatin1String("recaptcha/api.js")))
                return TText::tr("the engine answered with a reCAPTCHA form");
    }
    return {};
}

QString DescribeBlockNotice(const THtmlDocument& document) {
    const THtmlElement* body = document.body();
    const QString text = body ? body->innerText().simplified() : QString();
    if (text.contains(QLatin1String("detected unusual traffic"), Qt::CaseInsensitive))
        return TText::tr(
            "the engine answered with its \"unusual traffic\" notice (automated queries refused)");
    if (text.contains(QLatin1String("Turn on JavaScript to keep searching"), Qt::CaseInsensitive) ||
        document.title().contains(QLatin1String("Turn on JavaScript"), Qt::CaseInsensitive))
        return TText::tr("the engine answered with a page that demands JavaScript");
    return {};
}
