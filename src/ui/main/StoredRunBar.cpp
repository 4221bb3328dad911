#include "ui/main/StoredRunBar.h"

#include "platform/system/Translations.h"

#include <QHBoxLayout>
#include <QLabel>

TStoredRunBar::TStoredRunBar(QWidget* parent) : QFrame(parent), label(new QLabel(this)) {
    setObjectName(QStringLiteral("pnlStoredRun"));
    setFrameShape(QFrame::StyledPanel);
    // The palette's own highlight, so the bar stands out in a light and in a dark scheme.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::AlternateBase));
    setPalette(pal);
    label->setObjectName(QStringLiteral("lblStoredRun"));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(label, 1);
    connect(label, &QLabel::linkActivated, this, [this] { emit backRequested(); });
    hide();
}

QString TStoredRunBar::Caption(qint64 runId, const QDateTime& started) {
    return tr("Run %1 of %2, stored — ").arg(runId).arg(ShownDateTime(started));
}

void TStoredRunBar::ShowRun(qint64 runId, const QDateTime& started) {
    const QString back = tr("Back to the current run");
    label->setText(Caption(runId, started).toHtmlEscaped() + QStringLiteral("<a href=\"back\">") +
                   back.toHtmlEscaped() + QStringLiteral("</a>"));
    plain = Caption(runId, started) + back;
    show();
}
