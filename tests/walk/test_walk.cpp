// The random walk over the program: a fixed set of seeds under ctest, and as
// many seeds as time allows when WALK_MINUTES is set (scripts/walk.sh).
#include "walk.h"

#include "fixtures.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

namespace {

// Each ctest seed walks this many steps.
constexpr int stepsPerWalk = 120;

// Empty when the walk of `seed` passes; otherwise its shortest failing walk.
QString walkSeed(std::uint64_t seed, int steps)
{
    const std::vector<walk::Step> all = walk::stepsOf(seed, steps);
    const auto failure = walk::runWalk(all);
    if (!failure)
        return {};
    // Shrinking replays the walk many times: say at once what failed.
    std::fprintf(stderr, "walk seed %llu fails \"%s\" after step %d; shrinking\n%s\n",
                 static_cast<unsigned long long>(seed), qPrintable(failure->check), failure->step,
                 qPrintable(failure->detail));
    const std::vector<walk::Step> shortest = walk::shrunk(all, *failure);
    const auto again = walk::runWalk(shortest);
    return walk::describe(seed, again ? *again : *failure) + QStringLiteral("as steps:\n") +
           walk::asCode(again ? shortest : all) + QLatin1Char('\n');
}

// Fails the test with the walk's first line; the whole walk goes to the error
// output, where QtTest does not cut long messages.
#define VERIFY_WALK_PASSES(failure)                                                                \
    do {                                                                                           \
        const QString walkFailure = (failure);                                                     \
        if (!walkFailure.isEmpty()) {                                                              \
            std::fputs(qPrintable(walkFailure), stderr);                                           \
            QFAIL(qPrintable(walkFailure.section(QLatin1Char('\n'), 0, 0)));                       \
        }                                                                                          \
    } while (false)

} // namespace

class TestWalk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void aWalkKeepsEveryGuarantee_data()
    {
        QTest::addColumn<quint64>("seed");
        for (quint64 seed = 1; seed <= 6; ++seed)
            QTest::addRow("seed %llu", seed) << seed;
    }
    void aWalkKeepsEveryGuarantee()
    {
        QFETCH(quint64, seed);
        VERIFY_WALK_PASSES(walkSeed(seed, stepsPerWalk));
    }

    // WALK_REPLAY holds steps as a failing walk
    // prints them: that walk alone.
    void replaysTheGivenSteps()
    {
        const QString code = qEnvironmentVariable("WALK_REPLAY");
        if (code.isEmpty())
            QSKIP("WALK_REPLAY not set");
        const auto steps = walk::stepsFromCode(code);
        QVERIFY2(steps, "WALK_REPLAY holds no steps");
        const auto failure = walk::runWalk(*steps);
        VERIFY_WALK_PASSES(failure ? walk::describe(0, *failure) : QString());
    }

    // scripts/walk.sh: seeds from
    // WALK_FIRST_SEED on for WALK_MINUTES
    // minutes.
    void walksForAsLongAsAsked()
    {
        const int minutes = qEnvironmentVariableIntValue("WALK_MINUTES");
        if (minutes <= 0)
            QSKIP("WALK_MINUTES not set "
                  "(scripts/walk.sh --minutes N)");
        const int steps = qEnvironmentVariableIsSet("WALK_STEPS")
                              ? qEnvironmentVariableIntValue("WALK_STEPS")
                              : 400;
        quint64 seed = qgetenv("WALK_FIRST_SEED").toULongLong();
        QElapsedTimer clock;
        clock.start();
        int walks = 0;
        while (clock.elapsed() < qint64(minutes) * 60'000) {
            VERIFY_WALK_PASSES(walkSeed(seed, steps));
            ++seed;
            ++walks;
        }
        qInfo("%d walks of %d steps, seeds up "
              "to %llu, found nothing",
              walks, steps, seed - 1);
    }
};

QTEST_MAIN(TestWalk)
#include "test_walk.moc"
