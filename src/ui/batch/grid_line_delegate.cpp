#include "grid_line_delegate.h"

#include <QPainter>

void GridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (lineWidth_ <= 0)
        return;
    const QRect cell = option.rect;
    painter->fillRect(cell.right() - lineWidth_ + 1, cell.top(), lineWidth_, cell.height(),
                      lineColor());
    painter->fillRect(cell.left(), cell.bottom() - lineWidth_ + 1, cell.width(), lineWidth_,
                      lineColor());
}
