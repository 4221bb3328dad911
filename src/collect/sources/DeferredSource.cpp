#include "collect/sources/DeferredSource.h"

#include "collect/sources/DeferredRun.h"
#include "collect/sources/SourceError.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(DeferredSource)
};

} // namespace

TSourcePage TDeferredSource::FetchPage(const TSourceQuery& query, int pageIndex) const {
    TDeferredRun run(*this, query, {query.phrase}, nullptr, pageIndex, 1);
    TSourcePage page;
    QString error;
    bool answered = false;
    TDeferredHooks hooks;
    hooks.answered = [&](int, const QList<TSourcePage>& pages, const QString& reason) {
        answered = true;
        page = pages.value(0);
        error = reason;
    };
    run.Run(hooks);
    if (!error.isEmpty())
        throw ESourceError(error);
    if (!answered)
        page.last = true; // stopped: no further page
    return page;
}

QString TDeferredSource::DerivedEndpoint(const TSourceQuery& query, const QString& url, const QString& tail,
                                         const QString& replacement) {
    QUrl parsed(url);
    QString path = parsed.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    if (!path.endsWith(u'/' + tail))
        Fail(query, -1,
             TText::tr("for Mode=%1 ApiUrl must end in \"/%2\"").arg(query.params.Mode.trimmed(), tail));
    path.chop(tail.size());
    parsed.setPath(path + replacement);
    return parsed.toString();
}

QString TDeferredSource::IdPath(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool TDeferredSource::UsableId(const QString& id) {
    return !id.isEmpty() && id != u"." && id != u"..";
}

QString TDeferredSource::UnusableIdReason(const QString& id) {
    return TText::tr("the provider's request id \"%1\" names no request; it is not polled").arg(id);
}
