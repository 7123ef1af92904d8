// The title search over the entry store: which titles match a search text and
// which one is found first between two indexes, in either direction.
#include "fixtures.h"

#include "store/entries/entry_store.h"
#include "store/entries/title_search.h"
#include "store/text/cp932.h"

#include <QTest>

namespace {

void fill(EntryStore& store, const QList<QByteArray>& titles)
{
    // Each title becomes the first field of one line, so the store's row numbers follow the order
    // of the list.
    for (const QByteArray& title : titles)
        store.appendLine(title + ",u,p,,,,2024/01/01,");
}

} // namespace

class TestTitleSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchesByCharacterAndFoldsLetterCase_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        // The title is lower-cased inside the search, while the search text is lowered beforehand.
        QTest::newRow("title is lower-cased") << QByteArray("My BANK") << "bank" << true;
        QTest::newRow("substring in the middle") << QByteArray("mybankcard") << "bank" << true;
        QTest::newRow("no substring") << QByteArray("My Bnk") << "bank" << false;
        // ヂ is 83 61: its second byte is an "a", which is no match.
        QTest::newRow("trail byte is no start") << sjis("ヂ銀行") << "a" << false;
        // Once the double-byte character is passed whole, the next single byte may start a match.
        QTest::newRow("after a double-byte character") << sjis("ヂa") << "a" << true;
        QTest::newRow("full-width letters fold") << sjis("ＢＡＮＫ口座") << "ｂａｎｋ" << true;
        QTest::newRow("kana do not fold") << sjis("ぎんこう") << "ギンコウ" << false;
        QTest::newRow("width does not fold") << sjis("ＢＡＮＫ") << "bank" << false;
    }
    void matchesByCharacterAndFoldsLetterCase()
    {
        QFETCH(QByteArray, title);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        EntryStore store;
        fill(store, {title});
        // firstMatchingTitle takes the search text already encoded and lower-cased, so the test
        // does both before the call.
        const QByteArray lower = cp932::toLower(*cp932::encode(text));
        // From 0 to 0 covers the one title in the store.
        QCOMPARE(firstMatchingTitle(store, lower, 0, 0), matches ? 0 : -1);
    }

    void findsTheFirstMatchFromOneIndexTowardsTheOther_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("found");
        // "bank" is in titles 1 and 3 of five.
        QTest::newRow("forwards over all") << 0 << 4 << 1;
        QTest::newRow("forwards from a match") << 1 << 4 << 1;
        QTest::newRow("forwards past a match") << 2 << 4 << 3;
        QTest::newRow("forwards, none left") << 4 << 4 << -1;
        QTest::newRow("backwards over all") << 4 << 0 << 3;
        QTest::newRow("backwards past a match") << 2 << 0 << 1;
        QTest::newRow("backwards, none left") << 0 << 0 << -1;
        // Row 2 holds "News", so a range of just that row finds nothing.
        QTest::newRow("range ends before a match") << 2 << 2 << -1;
        // An end outside rows 0 to 4 gives -1 rather than being clamped into the list.
        QTest::newRow("from before the list") << -1 << 4 << -1;
        QTest::newRow("to before the list") << 4 << -1 << -1;
        QTest::newRow("from after the list") << 5 << 0 << -1;
        QTest::newRow("to after the list") << 0 << 5 << -1;
    }
    void findsTheFirstMatchFromOneIndexTowardsTheOther()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, found);
        EntryStore store;
        fill(store, {"Shop", "My Bank", "News", "bankcard", "Travel"});
        // "bank" is passed already lower-case, as the search expects.
        QCOMPARE(firstMatchingTitle(store, "bank", from, to), found);
    }

    void anEmptyStoreHasNoMatch()
    {
        const EntryStore store;
        // With no rows even the range 0 to 0 lies outside the list, so -1 comes back.
        QCOMPARE(firstMatchingTitle(store, "a", 0, 0), -1);
    }
};

QTEST_MAIN(TestTitleSearch)
#include "test_title_search.moc"
