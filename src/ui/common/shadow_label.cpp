/*
 * Paints its text twice, first a grey copy shifted by offset_ and then the coloured text. Both go
 * in an area shrunk by offset_, so the shifted copy stays inside the widget, and sizeHint adds the
 * offset to leave that room.
 */
#include "shadow_label.h"

#include <QPainter>

ShadowLabel::ShadowLabel(const QString& text, QColor color, QWidget* parent, int offset)
    : QWidget(parent), text_(text), color_(color), offset_(offset)
{
    setAccessibleName(text);
}

void ShadowLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ShadowLabel::setWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    update();
}

QSize ShadowLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + offset_ + 1, metrics.height() + offset_};
}

void ShadowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With offset 1 on a 100×20 widget, the text gets 99×19 and the shadow is drawn from 1,1.
    const QRect area = rect().adjusted(0, 0, -offset_, -offset_);
    const int flags = wordWrap_ ? Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap
                                : Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(area.translated(offset_, offset_), flags, text_);
    painter.setPen(color_);
    painter.drawText(area, flags, text_);
}
