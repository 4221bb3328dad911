#pragma once

#include <QHeaderView>

// The results view's column header: captions are centred and wrap onto further lines when
// their column is narrow, and the header grows to the tallest caption.
class TResultsHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit TResultsHeader(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TResultsHeader)

    QSize sizeHint() const override;

protected:
    // A section that the group-by box takes, dragged up out of the header, starts a drag to it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QStringList CaptionLines(int logicalIndex) const;

    int pressedSection = -1;
};
