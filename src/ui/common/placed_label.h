#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

class QWidget;

// A plain label placed at `geometry` in `parent`, aligned left; a wrapped one
// starts at the top, any other is centred vertically.
inline QLabel* newLabel(const QString& text, QWidget* parent, const QRect& geometry,
                        bool wrap = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    label->setGeometry(geometry);
    return label;
}
