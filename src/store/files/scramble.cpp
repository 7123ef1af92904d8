/*
 * Derives one key byte from the key text and XORs every byte of the data with it, either in a copy
 * or in place.
 */
#include "store/files/scramble.h"

namespace {

unsigned char keyByteOf(const QByteArray& key)
{
    unsigned char keyByte = 0;
    // The sum wraps modulo 256: key "ab" gives 0x61 + 0x62 = 0xC3.
    for (const char c : key)
        keyByte = static_cast<unsigned char>(keyByte + static_cast<unsigned char>(c));
    return keyByte;
}

} // namespace

QByteArray scrambledCopy(const QByteArray& data, const QByteArray& key)
{
    QByteArray result = data;
    scrambleInPlace(result, key);
    return result;
}

void scrambleInPlace(QByteArray& data, const QByteArray& key)
{
    const unsigned char keyByte = keyByteOf(key);
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    for (qsizetype i = 0; i < data.size(); ++i)
        bytes[i] ^= keyByte;
}
