#pragma once

#include <QFrame>

class QLabel;
class QMimeData;
class QToolButton;

// The group-by box above the results rows. A column header dragged onto it groups the engine
// groups by that column; only the columns that CanGroupBy allows ("Content") are taken, any
// other drop is refused. While grouped it shows the column as a button that ungroups.
class TGroupByBox final : public QFrame {
    Q_OBJECT
public:
    // The drag's data: the view column's number as text.
    static constexpr const char* kMimeType = "application/x-pellova-results-column";

    explicit TGroupByBox(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TGroupByBox)

    static bool CanGroupBy(int column);
    // Shows the grouping the view has now.
    void SetGrouped(bool grouped);

signals:
    void groupByRequested(int column);
    void ungroupRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static int DraggedColumn(const QMimeData* data);

    QLabel* hint = nullptr;
    QToolButton* chip = nullptr;
};
