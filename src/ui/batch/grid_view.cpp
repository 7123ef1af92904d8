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

bool GridView::typingComposes() const
{
    return editTriggers().testFlag(AnyKeyPressed) && currentIndex().isValid() &&
           currentIndex().column() != directInputColumn_;
}

void GridView::updateInputMethod()
{
    input_method::setEnabled(this, typingComposes());
}

QVariant GridView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Asked whether it takes input-method text, the stock view says yes
    // whatever its attribute says.
    if (query == Qt::ImEnabled && !indexWidget(currentIndex()))
        return typingComposes();
    return QTableView::inputMethodQuery(query);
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
