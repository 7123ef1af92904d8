#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

// The start-up password windows are navy with white writing.
inline void makeNavy(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 128));
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

inline QLabel* newLabel(const QString& text, QWidget* parent, const QRect& geometry,
                        bool wrap = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    label->setGeometry(geometry);
    return label;
}
