#pragma once

#include <QByteArrayView>

#include <array>
#include <optional>
#include <string>

class QCollator;

// Sort keys for texts of printable ASCII under a collator that ignores letter
// case, made without the collator. Such a character is one collation element
// of its own, with no contraction, and case is its only tertiary difference,
// so the collator orders two such texts by their characters' order alone:
// each character's rank, taken from the collator once, makes a key compared
// as plain bytes. Only the order is the collator's: texts equal under it stay
// for the caller to tell apart.
// Kept over QCollator's own keys: with those alone the batch list sorted by
// title 1.55x as slow at 10,000 entries (8.7 against 5.6 ms), 4x at 100,000.
class AsciiCollation {
public:
    // Ranks the 95 printable characters by `ignoringCase`. When that collator
    // does not treat a capital letter as its small one, no key is made.
    explicit AsciiCollation(const QCollator& ignoringCase);

    // The key of `bytes`, which compares with another key as the collator
    // compares the texts; none when a byte is not printable ASCII.
    std::optional<std::string> key(QByteArrayView bytes) const;

private:
    // Rank from 1 by character; 0 for one without a key.
    std::array<char, 0x80> rank_{};
};
