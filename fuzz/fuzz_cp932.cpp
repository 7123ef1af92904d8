// The codec: decoding any bytes and encoding any UTF-16 text never fails
// badly. A text that encodes decodes back to itself; bytes that decode without
// a replacement character encode to bytes that decode to the same text (CP932
// has a few characters with two codes, so the bytes themselves may differ).
#include "fuzz_check.h"

#include "store/text/cp932.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = cp932::decode(bytes);
    if (!text.contains(QChar(0xFFFD))) {
        const auto encoded = cp932::encode(text);
        FUZZ_CHECK(encoded.has_value());
        FUZZ_CHECK(cp932::decode(*encoded) == text);
        FUZZ_CHECK(cp932::encode(cp932::decode(*encoded)) == encoded);
    }

    const QString utf16(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    const auto encoded = cp932::encode(utf16);
    if (encoded)
        FUZZ_CHECK(cp932::decode(*encoded) == utf16);
    FUZZ_CHECK(cp932::firstUnencodable(utf16).isEmpty() == encoded.has_value());
    return 0;
}
