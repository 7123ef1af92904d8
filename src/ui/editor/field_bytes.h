#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QComboBox;

// The bytes behind the text fields of the editor and the defaults window.
//
// A field filled from stored bytes keeps those bytes exactly as long as it
// shows their text, so bytes that are not valid Shift-JIS survive a change of
// another field. A changed text is encoded; it has no bytes when Shift-JIS
// cannot hold one of its characters.
std::optional<QByteArray> fieldBytes(const QString& text, const QByteArray& loaded);

// The same for a combo box, whose items keep their own stored bytes: a text
// picked from the list stands for that item's bytes.
std::optional<QByteArray> comboBytes(const QComboBox& combo, const QByteArray& loaded);

// The stored bytes of a combo item.
QByteArray itemBytes(const QComboBox& combo, int index);

// Inserts an item for `bytes` at `position` (-1: at the end) without touching
// the text the field shows.
void insertItemKeepingText(QComboBox& combo, int position, const QByteArray& bytes);

// Whether the text holds a CR or LF (a pasted text can): stored, it would
// split its line of the data file.
bool hasLineBreak(const QString& text);

// The message for a text with a line break, naming the field by its caption.
QString lineBreakMessage(const QString& fieldName);

// The message for a text Shift-JIS cannot hold, naming the field by its
// caption (without the leading "・").
QString unencodableMessage(const QString& fieldName, const QString& text);
