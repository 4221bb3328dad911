#include "browser/BrowserEnvironment.h"

#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>

#include <unistd.h>

void PrepareBrowserEnvironment() {
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QList<QByteArray> wanted{"--disable-background-networking", "--disable-component-update",
                             "--disable-sync", "--no-first-run",
                             // Pages render without a view, which the engine takes for a page in
                             // the background and slows its timers to one a second.
                             "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                             "--disable-backgrounding-occluded-windows"};
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        wanted << "--disable-gpu";
    const QList<QByteArray> present = flags.split(' ');
    for (const QByteArray& flag : wanted) {
        if (present.contains(flag))
            continue;
        if (!flags.isEmpty())
            flags += ' ';
        flags += flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine lists its start-up parameters as information, which would land among the
    // batch mode's log lines on standard error.
    QLoggingCategory::setFilterRules(
        QStringLiteral("qt.webenginecontext.debug=false\nqt.webenginecontext.info=false"));
}
