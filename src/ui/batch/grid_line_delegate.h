#pragma once

#include <QStyledItemDelegate>

// Draws the lines between the grid's cells in a chosen width (0 = none) on the
// right and bottom edge of every cell. Editing stays the stock delegate's, so
// every cell editor is a plain line edit that takes input-method text.
class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    int lineWidth() const { return lineWidth_; }
    void setLineWidth(int width) { lineWidth_ = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static QColor lineColor() { return QColor(192, 192, 192); }

private:
    int lineWidth_ = 1;
};
