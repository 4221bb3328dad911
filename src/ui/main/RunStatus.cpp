/*
 * Shows a run's counts in the status bar twice: as a rich-text summary whose errors link toggles
 * an errors-only log, and as a progress bar coloured by how the run stands.
 * TRunStatusBar::ShowCounts passes each update to ShowRunProgress and to the summary label. The
 * label keeps the last counts and end, so SetErrorsOnly can redraw it without new counts. A text
 * panel sized by FitPanels holds the summary and a notice and leaves the right 300 pixels to the
 * progress bar.
 */
#include "ui/main/RunStatus.h"

#include "ui/look/MarkColours.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QUrl>

// The status bar's text panel: it stays empty and takes the width the window gives it, so
// that the progress bar keeps the right 300 pixels.
class TStatusTextPanel final : public QWidget {
public:
    explicit TStatusTextPanel(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // An unchanged width skips updateGeometry and a relayout; negative widths clamp to 0.
    void SetPanelWidth(int width) {
        if (width == panelWidth)
            return;
        panelWidth = qMax(0, width);
        updateGeometry();
    }
    QSize sizeHint() const override { return {panelWidth, 16}; }
    // A zero minimum lets the status bar shrink the panel below its hint on a narrow window.
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    int panelWidth = 0;
};

namespace {

// 1000 steps give the bar a resolution of one tenth of a percent of the done share.
constexpr int kProgressSteps = 1000;
constexpr int kProgressPanelWidth = 300;

// The counts in the catalogues' plural forms; the singular and plural source texts stay apart,
// so that an untranslated window reads "1 page" and "2 pages" as before.
QString Pages(int n) {
    // The count picks the source text, so an untranslated build reads the right singular or
    // plural, while %n still feeds the catalogue's plural forms.
    return n == 1 ? TRunSummaryLabel::tr("%n page", nullptr, n)
                  : TRunSummaryLabel::tr("%n pages", nullptr, n);
}

QString Errors(int n) {
    return n == 1 ? TRunSummaryLabel::tr("%n error", nullptr, n)
                  : TRunSummaryLabel::tr("%n errors", nullptr, n);
}

QString PhrasesPart(const TRunCounts& c) {
    // Worked: 12 done of 40 reads "12 of 40 phrases"; with one phrase it reads "0 of 1 phrase" or
    // "1 of 1 phrase".
    return c.phrases == 1 ? TRunSummaryLabel::tr("%1 of %n phrase", nullptr, c.phrases).arg(c.phrasesDone)
                          : TRunSummaryLabel::tr("%1 of %n phrases", nullptr, c.phrases).arg(c.phrasesDone);
}

QString EndPart(const TRunCounts& c, TRunEnd end) {
    switch (end) {
    case TRunEnd::Stopped:
        return TRunSummaryLabel::tr(" — stopped");
    case TRunEnd::Failed:
        // A failed run names its first error when it has one.
        return c.firstError.isEmpty() ? TRunSummaryLabel::tr(" — failed")
                                      : TRunSummaryLabel::tr(" — failed: %1").arg(c.firstError);
    case TRunEnd::Completed:
    // Completed runs and runs without an end add no ending.
    case TRunEnd::None:
        break;
    }
    return QString();
}

} // namespace

TRunSummaryLabel::TRunSummaryLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("lblRunSummary"));
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // A long first error must not widen the status bar; the whole text is the tooltip.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The "errors" link asks for errors only; "all", or any other link, asks for all rows.
    connect(this, &QLabel::linkActivated, this,
            [this](const QString& link) { emit errorsOnlyRequested(link == u"errors"); });
}

QString TRunSummaryLabel::SummaryText(const TRunCounts& c, TRunEnd end) {
    // Worked: 12 of 40 phrases, 230 pages, 3 errors and Stopped give "12 of 40 phrases, 230 pages,
    // 3 errors — stopped".
    return QStringLiteral("%1, %2, %3").arg(PhrasesPart(c), Pages(c.pagesDone), Errors(c.errors)) +
           EndPart(c, end);
}

void TRunSummaryLabel::ShowCounts(const TRunCounts& counts, TRunEnd end) {
    // The counts and end are kept so that SetErrorsOnly can render again.
    shown = counts;
    shownEnd = end;
    any = true;
    Render();
}

void TRunSummaryLabel::SetErrorsOnly(bool on) {
    errorsOnly = on;
    Render();
}

void TRunSummaryLabel::Render() {
    // The label stays empty before the first ShowCounts.
    if (!any) {
        clear();
        return;
    }
    // Each part is escaped before the markup is added, so an error text with angle brackets or
    // ampersands shows literally.
    const QString errors = Errors(shown.errors).toHtmlEscaped();
    QString html =
        QStringLiteral("%1, %2, %3")
            .arg(PhrasesPart(shown).toHtmlEscaped(), Pages(shown.pagesDone).toHtmlEscaped(),
                 shown.errors > 0 && !errorsOnly ? QStringLiteral("<a href=\"errors\">%1</a>").arg(errors)
                                                 : errors);
    if (errorsOnly)
        html += u' ' + tr("(<a href=\"all\">show all</a>)");
    html += EndPart(shown, shownEnd).toHtmlEscaped();
    setText(html);
    // The tooltip shows the plain summary in full, since the Ignored size policy can clip the
    // label.
    setToolTip(SummaryText(shown, shownEnd));
}

