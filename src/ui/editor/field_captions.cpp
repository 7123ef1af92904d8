/*
 * Maps an entry field position to its caption; at() throws std::out_of_range for any position
 * outside 0 to 5.
 */
#include "field_captions.h"

#include <array>

QString fieldCaption(int entryField)
{
    static const std::array<QString, 6> captions = {
        QStringLiteral("登録名"), QStringLiteral("ログイン名"),     QStringLiteral("パスワード"),
        QStringLiteral("URL"),    QStringLiteral("メールアドレス"), QStringLiteral("ジャンル")};
    return captions.at(static_cast<size_t>(entryField));
}
