#include "title_list.h"

#include <QKeyEvent>
#include <QMouseEvent>

TitleList::TitleList(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row has the same height, so a long list lays out without measuring.
    setUniformItemSizes(true);
}

int TitleList::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TitleList::selectRow(int row)
{
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void TitleList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT enterPressed();
        return;
    }
    const int before = selectedRow();
    QListView::keyPressEvent(event);
    // The list gets a current row without selecting it when it takes the
    // focus; a move key that stays on that row (Home on the first) still
    // chooses it.
    const bool moveKey = event->matches(QKeySequence::MoveToStartOfLine) ||
                         event->matches(QKeySequence::MoveToEndOfLine) ||
                         event->matches(QKeySequence::MoveToStartOfDocument) ||
                         event->matches(QKeySequence::MoveToEndOfDocument) ||
                         event->matches(QKeySequence::MoveToPreviousLine) ||
                         event->matches(QKeySequence::MoveToNextLine) ||
                         event->matches(QKeySequence::MoveToPreviousPage) ||
                         event->matches(QKeySequence::MoveToNextPage);
    if (moveKey && selectedRow() < 0 && currentIndex().isValid())
        selectRow(currentIndex().row());
    if (selectedRow() != before && selectedRow() >= 0)
        Q_EMIT chosenByUser();
}

void TitleList::mousePressEvent(QMouseEvent* event)
{
    rowAtPress_ = selectedRow();
    releaseEndsDoubleClick_ = false;
    QListView::mousePressEvent(event);
}

void TitleList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (releaseEndsDoubleClick_ || event->button() != Qt::LeftButton) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    // A click on a title shows it again even when it was already selected.
    const bool onTitle = indexAt(event->position().toPoint()).isValid();
    if (selectedRow() >= 0 && (onTitle || selectedRow() != rowAtPress_))
        Q_EMIT chosenByUser();
}

void TitleList::mouseDoubleClickEvent(QMouseEvent* event)
{
    releaseEndsDoubleClick_ = true;
    QListView::mouseDoubleClickEvent(event);
}
