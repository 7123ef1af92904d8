#include "grid_line_delegate.h"

#include "ui/common/input_method.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// Where a cell's text starts: the widths rule leaves 5 pixels beside the
// widest text, 2 of them before it and the rest for the line and air after.
constexpr int textInset = 2;

QPalette::ColorGroup colorGroup(const QStyleOptionViewItem& cell)
{
    if (!(cell.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return (cell.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

int GridLineDelegate::lineAllowance(int width)
{
    return std::max(width - 1, 0);
}

QWidget* GridLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        connect(line, &QLineEdit::textEdited, this, &GridLineDelegate::editorTextEdited);
        if (index.column() == directInputColumn_)
            input_method::keepOff(line);
    }
    return editor;
}

bool GridLineDelegate::eventFilter(QObject* editor, QEvent* event)
{
    // A composition replaces the editor's selected text as it starts, though
    // no key press reaches the editor.
    if (event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (!input->preeditString().isEmpty() || !input->commitString().isEmpty())
            Q_EMIT editorTextEdited();
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

void GridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // The lines get a strip of their own on the right and bottom edges; the
    // background, selection and text keep to the rest, so a wide line never
    // covers a descender or the end of a text.
    const int line = std::max(lineWidth_, 0);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.rect = option.rect.adjusted(0, 0, -line, -line);
    const QString text = cell.text;
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    // Drawn whole, clipped at the cell's edge rather than elided: a column
    // fitted to its widest text shows that text entire.
    painter->save();
    painter->setClipRect(cell.rect);
    painter->setFont(cell.font);
    const bool selected = cell.state & QStyle::State_Selected;
    painter->setPen(cell.palette.color(colorGroup(cell),
                                       selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(cell.rect.adjusted(textInset, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();

    if (line == 0)
        return;
    const QRect whole = option.rect;
    painter->fillRect(whole.right() - line + 1, whole.top(), line, whole.height(), lineColor());
    painter->fillRect(whole.left(), whole.bottom() - line + 1, whole.width(), line, lineColor());
}
