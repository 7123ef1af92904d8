/*
 * Rates passwords by decoding the stored bytes from CP932 to UTF-8, asking ZxcvbnMatch for the
 * entropy in bits, and mapping the bits to a score from 0 to 4 and the score to a level and a
 * meter word. The batch form hands out batches of 64 through a shared atomic counter to helper
 * threads and the calling thread. Each thread writes only the result slots it claimed.
 */
#include "store/security/password_strength.h"

#include "store/text/cp932.h"

#include <zxcvbn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

namespace {

// Passwords a thread takes at a time: enough to make taking them cheap, few
// enough that the threads finish together.
constexpr size_t batchSize = 64;

} // namespace

PasswordStrength estimatePasswordStrength(const QByteArray& password)
{
    const QByteArray utf8 = cp932::decode(password).toUtf8();
    const double bits = ZxcvbnMatch(utf8.constData(), nullptr, nullptr);
    return {bits, strengthScore(bits)};
}

std::vector<PasswordStrength> estimatePasswordStrengths(std::span<const QByteArray> passwords)
{
    std::vector<PasswordStrength> strengths(passwords.size());
    std::atomic<size_t> next = 0;
    // Each fetch_add claims the next batch start, so every index is done by exactly one thread
    // without a lock. A thread stops once its claimed start lies past the end; the counter may
    // overshoot by a batch per thread, which is never used.
    const auto work = [&] {
        for (size_t begin = next.fetch_add(batchSize); begin < passwords.size();
             begin = next.fetch_add(batchSize)) {
            const size_t end = std::min(begin + batchSize, passwords.size());
            for (size_t k = begin; k < end; ++k)
                strengths[k] = estimatePasswordStrength(passwords[k]);
        }
    };
    // Rounded up: 130 passwords make 3 batches, so at most 3 threads even with 8 cores. With 0
    // passwords there are 0 threads, and work() returns at once.
    const size_t batches = (passwords.size() + batchSize - 1) / batchSize;
    const size_t threads =
        std::min<size_t>(batches, std::max(1u, std::thread::hardware_concurrency()));
    {
        // The jthreads join as this block ends, so strengths is complete before it is returned.
        // The calling thread works too, which is why t starts at 1.
        std::vector<std::jthread> helpers;
        try {
            for (size_t t = 1; t < threads; ++t)
                helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Without another thread the ones there are take its share.
        }
        work();
    }
    return strengths;
}

int strengthScore(double entropyBits)
{
    // The limits are about 9.97, 19.93, 26.58 and 33.22 bits. upper_bound counts the limits not
    // above entropyBits: 20 bits passes the first two, giving score 2. A value exactly on a limit
    // takes the higher score.
    static const std::array<double, 4> limits = {std::log2(1e3 + 5), std::log2(1e6 + 5),
                                                 std::log2(1e8 + 5), std::log2(1e10 + 5)};
    return static_cast<int>(std::upper_bound(limits.begin(), limits.end(), entropyBits) -
                            limits.begin());
}

StrengthLevel strengthLevel(int score)
{
    if (score <= 1)
        return StrengthLevel::Weak;
    return score == 2 ? StrengthLevel::Fair : StrengthLevel::Strong;
}

QString strengthWord(StrengthLevel level)
{
    switch (level) {
    case StrengthLevel::Weak:
        return QStringLiteral("弱い");
    case StrengthLevel::Fair:
        return QStringLiteral("普通");
    case StrengthLevel::Strong:
        // Strong falls through to the return below.
        break;
    }
    return QStringLiteral("強い");
}
