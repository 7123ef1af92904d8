// The password generator: the pool the options build, exact lengths, only pool
// characters, and uniform draws (duplicates weigh more, no modulo bias).
//
// The statistical cases draw from the real secure source and compare the
// counts with a chi-square statistic. Each threshold is chosen so that a
// correct generator exceeds it with probability below 1e-8 (upper tail
// Q(k/2, x/2) of the chi-square distribution with k degrees of freedom,
// computed with the regularised incomplete gamma function):
//   k = 1:  P(X > 35)  = 3.3e-9
//   k = 25: P(X > 90)  = 2.9e-9
//   k = 99: P(X > 205) = 2.2e-9
// With five such checks a correct generator fails this suite with probability
// below 2e-8. The faults they look for (a position never drawn, duplicates
// merged, modulo bias, repeated draws) push the statistic into the thousands.
#include "fixtures.h"

#include "store/entries/password_generator.h"
#include "store/settings/options.h"
#include "store/text/cp932.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>
#include <vector>

Q_DECLARE_METATYPE(Options)

namespace {

Options optionsWith(bool lower, bool upper, bool digits, bool symbols, const QByteArray& set)
{
    Options options;
    options.genLower = lower;
    options.genUpper = upper;
    options.genDigits = digits;
    options.genSymbols = symbols;
    options.genSymbolSet = set;
    return options;
}

// Pearson's statistic of observed counts against expected probabilities.
double chiSquare(const std::map<QByteArray, qint64>& observed,
                 const std::map<QByteArray, double>& probability, qint64 draws)
{
    double sum = 0;
    for (const auto& [character, p] : probability) {
        const auto it = observed.find(character);
        const double count = it == observed.end() ? 0.0 : double(it->second);
        const double expected = p * double(draws);
        sum += (count - expected) * (count - expected) / expected;
    }
    return sum;
}

// Counts of every character of `draws` characters drawn from `pool`.
std::map<QByteArray, qint64> countDraws(const PasswordPool& pool, qint64 draws)
{
    std::map<QByteArray, qint64> counts;
    const int chunk = 1000;
    for (qint64 done = 0; done < draws; done += chunk) {
        const QByteArray password = pool.generate(chunk, *QRandomGenerator::system());
        for (qsizetype pos = 0; pos < password.size(); pos += cp932::charLength(password, pos))
            ++counts[password.mid(pos, cp932::charLength(password, pos))];
    }
    return counts;
}

} // namespace

