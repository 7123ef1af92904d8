#pragma once

#include <QStyledItemDelegate>

// Draws the lines between the grid's cells in a chosen width (0 = none) on the
// right and bottom edge of every cell, beside its text, never over it; the
// text is drawn whole from 2 pixels in, never elided. Editing stays the stock
// delegate's, so every cell editor is a plain line edit that takes
// input-method text.
class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    int lineWidth() const { return lineWidth_; }
    void setLineWidth(int width) { lineWidth_ = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static QColor lineColor() { return QColor(192, 192, 192); }
    // What lines of `width` need beyond the one pixel the widths and row
    // heights already leave for them.
    static int lineAllowance(int width);

private:
    int lineWidth_ = 1;
};
