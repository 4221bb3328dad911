#include "app/BatchStatusLine.h"

#include <QCoreApplication>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(BatchStatusLine)
};

// Back to the start of the line and erase it.
constexpr const char* kClearLine = "\r\033[K";
constexpr qint64 kRedrawMsecs = 200;

QString Clock(qint64 ms) {
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

int TerminalColumns(std::FILE* out) {
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

TBatchStatusLine::TBatchStatusLine(std::FILE* o, bool e) : out(o), enabled(e) {
    clock.start();
}

bool TBatchStatusLine::IsTerminal(std::FILE* o) {
    return isatty(fileno(o)) == 1;
}

QString TBatchStatusLine::Text(const TRunCounts& c, qint64 elapsedMs) {
    // The singular and the plural stay two source texts, so that the untranslated line reads
    // "1 error" and "2 errors" as before; each has its language's plural forms.
    const QString errors =
        c.errors == 1 ? TText::tr("%n error", nullptr, c.errors) : TText::tr("%n errors", nullptr, c.errors);
    QString text = TText::tr("phrases %1/%2 · pages %3/%4 · %5 · %6")
                       .arg(c.phrasesDone)
                       .arg(c.phrases)
                       .arg(c.pagesDone)
                       .arg(c.pagesFound)
                       .arg(errors, Clock(elapsedMs));
    if (c.awaited > 0)
        text += TText::tr(" · %1 answers awaited").arg(c.awaited);
    const double share = RunDoneShare(c);
    if (share > 0 && share < 1)
        text += TText::tr(" · about %1 left").arg(Clock(qint64(elapsedMs * (1 - share) / share)));
    return text;
}

void TBatchStatusLine::Draw(const TRunCounts& counts) {
    // One row only: a line wider than the terminal would wrap, and the next redraw would
    // erase just its last part.
    QString text = Text(counts, clock.elapsed());
    const int columns = TerminalColumns(out) - 1;
    if (text.size() > columns)
        text.truncate(qMax(0, columns));
    std::fputs(kClearLine, out);
    std::fputs(text.toUtf8().constData(), out);
    std::fflush(out);
    drawn = true;
    lastDrawMs = clock.elapsed();
}

void TBatchStatusLine::WriteRow(const QString& row, const TRunCounts& counts) {
    if (!enabled) {
        std::fputs(row.toUtf8().constData(), out);
        return;
    }
    if (drawn)
        std::fputs(kClearLine, out);
    std::fputs(row.toUtf8().constData(), out);
    Draw(counts);
}

void TBatchStatusLine::Update(const TRunCounts& counts, bool now) {
    if (!enabled || (!now && lastDrawMs >= 0 && clock.elapsed() - lastDrawMs < kRedrawMsecs))
        return;
    Draw(counts);
}

void TBatchStatusLine::Finish(const TRunCounts& counts) {
    if (!enabled)
        return;
    Draw(counts);
    std::fputs("\n", out);
    std::fflush(out);
    drawn = false;
    // Rows after the run (and the program's closing words) go out as they are.
    enabled = false;
}
