// Password strength: zxcvbn's estimates of Shift-JIS passwords, the score
// drawn from them, the meter's word, and many passwords at once on several
// threads.
#include "store/security/password_strength.h"

#include <QTest>

#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(StrengthLevel)

class TestPasswordStrength : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Figures zxcvbn-c 2.5 gives; the Japanese rows are Shift-JIS bytes and
    // pin the decoding: the raw bytes would give fewer bits (あa: 16.95 bits,
    // score 1).
    void knownPasswords_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<double>("bits");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("word");
        const QString weak = QStringLiteral("弱い");
        const QString fair = QStringLiteral("普通");
        const QString strong = QStringLiteral("強い");
        QTest::newRow("empty") << QByteArray() << 0.0 << 0 << weak;
        QTest::newRow("top dictionary word") << QByteArray("password") << 0.0 << 0 << weak;
        QTest::newRow("exactly 10^3 guesses") << QByteArray("hunter22") << 9.965784 << 0 << weak;
        QTest::newRow("word and digits") << QByteArray("letmein12") << 13.379357 << 1 << weak;
        QTest::newRow("date") << QByteArray("2024/03/05") << 17.767978 << 1 << weak;
        QTest::newRow("two words") << QByteArray("horsebattery") << 21.020535 << 2 << fair;
        QTest::newRow("just over 10^6 guesses")
            << QByteArray("ilovetokyo") << 19.934004 << 2 << fair;
        QTest::newRow("unknown word") << QByteArray("tovalune") << 27.192676 << 3 << strong;
        QTest::newRow("keyboard run broken") << QByteArray("qwe!rty9") << 32.118299 << 3 << strong;
        QTest::newRow("word, capital, year")
            << QByteArray("Tovalune2024") << 37.171494 << 4 << strong;
        QTest::newRow("random eight") << QByteArray("x7Kq9mZ2") << 47.633570 << 4 << strong;
        // あ: exactly 10^6 guesses as UTF-8.
        QTest::newRow("hiragana a") << QByteArray("\x82\xa0") << 19.931569 << 1 << weak;
        QTest::newRow("hiragana a, latin a") << QByteArray("\x82\xa0"
                                                           "a")
                                             << 23.931840 << 2 << fair;
        // ソ: its second byte is a backslash.
        QTest::newRow("katakana so") << QByteArray("\x83\x5c") << 19.931569 << 1 << weak;
        // パスワード: no dictionary knows it.
        QTest::newRow("katakana password")
            << QByteArray("\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68") << 99.657843 << 4 << strong;
        // 85 40 is no character: it counts as U+FFFD (three UTF-8 bytes).
        QTest::newRow("not shift-jis") << QByteArray("\x85\x40") << 19.931569 << 1 << weak;
    }
    void knownPasswords()
    {
        QFETCH(QByteArray, password);
        QFETCH(double, bits);
        QFETCH(int, score);
        QFETCH(QString, word);
        const PasswordStrength strength = estimatePasswordStrength(password);
        QVERIFY2(std::abs(strength.entropyBits - bits) < 1e-5,
                 qPrintable(QString::number(strength.entropyBits, 'f', 6)));
        QCOMPARE(strength.score, score);
        QCOMPARE(strengthWord(strengthLevel(strength.score)), word);
    }

    // The guesses limits 10^3, 10^6, 10^8 and 10^10, each with zxcvbn's
    // margin of 5 guesses.
    void scoreLimits_data()
    {
        QTest::addColumn<double>("guesses");
        QTest::addColumn<int>("score");
        QTest::newRow("one guess") << 1.0 << 0;
        QTest::newRow("10^3") << 1e3 << 0;
        QTest::newRow("10^3 + 4.9") << 1e3 + 4.9 << 0;
        QTest::newRow("10^3 + 5.1") << 1e3 + 5.1 << 1;
        QTest::newRow("10^6 + 4.9") << 1e6 + 4.9 << 1;
        QTest::newRow("10^6 + 5.1") << 1e6 + 5.1 << 2;
        QTest::newRow("10^8 + 4") << 1e8 + 4 << 2;
        QTest::newRow("10^8 + 6") << 1e8 + 6 << 3;
        QTest::newRow("10^10 + 4") << 1e10 + 4 << 3;
        QTest::newRow("10^10 + 6") << 1e10 + 6 << 4;
        QTest::newRow("10^30") << 1e30 << 4;
    }
    void scoreLimits()
    {
        QFETCH(double, guesses);
        QFETCH(int, score);
        QCOMPARE(strengthScore(std::log2(guesses)), score);
    }

    void levels_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<StrengthLevel>("level");
        QTest::addColumn<QString>("word");
        QTest::newRow("0") << 0 << StrengthLevel::Weak << QStringLiteral("弱い");
        QTest::newRow("1") << 1 << StrengthLevel::Weak << QStringLiteral("弱い");
        QTest::newRow("2") << 2 << StrengthLevel::Fair << QStringLiteral("普通");
        QTest::newRow("3") << 3 << StrengthLevel::Strong << QStringLiteral("強い");
        QTest::newRow("4") << 4 << StrengthLevel::Strong << QStringLiteral("強い");
    }
    void levels()
    {
        QFETCH(int, score);
        QFETCH(StrengthLevel, level);
        QFETCH(QString, word);
        QCOMPARE(strengthLevel(score), level);
        QCOMPARE(strengthWord(level), word);
    }

    // Every password of a list gets its own estimate in its place, whatever
    // the list's length against the share a thread takes at a time.
    void manyAtOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("one share") << 64;
        QTest::newRow("one more") << 65;
        QTest::newRow("many shares and a part") << 1000;
    }
    void manyAtOnce()
    {
        QFETCH(int, count);
        // Weak and strong passwords mixed, so a result in the wrong place shows.
        const QList<QByteArray> kinds = {"password", "x7Kq9mZ2", "letmein",
                                         "\x82\xa0"
                                         "a"};
        std::vector<QByteArray> passwords;
        for (int i = 0; i < count; ++i)
            passwords.push_back(kinds[i % kinds.size()] + QByteArray::number(i * 7));
        const std::vector<PasswordStrength> strengths = estimatePasswordStrengths(passwords);
        QCOMPARE(strengths.size(), passwords.size());
        for (size_t i = 0; i < passwords.size(); ++i) {
            const PasswordStrength alone = estimatePasswordStrength(passwords[i]);
            QVERIFY2(strengths[i].entropyBits == alone.entropyBits && strengths[i].entropyBits > 0,
                     qPrintable(QString::number(i)));
            QCOMPARE(strengths[i].score, alone.score);
        }
    }
};

QTEST_GUILESS_MAIN(TestPasswordStrength)
#include "test_password_strength.moc"
