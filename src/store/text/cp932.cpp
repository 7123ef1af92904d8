#include "store/text/cp932.h"

#include "store/text/cp932_conversion.h"

#include <cstring>
#include <utility>

namespace cp932 {

bool endsInLoneLeadByte(const QByteArray& text)
{
    // Only a text whose last byte is in the lead range can end in one.
    if (text.isEmpty() || !isLeadByte(static_cast<unsigned char>(text.back())))
        return false;
    qsizetype pos = 0;
    while (pos < text.size() && pos + charLength(text, pos) < text.size())
        pos += charLength(text, pos);
    return pos + 1 == text.size() && isLeadByte(static_cast<unsigned char>(text[pos]));
}

bool hasCommaOrLineBreakByte(QByteArrayView text)
{
    // A word holds a zero byte exactly when (word - ones) & ~word & highs is
    // not zero; XOR with a repeated byte turns that byte into zero.
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto zeroIn = [](quint64 word) { return (word - ones) & ~word & highs; };
    const char* const data = text.data();
    const qsizetype size = text.size();
    qsizetype pos = 0;
    for (; pos + 8 <= size; pos += 8) {
        quint64 word;
        std::memcpy(&word, data + pos, sizeof word);
        if (zeroIn(word ^ (ones * ',')) | zeroIn(word ^ (ones * '\r')) |
            zeroIn(word ^ (ones * '\n')))
            return true;
    }
    for (; pos < size; ++pos) {
        if (data[pos] == ',' || data[pos] == '\r' || data[pos] == '\n')
            return true;
    }
    return false;
}

qsizetype indexOfByte(QByteArrayView text, char byte, qsizetype from)
{
    // memchr finds candidates fast; a candidate that is the trail byte of a
    // double-byte character is skipped. Each byte is looked at a bounded number
    // of times, so the search stays linear.
    const char* const base = text.data();
    for (qsizetype searchFrom = from; searchFrom < text.size();) {
        const void* hit =
            std::memchr(base + searchFrom, byte, static_cast<size_t>(text.size() - searchFrom));
        if (!hit)
            return -1;
        const qsizetype pos = static_cast<const char*>(hit) - base;
        if (startsCharacter(base, from, pos))
            return pos;
        searchFrom = pos + 1;
    }
    return -1;
}

QList<QByteArray> split(const QByteArray& text, char separator)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (qsizetype at = indexOfByte(text, separator); at >= 0;
         at = indexOfByte(text, separator, start)) {
        parts.append(text.mid(start, at - start));
        start = at + 1;
    }
    parts.append(text.mid(start));
    return parts;
}

qsizetype characterCount(const QByteArray& text)
{
    qsizetype count = 0;
    for (qsizetype pos = 0; pos < text.size(); pos += charLength(text, pos))
        ++count;
    return count;
}

bool hasDoubleByteCharacter(const QByteArray& text)
{
    return characterCount(text) != text.size();
}

namespace {

// Where `text` begins and ends without the blanks at either end.
std::pair<qsizetype, qsizetype> boundsWithoutBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return {begin, end};
}

} // namespace

QByteArray trimmed(const QByteArray& text)
{
    const auto [begin, end] = boundsWithoutBlanks(text);
    return text.mid(begin, end - begin);
}

QByteArrayView trimmedView(QByteArrayView text)
{
    const auto [begin, end] = boundsWithoutBlanks(text);
    return text.sliced(begin, end - begin);
}

namespace {

// Lower-case form of a double-byte character, or the same code.
unsigned lowerDoubleByte(unsigned code)
{
    if (code >= 0x8260 && code <= 0x8279) // full-width A-Z
        return code + 0x21;
    if (code >= 0x839F && code <= 0x83B6) // Greek capitals
        return code + 0x20;
    if (code >= 0x8440 && code <= 0x8460) { // Cyrillic capitals; 847F is not a letter
        const unsigned index = code - 0x8440;
        return 0x8470 + index + (index >= 15 ? 1 : 0);
    }
    return code;
}

} // namespace

