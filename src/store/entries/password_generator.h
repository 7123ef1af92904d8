#pragma once

#include <QByteArray>

#include <span>
#include <vector>

class QRandomGenerator;
struct Options;

// The characters passwords are drawn from. The pool keeps every character it is
// given, so a character that occurs k times is drawn k times as often. It steps
// by Shift-JIS character: a double-byte character in a hand-edited symbol set
// stays whole instead of yielding half a character.
class PasswordPool {
public:
    explicit PasswordPool(const QByteArray& text = {});

    // a-z, A-Z, 0-9 and then the symbol set unchanged, each when chosen.
    static PasswordPool fromOptions(const Options& options);

    const QByteArray& text() const { return text_; }
    // Number of characters (a double-byte pair counts once).
    int size() const { return static_cast<int>(starts_.size()); }
    bool isEmpty() const { return starts_.empty(); }

    // `length` characters, each an independent uniform draw of a pool position
    // from `source`. An empty pool yields an empty password.
    QByteArray generate(int length, QRandomGenerator& source) const;

private:
    QByteArray text_;
    std::vector<int> starts_;
};

// Fills `values` with independent uniform draws from 0 to bound - 1
// (bound > 0) without modulo bias: 32-bit values at or above the largest
// multiple of bound are drawn again. The generator draws every password
// through it. QRandomGenerator::bounded() is not used: it scales by
// multiplication without rejection, which favours some results by up to one
// part in 2^32 / bound.
void drawUniformBelow(quint32 bound, QRandomGenerator& source, std::span<quint32> values);

// One password from the system's cryptographically secure source, with the
// pool and length the options give (what the editor and the batch list make).
QByteArray generatePassword(const Options& options);
