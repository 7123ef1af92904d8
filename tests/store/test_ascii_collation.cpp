// Keys of printable ASCII texts order them exactly as the Japanese collator
// that ignores case does.
#include "store/text/ascii_collation.h"

#include <QCollator>
#include <QLocale>
#include <QTest>

namespace {

// Each call builds a new Japanese-locale collator that ignores case, so the keys and the
// comparison they are checked against in firstDisagreement share the same settings.
QCollator ignoringCase()
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Reduces a comparison result to -1, 0 or 1, because the keys and the collator only have to agree
// in sign; for example sign(-7) gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The first pair of `texts` the keys order otherwise than the collator, or
// an empty string.
QString firstDisagreement(const QList<QByteArray>& texts)
{
    const QCollator collator = ignoringCase();
    // The key builder is made from the very collator it is compared with.
    const AsciiCollation ascii(collator);
    // Every ordered pair is compared, each text with itself included, so both directions and
    // equality are checked; n texts make n * n comparisons.
    for (const QByteArray& left : texts) {
        for (const QByteArray& right : texts) {
            // key() is dereferenced without a check, so every text given here must be one the keys
            // cover: printable ASCII only.
            const int byKeys = sign(ascii.key(left)->compare(*ascii.key(right)));
            const int byCollator =
                sign(collator.compare(QString::fromLatin1(left), QString::fromLatin1(right)));
            if (byKeys != byCollator)
                return QString::fromLatin1("\"" + left + "\" vs \"" + right + "\"");
        }
    }
    // An empty result means every pair agreed, which the tests compare against QString().
    return {};
}

} // namespace

class TestAsciiCollation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ordersAsTheCollator_data()
    {
        QTest::addColumn<QList<QByteArray>>("texts");
        // Texts that differ only in letter case, where a key that kept case would order them
        // apart.
        QTest::newRow("case only") << QList<QByteArray>{"abc", "ABC", "Abc", "aBd", "ABD"};
        // The letters decide before case does: "Ab" comes before "aZ" because b is before z, even
        // though A is upper case.
        QTest::newRow("case decides after the letters")
            << QList<QByteArray>{"aZ", "Ab", "AZ", "ab"};
        // The empty text and prefixes check that a shorter text orders as the collator puts it
        // against its extensions.
        QTest::newRow("prefixes") << QList<QByteArray>{"", "a", "ab", "abc", "B", "b0"};
        QTest::newRow("punctuation between letters")
            << QList<QByteArray>{"a-b", "ab", "a b", "a_b", "a.b", "a/b", "a~b", "a@b", "a'b"};
        // Pairs such as "site-10"/"site-9" and "x1"/"X01" check that digits and separators are
        // ordered the way this collator orders them.
        QTest::newRow("digits and letters") << QList<QByteArray>{
            "site-10", "site-9", "Site-100", "site10", "2024/01/02", "2023/12/31", "x1", "X01"};
        QTest::newRow("addresses") << QList<QByteArray>{"https://example.com/",
                                                        "http://example.com",
                                                        "user@example.jp",
                                                        "User.Name+tag@Example.jp",
                                                        "ftp://a",
                                                        "mailto:b"};
    }
    void ordersAsTheCollator()
    {
        QFETCH(QList<QByteArray>, texts);
        QCOMPARE(firstDisagreement(texts), QString());
    }

    void ordersEveryTextOfTwoCharactersAsTheCollator()
    {
        // Each printable character against every other, in both places.
        QList<QByteArray> texts;
        // Space, the punctuation of each range and the first and last digit and letter of each
        // kind: 39 bytes, giving 1521 two-character texts and 2,313,441 compared pairs.
        const QByteArray sample = " !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~";
        for (const char first : sample) {
            for (const char second : sample)
                texts.append(QByteArray(1, first) + second);
        }
        QCOMPARE(firstDisagreement(texts), QString());
    }

    void noKeyBeyondPrintableAscii_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Bytes outside printable ASCII, each of which must get no key.
        QTest::newRow("double-byte character") << QByteArray("a\x83\x54");
        QTest::newRow("half-width katakana") << QByteArray("\xb1");
        QTest::newRow("tab") << QByteArray("a\tb");
        QTest::newRow("DEL") << QByteArray("a\x7f");
    }
    void noKeyBeyondPrintableAscii()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!AsciiCollation(ignoringCase()).key(bytes));
        // A plain text getting a key shows that the refusals above come from the bytes and not
        // from the builder.
        QVERIFY(AsciiCollation(ignoringCase()).key("plain text"));
    }
};

QTEST_MAIN(TestAsciiCollation)
#include "test_ascii_collation.moc"
