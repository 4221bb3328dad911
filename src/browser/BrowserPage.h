#pragma once

#include <QWebEnginePage>

// A page of the program's browser: pop-ups and new windows are not opened, and the pages'
// console messages stay out of the program's output.
class TBrowserPage final : public QWebEnginePage {
    Q_OBJECT
public:
    TBrowserPage(QWebEngineProfile* profile, QObject* parent);
    Q_DISABLE_COPY_MOVE(TBrowserPage)

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
};
