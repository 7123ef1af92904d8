#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Every text the program stores or compares is a CP932 (Shift-JIS) byte string.
// This module is the one place that knows the byte-level rules and converts
// between those bytes and the QString that widgets show and take.
namespace cp932 {

// True for a byte that starts a double-byte character (81-9F, E0-FC).
constexpr bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Length in bytes of the character starting at `pos`: 2 for a lead byte that
// has a following byte, else 1. Stepping with it never takes a trail byte for
// the start of a character.
inline qsizetype charLength(const QByteArray& text, qsizetype pos)
{
    return isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Whether the byte at `pos` starts a character, given that `boundary` (<= pos)
// does. Only the run of lead-range bytes right before `pos` matters: an odd run
// ends with a lead byte whose trail byte is at `pos`.
inline bool startsCharacter(const char* text, qsizetype boundary, qsizetype pos)
{
    qsizetype run = 0;
    while (pos - run > boundary && isLeadByte(static_cast<unsigned char>(text[pos - run - 1])))
        ++run;
    return run % 2 == 0;
}

// True when the text's last character is a lead byte without its trail byte
// (stepping by character from the start). Followed by another byte, such a
// text would take that byte for its second one.
bool endsInLoneLeadByte(const QByteArray& text);

// Whether any byte is a comma, CR or LF, trail bytes included. Eight bytes
// are looked at at once: most texts checked hold none.
bool hasCommaOrLineBreakByte(QByteArrayView text);

// Position of the first single-byte character `byte` at or after `from`,
// stepping by character; -1 when there is none.
qsizetype indexOfByte(QByteArrayView text, char byte, qsizetype from = 0);

// Splits at every single-byte character `separator`, stepping by character.
QList<QByteArray> split(const QByteArray& text, char separator);

// Number of characters, a double-byte pair counting as one.
qsizetype characterCount(const QByteArray& text);

// True when the text holds a double-byte (full-width) character.
bool hasDoubleByteCharacter(const QByteArray& text);

// Removes leading and trailing bytes 00 to 20 (blanks and control characters).
QByteArray trimmed(const QByteArray& text);
// The same as a view of `text`.
QByteArrayView trimmedView(QByteArrayView text);

// Lower-cases the letters of CP932 that have case: ASCII, full-width Latin,
// Greek and Cyrillic. Kana and width are never folded.
QByteArray toLower(QByteArrayView text);
// The same, appended to `out`: a caller folding many texts reuses one buffer.
void appendLower(QByteArray& out, QByteArrayView text);

// Whole-text equality ignoring letter case as toLower() folds it.
bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b);

// Substring search by character (a match never starts on a trail byte).
qsizetype indexOf(const QByteArray& haystack, const QByteArray& needle, qsizetype from = 0);

// Bytes to text. Bytes that are not valid CP932 become U+FFFD for display; the
// stored bytes themselves are never changed by showing them.
QString decode(QByteArrayView bytes);

// Text to bytes, or nothing when a character of the text has no CP932 form.
std::optional<QByteArray> encode(const QString& text);

// The first character of `text` that CP932 cannot hold, or an empty string.
QString firstUnencodable(const QString& text);

} // namespace cp932
