// How fast passwords of 16 characters are made, against the raw speed of the
// secure random source they are drawn from (the same amount of random words,
// requested the same way). A ratio near 1 means the generator costs little
// beyond the source itself.
#include "store/entries/password_generator.h"
#include "store/settings/options.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <array>
#include <cstdio>

namespace {

constexpr int length = 16;
constexpr qint64 minimumNanoseconds = 1'000'000'000;

// Runs `step` until a second has passed; returns steps per second.
template <typename Step> double perSecond(Step step)
{
    QElapsedTimer timer;
    timer.start();
    qint64 count = 0;
    while (timer.nsecsElapsed() < minimumNanoseconds) {
        for (int n = 0; n < 1000; ++n)
            step();
        count += 1000;
    }
    return double(count) * 1e9 / double(timer.nsecsElapsed());
}

} // namespace

int main()
{
    QRandomGenerator& source = *QRandomGenerator::system();
    quint64 sink = 0;

    const double raw = perSecond([&] {
        std::array<quint32, length> words;
        source.fillRange(words.data(), words.size());
        sink += words[0];
    });

    Options options;
    options.genLength = length;
    const PasswordPool pool = PasswordPool::fromOptions(options);
    const double passwords =
        perSecond([&] { sink += static_cast<quint64>(pool.generate(length, source).size()); });
    const double withPool =
        perSecond([&] { sink += static_cast<quint64>(generatePassword(options).size()); });

    std::printf("secure source, %d words per request: %.0f requests/s (baseline)\n", length, raw);
    std::printf("passwords of %d characters:          %.0f /s  ratio %.2f\n", length, passwords,
                passwords / raw);
    std::printf("same, pool built for each password:  %.0f /s  ratio %.2f\n", withPool,
                withPool / raw);
    // Printing the sum of the results keeps the compiler from dropping the work.
    std::printf("(check value %llu)\n", static_cast<unsigned long long>(sink % 1000));
    return 0;
}
