#include <QtGlobal>

#ifndef Q_OS_WIN

#include "store/text/cp932.h"
#include "store/text/cp932_conversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace cp932::detail {

namespace {

// glibc's "CP932" matches the Windows code page byte for byte and reports bad
// input, which Qt's ICU codec does not do reliably. One descriptor per
// direction, guarded because iconv descriptors hold state.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (handle_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `input`; on a bad sequence calls `onBad(offset)` which returns
    // how many input bytes to skip and what to emit instead, or fails.
    template <typename OnBad>
    std::optional<QByteArray> convert(const char* input, size_t length, OnBad onBad)
    {
        std::lock_guard lock(mutex_);
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        QByteArray output;
        output.resize(static_cast<qsizetype>(length * 4 + 16));
        char* in = const_cast<char*>(input);
        size_t inLeft = length;
        size_t outUsed = 0;
        while (inLeft > 0) {
            char* out = output.data() + outUsed;
            size_t outLeft = static_cast<size_t>(output.size()) - outUsed;
            const size_t rc = iconv(handle_, &in, &inLeft, &out, &outLeft);
            outUsed = static_cast<size_t>(out - output.data());
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            std::optional<std::pair<size_t, QByteArray>> replacement = onBad(in, inLeft);
            if (!replacement)
                return std::nullopt;
            const QByteArray& substitute = replacement->second;
            if (static_cast<size_t>(output.size()) < outUsed + substitute.size() + 16)
                output.resize(static_cast<qsizetype>(outUsed + substitute.size()) * 2 + 16);
            std::memcpy(output.data() + outUsed, substitute.constData(), substitute.size());
            outUsed += substitute.size();
            in += replacement->first;
            inLeft -= replacement->first;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        output.resize(static_cast<qsizetype>(outUsed));
        return output;
    }

private:
    iconv_t handle_;
    std::mutex mutex_;
};

Converter& decoder()
{
    static Converter converter("UTF-16LE", "CP932");
    return converter;
}

Converter& encoder()
{
    static Converter converter("CP932", "UTF-16LE");
    return converter;
}

} // namespace

QString decodeWithReplacement(const QByteArray& bytes)
{
    static const QByteArray replacement = [] {
        const char16_t ch = 0xFFFD;
        return QByteArray(reinterpret_cast<const char*>(&ch), 2);
    }();
    const auto utf16 = decoder().convert(
        bytes.constData(), static_cast<size_t>(bytes.size()),
        [](const char* at, size_t left) -> std::optional<std::pair<size_t, QByteArray>> {
            // A bad pair is skipped as one character when it starts with a
            // lead byte, so the next character is not misread.
            const size_t skip = isLeadByte(static_cast<unsigned char>(*at)) && left >= 2 &&
                                        static_cast<unsigned char>(at[1]) >= 0x40
                                    ? 2
                                    : 1;
            return std::make_pair(skip, replacement);
        });
    if (!utf16)
        return QString(bytes.size(), QChar(0xFFFD));
    return QString(reinterpret_cast<const QChar*>(utf16->constData()), utf16->size() / 2);
}

std::optional<QByteArray> encodeStrict(const QString& text)
{
    return encoder().convert(
        reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2,
        [](const char*, size_t) -> std::optional<std::pair<size_t, QByteArray>> {
            return std::nullopt;
        });
}

} // namespace cp932::detail

#endif
