#include "grid_view.h"

void GridView::commitEditor()
{
    // An editor always belongs to the current cell: moving away closes it.
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}
