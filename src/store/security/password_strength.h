#pragma once

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

// How hard a password is to guess, as zxcvbn (the C library zxcvbn-c) reckons
// it. A password is stored as Shift-JIS bytes; it is decoded and handed to
// zxcvbn as UTF-8 (bytes that are not valid Shift-JIS count as U+FFFD).
//
// zxcvbn knows English words, names, dates and keyboard runs; a character
// outside ASCII counts as brute-force guessing over a large alphabet, so a
// password of kana alone rates high however common the word is.
//
// zxcvbn keeps no state between calls (its dictionary is compiled in and it
// writes no shared data), so estimates may run on several threads at once.

struct PasswordStrength {
    // zxcvbn's estimate: log2 of the guesses an attacker would need.
    double entropyBits = 0;
    // 0 (guessed at once) to 4 (very hard); see strengthScore().
    int score = 0;
};

// What the strength meter says: 弱い for scores 0 and 1, 普通 for 2, 強い for 3 and 4.
enum class StrengthLevel { Weak, Fair, Strong };

PasswordStrength estimatePasswordStrength(const QByteArray& password);

// The strengths of many passwords, in their order, spread over the processor's
// cores.
std::vector<PasswordStrength> estimatePasswordStrengths(std::span<const QByteArray> passwords);

// zxcvbn's score from its estimate, the way its original does it: guesses =
// 2^entropyBits; under 10^3 + 5 guesses scores 0, under 10^6 + 5 scores 1,
// under 10^8 + 5 scores 2, under 10^10 + 5 scores 3, anything more 4. (The
// + 5 keeps a password at exactly 1000 guesses, say, below the line however
// the logarithms round.)
int strengthScore(double entropyBits);

StrengthLevel strengthLevel(int score);

// The meter's word: "弱い", "普通" or "強い".
QString strengthWord(StrengthLevel level);
