#include "browser/BlockPageWindow.h"

#include "browser/BrowserPage.h"
#include "browser/SettleWatch.h"
#include "collect/Engines.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

TBlockPageWindow::TBlockPageWindow(QWebEngineProfile* profile, const QString& engine, const QString& url,
                                   const TResultPageTest& isResultPage, int settleMs)
    : isResultPage(isResultPage) {
    setObjectName(QStringLiteral("frmBlockPage"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(tr("%1 asks for a check").arg(EngineCaption(engine)));
    resize(1000, 760);

    wbvPage = new QWebEngineView(this);
    wbvPage->setObjectName(QStringLiteral("wbvPage"));
    auto* page = new TBrowserPage(profile, wbvPage);
    wbvPage->setPage(page);
    watch = new TSettleWatch(page, settleMs, this);
    connect(watch, &TSettleWatch::settled, this, &TBlockPageWindow::Check);

    explanationLabel = new QLabel(ExplanationText());
    explanationLabel->setObjectName(QStringLiteral("lblCheck"));
    explanationLabel->setWordWrap(true);
    skipButton = new QPushButton(tr("Skip"));
    skipButton->setObjectName(QStringLiteral("btnSkip"));
    connect(skipButton, &QPushButton::clicked, this, [this] { Finish(TBlockOutcome::Skipped, {}); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(explanationLabel, 1);
    bar->addWidget(skipButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(wbvPage, 1);

    page->load(QUrl(url));
}

QString TBlockPageWindow::ExplanationText() {
    return tr("The engine asks for a check. Solve it here; the run goes on when the results appear.");
}

void TBlockPageWindow::Check() {
    watch->Snapshot(true, [this](const TRenderedPage& page) {
        if (!done && !page.html.isEmpty() && isResultPage(page))
            Finish(TBlockOutcome::Solved, page);
    });
}

void TBlockPageWindow::Abandon() {
    done = true;
    close();
}

void TBlockPageWindow::closeEvent(QCloseEvent* event) {
    Finish(TBlockOutcome::Skipped, {});
    event->accept();
}

void TBlockPageWindow::Finish(TBlockOutcome outcome, const TRenderedPage& page) {
    if (done)
        return;
    done = true;
    emit finished(outcome, page);
    hide();
}
