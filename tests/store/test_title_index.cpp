// The index of titles by the form under which titles count as the same: it
// must agree with csv::titleKey, and find every title again however many it
// holds.

#include "store/csv.h"
#include "store/title_index.h"

#include <QTest>

class TestTitleIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameTitlesAsTheTitleKey_data()
    {
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<bool>("same");
        QTest::newRow("ASCII case") << QByteArray("Bank") << QByteArray("bANK") << true;
        QTest::newRow("blanks and control bytes at the ends") << QByteArray(" bank\t")
                                                              << QByteArray("\x01"
                                                                            "BANK  ")
                                                              << true;
        QTest::newRow("blank inside counts") << QByteArray("ba nk") << QByteArray("bank") << false;
        QTest::newRow("full-width Latin case")
            << QByteArray("\x82\x60\x82\x61") << QByteArray("\x82\x81\x82\x82") << true;
        QTest::newRow("Greek case") << QByteArray("\x83\x9f") << QByteArray("\x83\xbf") << true;
        // ア (8341) and ｱ (B1) stay apart: width and kana are never folded.
        QTest::newRow("width not folded") << QByteArray("\x83\x41") << QByteArray("\xb1") << false;
        // ア (8341) has an "A" for its trail byte, which is no letter there.
        QTest::newRow("trail byte is not a letter")
            << QByteArray("\x83\x41") << QByteArray("\x83\x61") << false;
        QTest::newRow("empty title") << QByteArray("") << QByteArray("  ") << true;
    }
    void sameTitlesAsTheTitleKey()
    {
        QFETCH(QByteArray, held);
        QFETCH(QByteArray, asked);
        QFETCH(bool, same);
        QCOMPARE(csv::titleKey(held) == csv::titleKey(asked), same);
        TitleIndex index;
        QCOMPARE(index.insert(held, 7), -1);
        QCOMPARE(index.rowOf(asked), same ? 7 : -1);
        QCOMPARE(index.insert(asked, 8), same ? 7 : -1);
    }

    // Sized for a few and given many, the table grows on the way.
    void findsEveryTitleItHolds_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("sized for them") << 5000 << 5000;
        QTest::newRow("grown from nothing") << 0 << 5000;
    }
    void findsEveryTitleItHolds()
    {
        QFETCH(int, expected);
        QFETCH(int, count);
        TitleIndex index(expected);
        for (int row = 0; row < count; ++row)
            QCOMPARE(index.insert("Site-" + QByteArray::number(row), row), -1);
        for (int row = 0; row < count; ++row) {
            QCOMPARE(index.rowOf(" site-" + QByteArray::number(row)), row);
            QCOMPARE(index.insert("SITE-" + QByteArray::number(row), count + row), row);
        }
        QCOMPARE(index.rowOf("site-" + QByteArray::number(count)), -1);
    }
};

QTEST_MAIN(TestTitleIndex)
#include "test_title_index.moc"
