#include "grid_view.h"

#include "ui/common/input_method.h"

#include <QMouseEvent>

void GridView::commitEditor()
{
    input_method::commitComposition();
    // An editor always belongs to the current cell: moving away closes it.
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridView::setDirectInputColumn(int column)
{
    directInputColumn_ = column;
    updateInputMethod();
}

void GridView::updateInputMethod()
{
    const bool typingEdits = editTriggers().testFlag(AnyKeyPressed) && currentIndex().isValid() &&
                             currentIndex().column() != directInputColumn_;
    input_method::setEnabled(this, typingEdits);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The editor of the cell left behind closes now with what it holds.
    if (indexWidget(previous))
        input_method::commitComposition();
    QTableView::currentChanged(current, previous);
    updateInputMethod();
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    // Before the click moves the current cell, the composition goes into the
    // editor it was typed in.
    if (indexWidget(currentIndex()))
        input_method::commitComposition();
    QTableView::mousePressEvent(event);
}
