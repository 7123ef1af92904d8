#include "store/entries/password_generator.h"

#include "store/settings/options.h"
#include "store/text/cp932.h"

#include <QRandomGenerator>
#include <QVarLengthArray>

PasswordPool::PasswordPool(const QByteArray& text) : text_(text)
{
    for (qsizetype pos = 0; pos < text_.size(); pos += cp932::charLength(text_, pos))
        starts_.push_back(static_cast<int>(pos));
}

PasswordPool PasswordPool::fromOptions(const Options& options)
{
    QByteArray text;
    if (options.genLower)
        text += "abcdefghijklmnopqrstuvwxyz";
    if (options.genUpper)
        text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (options.genDigits)
        text += "0123456789";
    if (options.genSymbols)
        text += options.genSymbolSet;
    return PasswordPool(text);
}

namespace {

// The largest multiple of `bound` not above 2^32, as a 32-bit value (0 stands
// for 2^32 itself, when bound divides it). Values from it upwards are drawn
// again: keeping them would make the low results more likely.
quint32 rejectionLimit(quint32 bound)
{
    return quint32(0) - (quint32(0) - bound) % bound;
}

bool acceptable(quint32 value, quint32 limit)
{
    return limit == 0 || value < limit;
}

} // namespace

void drawUniformBelow(quint32 bound, QRandomGenerator& source, std::span<quint32> values)
{
    const quint32 limit = rejectionLimit(bound);
    // One request to the source for all values; a rejected value (rare: fewer
    // than bound in 2^32) is replaced by a fresh single draw.
    source.fillRange(values.data(), static_cast<qsizetype>(values.size()));
    for (quint32& value : values) {
        while (!acceptable(value, limit))
            value = source.generate();
        value %= bound;
    }
}

QByteArray PasswordPool::generate(int length, QRandomGenerator& source) const
{
    if (starts_.empty() || length <= 0)
        return {};
    QVarLengthArray<quint32, 64> values(length);
    drawUniformBelow(static_cast<quint32>(starts_.size()), source,
                     std::span<quint32>(values.data(), static_cast<size_t>(values.size())));
    if (starts_.size() == static_cast<size_t>(text_.size())) {
        // Single-byte characters only: position and byte offset agree.
        QByteArray password(length, Qt::Uninitialized);
        for (int n = 0; n < length; ++n)
            password[n] = text_[values[n]];
        return password;
    }
    QByteArray password;
    password.reserve(2 * length);
    for (quint32 value : values) {
        const int start = starts_[value];
        password += QByteArrayView(text_).sliced(start, cp932::charLength(text_, start));
    }
    return password;
}

QByteArray generatePassword(const Options& options)
{
    return PasswordPool::fromOptions(options).generate(options.genLength,
                                                       *QRandomGenerator::system());
}
