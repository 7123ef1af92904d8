#pragma once

#include <QListView>

// The title list (object name "Reg1"), a list of one choice that behaves as a
// Windows list box: only a left click or a key chooses a title, modifier keys
// change nothing, and nothing deselects the chosen title. While nothing is chosen
// no title is current, so the first arrow key (Up too) chooses the first
// title and End the last. Besides the list view's own signals it tells when
// the user has chosen a title, as opposed to a selection set by the program,
// and when Enter is pressed in it. It takes no copy key of its own.
class TitleList : public QListView {
    Q_OBJECT
public:
    explicit TitleList(QWidget* parent = nullptr);

    // The selected row, or -1.
    int selectedRow() const;
    // Selects `row` alone and makes it current; -1 leaves nothing selected
    // and nothing current.
    void selectRow(int row);

Q_SIGNALS:
    // A click on a title, or a key that moved the selection.
    void chosenByUser();
    void enterPressed();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Takes away the current row the view gives itself while nothing is
    // selected (on taking the focus, for one).
    void forgetCurrentWhileNothingSelected();

    int rowAtPress_ = -1;
    // The release that ends a double click does not choose again: the
    // double-click action has already run on the choice.
    bool releaseEndsDoubleClick_ = false;
};
