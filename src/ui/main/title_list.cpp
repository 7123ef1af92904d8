#include "title_list.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool isArrowKey(const QKeyEvent* event)
{
    const int key = event->key();
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

bool isMoveKey(const QKeyEvent* event)
{
    const int key = event->key();
    return isArrowKey(event) || key == Qt::Key_Home || key == Qt::Key_End ||
           key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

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

QItemSelectionModel::SelectionFlags TitleList::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const
{
    // One title is chosen at a time: Ctrl or Shift make no difference, a
    // click beside the titles keeps the choice, and a release chooses nothing.
    if (!index.isValid() || (event && event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

void TitleList::forgetCurrentWhileNothingSelected()
{
    if (selectionModel() && selectedRow() < 0 && currentIndex().isValid())
        selectionModel()->clearCurrentIndex();
}

void TitleList::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    forgetCurrentWhileNothingSelected();
}

void TitleList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT enterPressed();
        return;
    }
    // Ctrl+C would put the title over what the user copied (often a password).
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    const int before = selectedRow();
    if (before < 0 && isMoveKey(event) && model() && model()->rowCount() > 0) {
        // From nothing chosen, as in a Windows list box, the keyboard stands
        // on the first title: an arrow key, Up too, chooses it, and the
        // other move keys go on from it (End to the last).
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
        if (isArrowKey(event)) {
            event->accept();
            selectRow(0);
            Q_EMIT chosenByUser();
            return;
        }
    }
    QListView::keyPressEvent(event);
    // A move key that stays where it starts (Home from the first title)
    // still chooses that title.
    if (isMoveKey(event) && selectedRow() < 0 && currentIndex().isValid())
        selectRow(currentIndex().row());
    forgetCurrentWhileNothingSelected();
    if (selectedRow() != before && selectedRow() >= 0)
        Q_EMIT chosenByUser();
}

void TitleList::mousePressEvent(QMouseEvent* event)
{
    // Other buttons neither choose nor move the current title.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    rowAtPress_ = selectedRow();
    releaseEndsDoubleClick_ = false;
    QListView::mousePressEvent(event);
}

void TitleList::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the left button held chooses the title under it, as a
    // list box does; moves with other buttons do nothing.
    if (!(event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void TitleList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
    if (releaseEndsDoubleClick_) {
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
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    releaseEndsDoubleClick_ = true;
    QListView::mouseDoubleClickEvent(event);
}
