#pragma once

#include <QStyledItemDelegate>

// Draws the lines between the grid's cells in a chosen width (0 = none) on the
// right and bottom edge of every cell, beside its text, never over it; the
// text is drawn whole from 2 pixels in, never elided. Every cell editor is
// the stock delegate's plain line edit, which takes input-method text, except
// in the column that takes text as typed.
class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cells of `column` are edited without the input method (-1: none).
    void setDirectInputColumn(int column) { directInputColumn_ = column; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    int lineWidth() const { return lineWidth_; }
    void setLineWidth(int width) { lineWidth_ = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static QColor lineColor() { return QColor(192, 192, 192); }
    // What lines of `width` need beyond the one pixel the widths and row
    // heights already leave for them.
    static int lineAllowance(int width);

Q_SIGNALS:
    // A cell editor's text changed by the user: typed, pasted, or composed
    // and committed through the input method.
    void editorTextEdited();

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    int lineWidth_ = 1;
    int directInputColumn_ = -1;
};
