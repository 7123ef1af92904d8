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
        // The index must treat two titles as the same exactly when csv::titleKey gives them the
        // same key.
        QCOMPARE(csv::titleKey(held) == csv::titleKey(asked), same);
        TitleIndex index;
        // insert returns -1 for a title not yet held and otherwise returns the row already held
        // for it.
        QCOMPARE(index.insert(held, 7), -1);
        QCOMPARE(index.rowOf(asked), same ? 7 : -1);
        // A second title with the same key gives back row 7 and is not added under row 8.
        QCOMPARE(index.insert(asked, 8), same ? 7 : -1);
    }

    // Sized for a few and given many, the table grows on the way.
    void findsEveryTitleItHolds_data()
    {
        // expected is the size hint given to the constructor; 0 makes the table grow from nothing.
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inBulk");
        QTest::newRow("sized for them") << 5000 << 5000 << false;
        QTest::newRow("grown from nothing") << 0 << 5000 << false;
        QTest::newRow("grown from nothing, in bulk") << 0 << 5000 << true;
    }
    void findsEveryTitleItHolds()
    {
        QFETCH(int, expected);
        QFETCH(int, count);
        QFETCH(bool, inBulk);
        TitleIndex index(expected);
        QByteArrayList titles;
        for (int row = 0; row < count; ++row)
            titles.append("Site-" + QByteArray::number(row));
        if (inBulk) {
            // The views point into titles, which must outlive them while insertAll runs.
            const std::vector<QByteArrayView> views(titles.cbegin(), titles.cend());
            // In bulk each title gets its position in the list as its row, so title n is found at
            // row n just as with insert.
            QCOMPARE(index.insertAll(views), -1);
        } else {
            for (int row = 0; row < count; ++row)
                QCOMPARE(index.insert(titles[row], row), -1);
        }
        for (int row = 0; row < count; ++row) {
            // A leading blank and a change of case still find the title, as titleKey trims and
            // folds case.
            QCOMPARE(index.rowOf(" site-" + QByteArray::number(row)), row);
            // The title is already held, so insert returns the old row and count + row is not
            // stored.
            QCOMPARE(index.insert("SITE-" + QByteArray::number(row), count + row), row);
        }
        // The title one past the last inserted was never added.
        QCOMPARE(index.rowOf("site-" + QByteArray::number(count)), -1);
    }

    // In bulk, titles are added as insert() adds them, up to the first one
    // held already, and the index stays whole after that stop.
    void insertAllStopsAtTheFirstHeldTitle_data()
    {
        QTest::addColumn<QByteArrayList>("before");
        QTest::addColumn<QByteArrayList>("titles");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("heldFor");
        // stop is the position insertAll should return, -1 when every title is new; heldFor is the
        // row already held for the title at stop.
        QTest::newRow("all new") << QByteArrayList{"x"} << QByteArrayList{"a", "B", "c"} << -1
                                 << -1;
        QTest::newRow("one of them again")
            << QByteArrayList{} << QByteArrayList{"a", "b", " A ", "c"} << 2 << 0;
        QTest::newRow("one held from before")
            << QByteArrayList{"x"} << QByteArrayList{"a", "X", "b"} << 1 << 100;
        QTest::newRow("nothing to add") << QByteArrayList{} << QByteArrayList{} << -1 << -1;
    }
    void insertAllStopsAtTheFirstHeldTitle()
    {
        QFETCH(QByteArrayList, before);
        QFETCH(QByteArrayList, titles);
        QFETCH(int, stop);
        QFETCH(int, heldFor);
        TitleIndex index;
        for (int row = 0; row < before.size(); ++row)
            index.insert(before[row], 100 + row);
        const std::vector<QByteArrayView> views(titles.cbegin(), titles.cend());
        QCOMPARE(index.insertAll(views), qsizetype(stop));
        // Titles before the stop are added; when nothing stops the run, all of them are.
        const int added = stop < 0 ? int(titles.size()) : stop;
        for (int row = 0; row < titles.size(); ++row) {
            // For example with {"a", "b", " A ", "c"} and stop 2, rows 0 and 1 are found as
            // themselves, " A " finds row 0 and "c" finds nothing.
            const int held = row < added ? row : row == stop ? heldFor : -1;
            QCOMPARE(index.rowOf(titles[row]), held);
        }
        for (int row = 0; row < before.size(); ++row)
            QCOMPARE(index.rowOf(before[row]), 100 + row);
        // After a stop the index still accepts and finds new titles.
        QCOMPARE(index.insert("later", 50), -1);
        QCOMPARE(index.rowOf("LATER"), 50);
    }
};

QTEST_MAIN(TestTitleIndex)
#include "test_title_index.moc"