QByteArray toLower(QByteArrayView text)
{
    QByteArray result;
    appendLower(result, text);
    return result;
}

void appendLower(QByteArray& out, QByteArrayView text)
{
    const qsizetype start = out.size();
    const qsizetype size = text.size();
    // resize() grows the buffer geometrically, and costs less than append().
    out.resize(start + size);
    char* const lowered = out.data() + start;
    if (size > 0)
        std::memcpy(lowered, text.data(), size_t(size));
    for (qsizetype pos = 0; pos < size;) {
        const auto byte = static_cast<unsigned char>(lowered[pos]);
        if (isLeadByte(byte) && pos + 1 < size) {
            const unsigned code = (byte << 8) | static_cast<unsigned char>(lowered[pos + 1]);
            const unsigned lower = lowerDoubleByte(code);
            if (lower != code) {
                lowered[pos] = static_cast<char>(lower >> 8);
                lowered[pos + 1] = static_cast<char>(lower & 0xFF);
            }
            pos += 2;
        } else {
            if (byte >= 'A' && byte <= 'Z')
                lowered[pos] = static_cast<char>(byte + 0x20);
            ++pos;
        }
    }
}

namespace {

// The bytes of a text as toLower() gives them, one at a time, without
// building the lowered copy: settings look up every key this way.
class LoweredBytes {
public:
    explicit LoweredBytes(QByteArrayView text) : text_(text) {}

    char next()
    {
        if (hasTrail_) {
            hasTrail_ = false;
            return trail_;
        }
        const auto byte = static_cast<unsigned char>(text_[pos_]);
        if (isLeadByte(byte) && pos_ + 1 < text_.size()) {
            const unsigned lower =
                lowerDoubleByte((byte << 8) | static_cast<unsigned char>(text_[pos_ + 1]));
            pos_ += 2;
            trail_ = static_cast<char>(lower & 0xFF);
            hasTrail_ = true;
            return static_cast<char>(lower >> 8);
        }
        ++pos_;
        return static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte);
    }

private:
    QByteArrayView text_;
    qsizetype pos_ = 0;
    char trail_ = 0;
    bool hasTrail_ = false;
};

} // namespace

bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    LoweredBytes left(a);
    LoweredBytes right(b);
    for (qsizetype pos = 0; pos < a.size(); ++pos) {
        if (left.next() != right.next())
            return false;
    }
    return true;
}

qsizetype indexOf(const QByteArray& haystack, const QByteArray& needle, qsizetype from)
{
    if (needle.isEmpty())
        return from <= haystack.size() ? from : -1;
    qsizetype pos = from;
    while (pos >= 0) {
        const qsizetype hit = haystack.indexOf(needle, pos);
        if (hit < 0)
            return -1;
        // Accept the hit only when it starts on a character boundary.
        while (pos < hit)
            pos += charLength(haystack, pos);
        if (pos == hit)
            return hit;
    }
    return -1;
}

namespace {

bool isPlainAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    if (isPlainAscii(bytes))
        return QString::fromLatin1(bytes);
    return detail::decodeWithReplacement(bytes.toByteArray());
}

std::optional<QByteArray> encode(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    if (latin.size() == text.size() && isPlainAscii(latin) && QString::fromLatin1(latin) == text)
        return latin;
    auto bytes = detail::encodeStrict(text);
    // A converter may map a few characters that CP932 lacks (yen sign, em
    // dash, ...) to near neighbours; such a text does not survive the round trip.
    if (!bytes || decode(*bytes) != text)
        return std::nullopt;
    return bytes;
}

QString firstUnencodable(const QString& text)
{
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype length = text[pos].isHighSurrogate() && pos + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(pos, length);
        if (!encode(character))
            return character;
        pos += length;
    }
    return {};
}

} // namespace cp932
