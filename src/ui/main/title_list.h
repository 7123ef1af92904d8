#pragma once

#include <QListView>

// The title list Reg1. Besides the list view's own signals it tells when the
// user has chosen a title, by mouse or keyboard, as opposed to a selection
// set by the program, and when Enter is pressed in it.
class TitleList : public QListView {
    Q_OBJECT
public:
    explicit TitleList(QWidget* parent = nullptr);

    // The selected row, or -1.
    int selectedRow() const;
    // Selects `row` alone and makes it current; -1 leaves nothing selected.
    void selectRow(int row);

Q_SIGNALS:
    // A click on a title, or a key that moved the selection.
    void chosenByUser();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int rowAtPress_ = -1;
    // The release that ends a double click does not choose again: the
    // double-click action has already run on the choice.
    bool releaseEndsDoubleClick_ = false;
};
