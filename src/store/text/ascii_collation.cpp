/*
 * The constructor checks case folding, sorts the printable codes with the collator and gives tied
 * codes one rank; key() then only looks ranks up.
 */
#include "store/text/ascii_collation.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

constexpr int firstPrintable = 0x20;
constexpr int lastPrintable = 0x7E;

QString textOf(int code)
{
    return QString(QChar(code));
}

} // namespace

AsciiCollation::AsciiCollation(const QCollator& ignoringCase)
{
    for (int code = 'A'; code <= 'Z'; ++code) {
        // One capital unequal to its small letter leaves every rank 0, so key() gives nothing for
        // any non-empty text.
        if (ignoringCase.compare(textOf(code), textOf(code + ('a' - 'A'))) != 0)
            return;
    }
    std::vector<int> codes;
    for (int code = firstPrintable; code <= lastPrintable; ++code)
        codes.push_back(code);
    std::stable_sort(codes.begin(), codes.end(), [&ignoringCase](int a, int b) {
        return ignoringCase.compare(textOf(a), textOf(b)) < 0;
    });
    char rank = 0;
    for (size_t index = 0; index < codes.size(); ++index) {
        // A code the collator ties with the one before it shares that rank, so "Ab" and "aB" get
        // equal keys.
        if (index == 0 || ignoringCase.compare(textOf(codes[index - 1]), textOf(codes[index])) != 0)
            ++rank;
        rank_[static_cast<size_t>(codes[index])] = rank;
    }
}

std::optional<std::string> AsciiCollation::key(QByteArrayView bytes) const
{
    std::string key(static_cast<size_t>(bytes.size()), '\0');
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const auto code = static_cast<unsigned char>(bytes[index]);
        // Bytes 0x80 and above fall outside the table and, like control bytes, count as rank 0.
        const char rank = code < rank_.size() ? rank_[code] : 0;
        if (rank == 0)
            return std::nullopt;
        key[static_cast<size_t>(index)] = rank;
    }
    return key;
}
