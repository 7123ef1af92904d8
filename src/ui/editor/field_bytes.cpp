/*
 * Works out the bytes a field stands for by comparing its shown text with the decoded form of the
 * bytes it was loaded from, and otherwise encoding the text as cp932. For combo boxes, a changed
 * text that exactly matches an item takes that item's stored bytes. Also builds the two messages
 * for texts that cannot be stored.
 */
#include "field_bytes.h"

#include "store/text/cp932.h"

#include <QComboBox>

std::optional<QByteArray> fieldBytes(const QString& text, const QByteArray& loaded)
{
    if (text == cp932::decode(loaded))
        return loaded;
    return cp932::encode(text);
}

std::optional<QByteArray> comboBytes(const QComboBox& combo, const QByteArray& loaded)
{
    const QString text = combo.currentText();
    // Only a changed text looks in the list, so an unchanged text keeps its loaded bytes even when
    // an item shows the same text. The match is exact and case-sensitive, so "abc" does not pick
    // an item "ABC".
    if (text != cp932::decode(loaded)) {
        const int item = combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0)
            return itemBytes(combo, item);
    }
    return fieldBytes(text, loaded);
}

QByteArray itemBytes(const QComboBox& combo, int index)
{
    return combo.itemData(index).toByteArray();
}

void insertItemKeepingText(QComboBox& combo, int position, const QByteArray& bytes)
{
    // The first item put into an empty list becomes the current one and would
    // replace the field's text.
    const QString text = combo.currentText();
    // A position below 0 appends the item after the last one.
    combo.insertItem(position < 0 ? combo.count() : position, cp932::decode(bytes), bytes);
    if (combo.currentText() != text)
        combo.setEditText(text);
}

QString unencodableMessage(const QString& fieldName, const QString& text)
{
    return QStringLiteral(
               "『%1』の欄にShift-JISで表せない文字「%2」があります。この文字は使えません。")
        .arg(fieldName, cp932::firstUnencodable(text));
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString lineBreakMessage(const QString& fieldName)
{
    return QStringLiteral("『%1』の欄に改行があります。改行は使えません。").arg(fieldName);
}
