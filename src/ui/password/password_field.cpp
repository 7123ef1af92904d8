/*
 * Makes masked password fields and turns typed text into cp932 bytes, telling the user about the
 * first character that cannot be encoded.
 */
#include "password_field.h"

#include "platform/dialogs.h"
#include "store/text/cp932.h"

QLineEdit* newPasswordField(QWidget* parent, const QString& objectName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    // "*" whatever the style would draw.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return field;
}

std::optional<QByteArray> passwordBytes(platform::Dialogs& dialogs, const QString& caption,
                                        const QString& typed)
{
    // Success returns the bytes unchanged and shows nothing.
    if (auto bytes = cp932::encode(typed))
        return bytes;
    // The caption and the first unencodable character fill the message. The caller gets an empty
    // optional and decides whether to clear its fields.
    dialogs.message(QStringLiteral("「%1」の欄に、保存できない文字「%2」が含まれています。"
                                   "別の文字で入力して下さい。")
                        .arg(caption, cp932::firstUnencodable(typed)));
    return std::nullopt;
}