class TestPasswordGenerator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void poolFromOptions_data()
    {
        QTest::addColumn<Options>("options");
        QTest::addColumn<QByteArray>("pool");
        QTest::newRow("letters and digits")
            << optionsWith(true, true, true, false, "!#")
            << QByteArray("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        QTest::newRow("digits only")
            << optionsWith(false, false, true, false, "") << QByteArray("0123456789");
        QTest::newRow("symbols kept as typed, blanks and repeats too")
            << optionsWith(false, false, false, true, "! #!") << QByteArray("! #!");
        QTest::newRow("lower case then symbols") << optionsWith(true, false, false, true, "a,")
                                                 << QByteArray("abcdefghijklmnopqrstuvwxyza,");
        QTest::newRow("nothing chosen")
            << optionsWith(false, false, false, false, "!#") << QByteArray();
        QTest::newRow("empty symbol set")
            << optionsWith(false, false, false, true, "") << QByteArray();
    }
    void poolFromOptions()
    {
        QFETCH(Options, options);
        QFETCH(QByteArray, pool);
        QCOMPARE(PasswordPool::fromOptions(options).text(), pool);
    }

    void exactLengthFromPoolCharactersOnly_data()
    {
        QTest::addColumn<Options>("options");
        QTest::addColumn<QString>("allowed");
        QTest::newRow("four digits") << [] {
            Options o = optionsWith(false, false, true, false, "");
            o.genLength = 4;
            return o;
        }() << QStringLiteral("0123456789");
        QTest::newRow("forty of ! and #") << [] {
            Options o = optionsWith(false, false, false, true, "!#");
            o.genLength = 40;
            return o;
        }() << QStringLiteral("!#");
        QTest::newRow("default eight") << Options()
                                       << QStringLiteral("abcdefghijklmnopqrstuvwxyz"
                                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        QTest::newRow("double-byte symbol stays whole") << [] {
            Options o = optionsWith(false, false, false, true, sjis("x表"));
            o.genLength = 16;
            return o;
        }() << QStringLiteral("x表");
    }
    void exactLengthFromPoolCharactersOnly()
    {
        QFETCH(Options, options);
        QFETCH(QString, allowed);
        for (int run = 0; run < 500; ++run) {
            const QByteArray password = generatePassword(options);
            QCOMPARE(cp932::characterCount(password), options.genLength);
            const QString text = cp932::decode(password);
            QCOMPARE(text.size(), options.genLength);
            for (QChar c : text)
                QVERIFY2(allowed.contains(c), qPrintable(text));
        }
    }

    void emptyPoolYieldsEmptyPassword()
    {
        Options options = optionsWith(false, false, false, true, "");
        options.genLength = 40;
        QCOMPARE(generatePassword(options), QByteArray());
        QCOMPARE(PasswordPool().generate(16, *QRandomGenerator::system()), QByteArray());
    }

    void everyPoolCharacterEquallyLikely()
    {
        const PasswordPool pool("abcdefghijklmnopqrstuvwxyz");
        const qint64 draws = 260000;
        std::map<QByteArray, double> p;
        for (char c = 'a'; c <= 'z'; ++c)
            p[QByteArray(1, c)] = 1.0 / 26;
        const double statistic = chiSquare(countDraws(pool, draws), p, draws);
        QVERIFY2(statistic < 90, qPrintable(QString::number(statistic)));
    }

    void duplicatedCharacterDrawnTwiceAsOften()
    {
        // a-z with the symbol set "a": a holds 2 of the 27 positions.
        const PasswordPool pool =
            PasswordPool::fromOptions(optionsWith(true, false, false, true, "a"));
        QCOMPARE(pool.size(), 27);
        const qint64 draws = 270000;
        std::map<QByteArray, double> p;
        for (char c = 'a'; c <= 'z'; ++c)
            p[QByteArray(1, c)] = (c == 'a' ? 2.0 : 1.0) / 27;
        const auto counts = countDraws(pool, draws);
        const double statistic = chiSquare(counts, p, draws);
        QVERIFY2(statistic < 90, qPrintable(QString::number(statistic)));
        // Merged duplicates would give a about 10400 of them instead of 20000.
        QVERIFY(counts.at("a") > 18000);
    }

    void noModuloBias()
    {
        // The draws the generator makes, with a bound large enough to show the
        // bias: with bound 3 * 2^30, taking a 32-bit value modulo the bound
        // would give results below 2^30 half of the time instead of a third.
        const quint32 bound = 3u << 30;
        std::vector<quint32> values(100000);
        drawUniformBelow(bound, *QRandomGenerator::system(), values);
        const auto draws = static_cast<qint64>(values.size());
        const auto low = static_cast<qint64>(
            std::count_if(values.begin(), values.end(), [](quint32 v) { return v < (1u << 30); }));
        QVERIFY(std::all_of(values.begin(), values.end(), [&](quint32 v) { return v < bound; }));
        const double statistic = chiSquare({{"low", low}, {"high", draws - low}},
                                           {{"low", 1.0 / 3}, {"high", 2.0 / 3}}, draws);
        QVERIFY2(statistic < 35, qPrintable(QString::number(low)));
    }

    void smallBoundsStayInRange()
    {
        std::vector<quint32> values(1000);
        drawUniformBelow(1, *QRandomGenerator::system(), values);
        QVERIFY(std::all_of(values.begin(), values.end(), [](quint32 v) { return v == 0; }));
        drawUniformBelow(7, *QRandomGenerator::system(), values);
        QVERIFY(std::all_of(values.begin(), values.end(), [](quint32 v) { return v < 7; }));
    }

    void neighbouringDrawsIndependent()
    {
        // Pairs of digits within passwords: all 100 pairs equally likely.
        const PasswordPool pool("0123456789");
        const qint64 pairs = 200000;
        std::map<QByteArray, qint64> counts;
        for (qint64 n = 0; n < pairs / 500; ++n) {
            const QByteArray password = pool.generate(1000, *QRandomGenerator::system());
            for (int pos = 0; pos < 1000; pos += 2)
                ++counts[password.mid(pos, 2)];
        }
        std::map<QByteArray, double> p;
        for (char a = '0'; a <= '9'; ++a)
            for (char b = '0'; b <= '9'; ++b)
                p[QByteArray(1, a) + b] = 1.0 / 100;
        const double statistic = chiSquare(counts, p, pairs);
        QVERIFY2(statistic < 205, qPrintable(QString::number(statistic)));
    }
};

QTEST_MAIN(TestPasswordGenerator)
#include "test_password_generator.moc"
