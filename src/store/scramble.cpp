/*
 * Returns a same-length copy with each byte XORed by one key byte, the key's bytes summed modulo
 * 256.
 */
#include "scramble.h"

QByteArray MyXorPass(const QByteArray& data, const QByteArray& key)
{
    unsigned char keyByte = 0;
    for (const char c : key)
        keyByte = static_cast<unsigned char>(keyByte + static_cast<unsigned char>(c));
    // Left uninitialized because the loop below writes every byte.
    QByteArray result(data.size(), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    auto* out = reinterpret_cast<unsigned char*>(result.data());
    for (qsizetype i = 0; i < data.size(); ++i)
        out[i] = in[i] ^ keyByte;
    return result;
}
