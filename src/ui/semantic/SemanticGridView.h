#pragma once

#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVector>

// The table of one result list: its columns share the view's width in the proportions of
// their designed widths, and an empty table says "<Нет данных>".
class TSemanticGridView final : public QTableView {
    Q_OBJECT
public:
    explicit TSemanticGridView(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TSemanticGridView)

    // Designed widths of the model's columns; a width of 0 keeps the column hidden.
    void SetColumnWidths(const QVector<int>& widths);

    static QString EmptyText();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void StretchColumns();
    // Captions that no longer fit their columns wrap; the header grows to show every line.
    void FitHeaderHeight();

    QVector<int> designWidths;
};

// Sorts a result table by the text of a column (the values are texts, so "10" comes before
// "9") and gives the column headers their hints.
class TSemanticSortModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TSemanticSortModel(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TSemanticSortModel)

    void SetHeaderHint(int column, const QString& hint);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<int, QString> hints;
};
