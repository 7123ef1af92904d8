/*
 * Converts between CP932 bytes and QString text through the Win32 code-page calls, and is built
 * only on Windows. Decoding first tries the whole byte array, and falls back to one character at a
 * time, with U+FFFD for each bad one, only when some sequence is invalid. Encoding is strict: any
 * character without an exact CP932 form means no result.
 */
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "store/text/cp932.h"
#include "store/text/cp932_conversion.h"

#include <windows.h>

namespace cp932::detail {

namespace {

constexpr UINT codePage = 932;

// Appends the UTF-16 of `size` bytes; false when they are not valid CP932.
bool appendDecoded(const char* data, int size, QString& out)
{
    if (size == 0)
        return true;
    // The null-buffer call only measures, and with MB_ERR_INVALID_CHARS it returns 0 for any
    // invalid sequence, so nothing is appended then.
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, data, size, nullptr, 0);
    if (length <= 0)
        return false;
    const qsizetype start = out.size();
    // Grows `out` by the measured count and converts straight into the new tail, after the text it
    // already held.
    out.resize(start + length);
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, data, size,
                        reinterpret_cast<wchar_t*>(out.data() + start), length);
    return true;
}

} // namespace

QString decodeWithReplacement(const QByteArray& bytes)
{
    QString text;
    if (appendDecoded(bytes.constData(), static_cast<int>(bytes.size()), text))
        return text;
    // Character by character, so one bad character does not cost the others.
    text.clear();
    for (qsizetype pos = 0; pos < bytes.size();) {
        qsizetype length = charLength(bytes, pos);
        // A lead byte followed by a byte below 0x40 cannot form a double-byte character, so only
        // the lead byte counts as bad; for example 0x81 0x31 gives U+FFFD, then '1'.
        if (length == 2 && static_cast<unsigned char>(bytes[pos + 1]) < 0x40)
            length = 1;
        if (!appendDecoded(bytes.constData() + pos, static_cast<int>(length), text))
            text += QChar(0xFFFD);
        pos += length;
    }
    return text;
}

std::optional<QByteArray> encodeStrict(const QString& text)
{
    // A zero-length conversion would return 0, which the check below reads as failure.
    if (text.isEmpty())
        return QByteArray();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int wideLength = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS stops unmapped characters from becoming look-alikes, so they become the
    // default character and set usedDefault, which rejects the whole text.
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, wideLength,
                                           nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, wideLength, bytes.data(), length,
                        nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return bytes;
}

} // namespace cp932::detail

#endif
