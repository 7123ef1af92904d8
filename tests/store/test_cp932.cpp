// The CP932 text rules: conversion, character stepping, trimming, case folding.

#include "store/text/cp932.h"

#include <QTest>

class TestCp932 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a text with its exact bytes; encoding must give those bytes and decoding them
    // must give the text back.
    void roundTripsEveryValidText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("abc,1=2") << QByteArray("abc,1=2");
        QTest::newRow("kanji") << QStringLiteral("表示") << QByteArray("\x95\x5c\x8e\xa6");
        QTest::newRow("half-width katakana") << QStringLiteral("ｱｲ") << QByteArray("\xb1\xb2");
        QTest::newRow("backslash stays a backslash") << QStringLiteral("\\") << QByteArray("\\");
        QTest::newRow("NEC special") << QStringLiteral("①") << QByteArray("\x87\x40");
        QTest::newRow("IBM extension") << QStringLiteral("髙") << QByteArray("\xfb\xfc");
        QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60");
    }
    void roundTripsEveryValidText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // value_or turns a failed encode into a visible mismatch instead of dereferencing an empty
        // optional.
        QCOMPARE(cp932::encode(text).value_or("<none>"), bytes);
        QCOMPARE(cp932::decode(bytes), text);
    }

    void refusesCharactersWithoutAShiftJisForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("offending");
        // iconv would map these nine to neighbours silently.
        const char16_t mapped[] = {0x00A5, 0x203E, 0x00A2, 0x00A3, 0x00AC,
                                   0x2014, 0x2016, 0x2212, 0x301C};
        for (char16_t ch : mapped) {
            const QString character(QChar{ch});
            // Rows are named after the code point, four hex digits zero-padded, e.g. "U+00a5".
            QTest::newRow(qPrintable(QStringLiteral("U+%1").arg(int(ch), 4, 16, QLatin1Char('0'))))
                << (QStringLiteral("a") + character + QStringLiteral("b")) << character;
        }
        // The emoji is two UTF-16 units, and firstUnencodable must return both rather than half of
        // it.
        QTest::newRow("emoji") << QStringLiteral("pw😀") << QStringLiteral("😀");
        QTest::newRow("hangul") << QStringLiteral("한") << QStringLiteral("한");
    }
    void refusesCharactersWithoutAShiftJisForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, offending);
        QVERIFY(!cp932::encode(text).has_value());
        QCOMPARE(cp932::firstUnencodable(text), offending);
    }

    void decodesInvalidBytesWithoutLosingTheRest()
    {
        // A lone lead byte at the end and an undefined pair in the middle.
        QCOMPARE(cp932::decode(QByteArray("a\x85\x40z\x81")), QStringLiteral("a\uFFFDz\uFFFD"));
    }

    void stepsByCharacter()
    {
        // 0x5C is the trail byte of 表 (95 5C): never a character of its own.
        const QByteArray text("\x95\x5c,\\");
        // The 0x5C at index 1 is a trail byte, so the first backslash found is at index 3.
        QCOMPARE(cp932::indexOfByte(text, '\\'), 3);
        // Three characters: the double-byte one, the comma and the backslash.
        QCOMPARE(cp932::characterCount(text), 3);
        QVERIFY(cp932::hasDoubleByteCharacter(text));
        // Half-width katakana takes one byte per character, so it does not count as double-byte.
        QVERIFY(!cp932::hasDoubleByteCharacter(QByteArray("\xb1\xb2!")));
        // The match at index 1 falls on a trail byte and is skipped, which leaves index 2.
        QCOMPARE(cp932::indexOf(QByteArray("\x95\x5c\x5c"), QByteArray("\x5c")), 2);
        // A search for a lone trail byte finds nothing.
        QCOMPARE(cp932::indexOf(QByteArray("\x82\xa0"), QByteArray("\xa0")), -1);
        // The double-byte character stays whole, and a trailing comma gives a last empty field.
        QCOMPARE(cp932::split(QByteArray("a,\x95\x5c,"), ','),
                 QList<QByteArray>({"a", "\x95\x5c", ""}));
    }

    void trimsBlanksAndControlBytes()
    {
        // Control bytes and blanks are removed at both ends, while the inner space stays.
        QCOMPARE(cp932::trimmed(QByteArray("\x01 \tab c\r\n ")), QByteArray("ab c"));
        // A double-byte character at the ends is not trimmed, only the single-byte blanks around
        // it.
        QCOMPARE(cp932::trimmed(QByteArray(" \x81\x40 ")), QByteArray("\x81\x40"));
        // A text of blanks alone trims to empty.
        QCOMPARE(cp932::trimmed(QByteArray("  ")), QByteArray());
    }

    void lowerCasesLettersThatHaveCase_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::newRow("ascii") << QStringLiteral("ABCxyZ1") << QStringLiteral("abcxyz1");
        QTest::newRow("full-width latin") << QStringLiteral("ＡＺ") << QStringLiteral("ａｚ");
        QTest::newRow("greek") << QStringLiteral("ΑΩ") << QStringLiteral("αω");
        QTest::newRow("cyrillic before the gap") << QStringLiteral("АН") << QStringLiteral("ан");
        QTest::newRow("cyrillic after the gap") << QStringLiteral("ОЯЁ") << QStringLiteral("ояё");
        // Kana and width are left as they are: only letters that have case are lowered.
        QTest::newRow("kana and width untouched")
            << QStringLiteral("アｱあ") << QStringLiteral("アｱあ");
    }
    void lowerCasesLettersThatHaveCase()
    {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        // Dereferenced without a check, so every row's upper text must be encodable.
        const QByteArray bytes = *cp932::encode(upper);
        QCOMPARE(cp932::decode(cp932::toLower(bytes)), lower);
        // equalsIgnoreCase must agree with toLower about which letters fold.
        QVERIFY(cp932::equalsIgnoreCase(bytes, *cp932::encode(lower)));
    }

    void neverFoldsATrailByteAsALetter()
    {
        // 83 41 is ア; 41 alone would be "A".
        QCOMPARE(cp932::toLower(QByteArray("\x83\x41")), QByteArray("\x83\x41"));
        // A prefix is not equal: the lengths differ.
        QVERIFY(!cp932::equalsIgnoreCase("abc", "abcd"));
    }
};

QTEST_GUILESS_MAIN(TestCp932)
#include "test_cp932.moc"
