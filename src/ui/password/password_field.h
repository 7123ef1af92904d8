#pragma once

#include <QByteArray>
#include <QLineEdit>
#include <QString>

#include <optional>

namespace platform {
class Dialogs;
}

// A line edit that shows "*" for every character and never gives its text to
// anything but the window that owns it.
QLineEdit* newPasswordField(QWidget* parent, const QString& objectName);

// The Shift-JIS bytes of a password typed into the field captioned `caption`,
// or nothing after telling the user which character the list cannot store.
std::optional<QByteArray> passwordBytes(platform::Dialogs& dialogs, const QString& caption,
                                        const QString& typed);
