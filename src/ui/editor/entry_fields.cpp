/*
 * Builds a column of entry fields from a list of Field descriptions and then reads, fills and
 * checks them by index. The constructor makes each widget by its kind and records its entry
 * position, then places captions and widgets and chains the tab order. set() keeps the bytes a
 * field was filled from. bytes() and firstUnstorableMessage() weigh the shown text against those
 * bytes through field_bytes, so a field keeps its stored bytes until its text changes.
 * takeWindowKey() uses fieldOf() to turn Return into a move through the fields.
 */
#include "entry_fields.h"

#include "field_bytes.h"
#include "field_captions.h"
#include "ui/common/input_method.h"
#include "ui/common/shadow_label.h"

#include <QComboBox>
#include <QLineEdit>

EntryFields::EntryFields(QWidget& window, std::span<const Field> fields, Placement placement)
    : window_(window), loaded_(fields.size())
{
    // loaded_ starts with one empty byte array per field, so loaded() and bytes() work before any
    // set().
    for (const Field& field : fields) {
        QWidget* widget = nullptr;
        if (field.kind == Kind::Suggestions) {
            auto* combo = new QComboBox(&window);
            combo->setEditable(true);
            // Enter never adds the text to the list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            widget = combo;
        } else {
            widget = new QLineEdit(&window);
            // Passwords are typed as they are, never through the input method.
            if (field.kind == Kind::Password)
                input_method::keepOff(widget);
        }
        widget->setObjectName(QLatin1String(field.objectName));
        entryFields_.push_back(field.entryField);
        widgets_.push_back(widget);
    }
    // Example: with top 10 and pitch 44, field 2's caption stands at y 98 and its widget at y 114,
    // 22 high.
    for (int field = 0; field < count(); ++field) {
        const int top = placement.top + field * placement.pitch;
        auto* label =
            new ShadowLabel(QStringLiteral("・") + caption(field), QColor(0, 0, 128), &window);
        label->move(8, top);
        widget(field)->setGeometry(8, top + 16, placement.width, 22);
        // Tab follows the order of `fields`: each widget comes right after the one above it.
        if (field > 0)
            QWidget::setTabOrder(widget(field - 1), widget(field));
    }
}

QComboBox* EntryFields::combo(int field) const
{
    return qobject_cast<QComboBox*>(widget(field));
}

QLineEdit* EntryFields::lineEdit(int field) const
{
    return qobject_cast<QLineEdit*>(widget(field));
}

int EntryFields::fieldOf(const QWidget* widget) const
{
    // Walks up from `widget` through its parents, stopping at the window, so a widget inside a
    // field maps to that field. One case is the line edit of an editable combo box.
    for (const QWidget* w = widget; w && w != &window_; w = w->parentWidget()) {
        for (int field = 0; field < count(); ++field) {
            if (this->widget(field) == w)
                return field;
        }
    }
    return -1;
}

QString EntryFields::caption(int field) const
{
    return fieldCaption(entryFields_.at(size_t(field)));
}

QString EntryFields::text(int field) const
{
    if (const QComboBox* box = combo(field))
        return box->currentText();
    return lineEdit(field)->text();
}

void EntryFields::set(int field, const QString& text, const QByteArray& bytes)
{
    // The bytes are kept as given even when they do not decode cleanly; bytes() hands them back
    // unchanged while the text stays as shown.
    loaded_.at(size_t(field)) = bytes;
    if (QComboBox* box = combo(field))
        box->setEditText(text);
    else
        lineEdit(field)->setText(text);
}

std::optional<QByteArray> EntryFields::bytes(int field) const
{
    if (const QComboBox* box = combo(field))
        return comboBytes(*box, loaded(field));
    return fieldBytes(lineEdit(field)->text(), loaded(field));
}

int EntryFields::firstWithComma() const
{
    for (int field = 0; field < count(); ++field) {
        if (text(field).contains(QLatin1Char(',')))
            return field;
    }
    return -1;
}

std::optional<QString> EntryFields::firstUnstorableMessage() const
{
    for (int field = 0; field < count(); ++field) {
        const QString shown = text(field);
        // The line break check comes first, so a field with both a line break and an unencodable
        // character reports the line break.
        if (hasLineBreak(shown))
            return lineBreakMessage(caption(field));
        if (!bytes(field))
            return unencodableMessage(caption(field), shown);
    }
    return std::nullopt;
}

bool EntryFields::takeWindowKey(int key, const QWidget* target,
                                const WindowCommands& commands) const
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int field = fieldOf(target);
        // With no fields, count() - 1 is -1, the same value fieldOf gives for no field, so Return
        // confirms.
        if (field == count() - 1)
            commands.confirm();
        else if (field >= 0)
            widget(field + 1)->setFocus(Qt::TabFocusReason);
        else
            commands.focusNext();
        // Return and Enter count as taken in every branch, so the caller never handles them
        // further.
        return true;
    }
    case Qt::Key_Escape:
        commands.cancel();
        return true;
    default:
        return false;
    }
}