QColor RunEndColour(TRunEnd end, const QPalette& palette) {
    QColor colour;
    switch (end) {
    case TRunEnd::Completed:
        colour = QColor(46, 160, 67);
        break;
    case TRunEnd::Stopped:
        colour = QColor(219, 154, 4);
        break;
    case TRunEnd::Failed:
        colour = QColor(207, 34, 46);
        break;
    case TRunEnd::None:
        return palette.color(QPalette::Highlight);
    }
    // A dark window gets a deeper shade, so that the bar does not glare and its text reads.
    return palette.color(QPalette::Window).lightness() < 128 ? colour.darker(130) : colour;
}

void ShowRunProgress(QProgressBar& bar, const TRunCounts& c, bool running, TRunEnd end) {
    bar.setRange(0, kProgressSteps);
    // The chunk in the colour of how the run stands, its text readable on it.
    QPalette pal = bar.palette();
    // A running run passes None to get the highlight colour, and an ended one gets its end's
    // colour; TextColourOn picks the text colour drawn on that chunk.
    const QColor chunk = RunEndColour(running ? TRunEnd::None : end, QPalette());
    pal.setColor(QPalette::Highlight, chunk);
    pal.setColor(QPalette::HighlightedText, TextColourOn(chunk));
    bar.setPalette(pal);
    // With no run yet, the bar is empty and shows no text.
    if (!running && end == TRunEnd::None) {
        bar.setValue(0);
        bar.setTextVisible(false);
        return;
    }
    const QString counts = TRunSummaryLabel::tr("%1 / %2 pages, %3 / %4 phrases")
                               .arg(c.pagesDone)
                               .arg(c.pagesFound)
                               .arg(c.phrasesDone)
                               .arg(c.phrases);
    bar.setTextVisible(true);
    if (!running) {
        // An ended run shows a full bar whatever share was done, labelled with how it ended.
        bar.setValue(kProgressSteps);
        const QString how = end == TRunEnd::Stopped  ? TRunSummaryLabel::tr("Stopped")
                            : end == TRunEnd::Failed ? TRunSummaryLabel::tr("Failed")
                                                     : TRunSummaryLabel::tr("Finished");
        bar.setFormat(QStringLiteral("%1: %2").arg(how, counts));
        return;
    }
    // Worked: a done share of 0.23 sets 230 of 1000 steps, and int() truncates.
    bar.setValue(int(RunDoneShare(c) * kProgressSteps));
    // A deferred mode waits for its answers for minutes: the bar says so.
    bar.setFormat(c.awaited > 0 ? TRunSummaryLabel::tr("%1, %2 answers awaited").arg(counts).arg(c.awaited)
                                : counts);
}

TRunStatusBar::TRunStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("sbMain"));
    setSizeGripEnabled(false);
    statusText = new TStatusTextPanel(this);
    statusText->setObjectName(QStringLiteral("sbMainText"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("cxprgrsbrMain"));
    progressBar->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar until ShowCounts sets 0 to 1000.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The run's summary fills the text panel, with the notice beside it.
    runSummary = new TRunSummaryLabel(statusText);
    notice = new QLabel(statusText);
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setTextFormat(Qt::RichText);
    notice->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(notice, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    auto* summaryLayout = new QHBoxLayout(statusText);
    summaryLayout->setContentsMargins(4, 0, 4, 0);
    summaryLayout->addWidget(runSummary, 1);
    summaryLayout->addWidget(notice, 1);
    connect(runSummary, &TRunSummaryLabel::errorsOnlyRequested, this, &TRunStatusBar::errorsOnlyRequested);
    addWidget(statusText);
    // Permanent widgets sit at the right of a status bar, and stretch 1 lets the bar fill what the
    // text panel leaves.
    addPermanentWidget(progressBar, 1);
}

void TRunStatusBar::ShowCounts(const TRunCounts& counts, bool running, TRunEnd end) {
    // The bar and the summary read the same counts; only the bar needs `running`.
    ShowRunProgress(*progressBar, counts, running, end);
    runSummary->ShowCounts(counts, end);
}

void TRunStatusBar::SetErrorsOnly(bool on) {
    runSummary->SetErrorsOnly(on);
}

void TRunStatusBar::ShowNotice(const QString& text, const QString& folder) {
    // The tooltip keeps the raw text, and Notice() reads it back from there.
    notice->setToolTip(text);
    if (folder.isEmpty()) {
        notice->setText(text.toHtmlEscaped());
        return;
    }
    // The folder becomes a fully encoded file URL, HTML-escaped for the attribute, so spaces and
    // quotes in the path survive.
    notice->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toHtmlEscaped(),
                             text.toHtmlEscaped()));
}

QString TRunStatusBar::Notice() const {
    return notice->toolTip();
}

void TRunStatusBar::FitPanels() {
    // Worked: a 1000-pixel status bar gives the text panel a 700-pixel hint, and a bar under 300
    // pixels wide gives 0.
    statusText->SetPanelWidth(width() - kProgressPanelWidth);
}
