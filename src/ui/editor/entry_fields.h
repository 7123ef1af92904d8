#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

// The text fields of an entry as the editor and the defaults window show
// them, one under the other in tab order, each under its caption: a line
// edit, a suggestion combo box, or the password line edit with the input
// method kept off. Each field keeps the bytes it was filled from (see
// field_bytes.h), and its messages name it by its caption.
class EntryFields {
public:
    enum class Kind { Line, Suggestions, Password };

    struct Field {
        int entryField; // its position in the entry line, which names its caption
        Kind kind;
        const char* objectName;
    };

    // Where the fields stand: the first caption at `top`, each next one
    // `pitch` lower, each field just under its caption, `width` wide.
    struct Placement {
        int top;
        int pitch;
        int width;
    };

    // Builds the fields with their captions in `window`.
    EntryFields(QWidget& window, std::span<const Field> fields, Placement placement);

    int count() const { return int(widgets_.size()); }
    QWidget* widget(int field) const { return widgets_.at(size_t(field)); }
    // The field's widget as the kind it is; null for a field of the other kind.
    QComboBox* combo(int field) const;
    QLineEdit* lineEdit(int field) const;
    // The field that `widget` is or lies in; -1 for none.
    int fieldOf(const QWidget* widget) const;
    QString caption(int field) const;

    QString text(int field) const;
    // Shows `text`; `bytes` are what it stands for while it is left as it is.
    void set(int field, const QString& text, const QByteArray& bytes);
    const QByteArray& loaded(int field) const { return loaded_.at(size_t(field)); }
    // The bytes the field's text stands for; none when Shift-JIS cannot hold it.
    std::optional<QByteArray> bytes(int field) const;

    // The first field whose text holds a comma, which would split the entry
    // line; -1 for none.
    int firstWithComma() const;
    // The message for the first field whose text the data file cannot hold as
    // it stands (a line break, or a character Shift-JIS cannot hold); none
    // when every field can be stored.
    std::optional<QString> firstUnstorableMessage() const;

    // What the window does for the keys both windows share.
    struct WindowCommands {
        std::function<void()> confirm;   // Return in the last field
        std::function<void()> cancel;    // Escape
        std::function<void()> focusNext; // Return outside the fields
    };
    // Return or Enter pressed in `target` moves the focus on to the next
    // field, or confirms in the last one; Escape cancels. True when the key
    // was one of them.
    bool takeWindowKey(int key, const QWidget* target, const WindowCommands& commands) const;

private:
    QWidget& window_;
    std::vector<int> entryFields_;
    std::vector<QWidget*> widgets_;
    std::vector<QByteArray> loaded_;
};
