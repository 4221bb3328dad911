#pragma once

#include "collect/PageRenderer.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QWebEngineProfile;
class QWebEngineView;
class TSettleWatch;

// The window in which the user solves an engine's check: the block page, a short explanation
// and "Skip". Each time the page comes to rest it is tested; once it is a result page the
// window emits finished(Solved) with it and closes. "Skip" or closing the window emits
// finished(Skipped). Emits finished() once; the owner deletes the window afterwards. GUI
// thread only.
class TBlockPageWindow final : public QWidget {
    Q_OBJECT
public:
    TBlockPageWindow(QWebEngineProfile* profile, const QString& engine, const QString& url,
                     const TResultPageTest& isResultPage, int settleMs);
    Q_DISABLE_COPY_MOVE(TBlockPageWindow)

    // Closes the window without an answer (the run stopped).
    void Abandon();

    static QString ExplanationText();

signals:
    void finished(TBlockOutcome outcome, const TRenderedPage& page);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Check();
    void Finish(TBlockOutcome outcome, const TRenderedPage& page);

    TResultPageTest isResultPage;
    QWebEngineView* wbvPage;
    QLabel* explanationLabel;
    QPushButton* skipButton;
    TSettleWatch* watch;
    bool done = false;
};
