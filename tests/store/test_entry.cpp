// Entry lines: the one reading rule and the formatter; the entry store: its
// listed titles, and items shared with a window that keeps them as they were.
#include "store/entries/entry.h"
#include "store/entries/entry_store.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

// Registers Entry with Qt's meta-type system so Entry values can be carried in a QVariant.
Q_DECLARE_METATYPE(Entry)

namespace {

using StoreChange = std::function<void(EntryStore&)>;

// Titles and lines, one text per item, to compare whole stores.
QList<QByteArray> describedItems(const std::vector<EntryStore::Item>& items)
{
    QList<QByteArray> texts;
    // Each item becomes title|line|id. Comparing these lists checks order, titles, lines and ids
    // at once, so two items with equal title and line still differ when their ids differ.
    for (const EntryStore::Item& item : items)
        texts.append(item.title().toByteArray() + '|' + item.line + '|' +
                     QByteArray::number(item.id));
    return texts;
}

} // namespace

// StoreChange is used as a QTest data column below, and QTest::addColumn needs the column type
// declared as a meta-type.
Q_DECLARE_METATYPE(StoreChange)

class TestEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows state the reading rule. Fields fill from the left, one per comma, up to seven
    // commas. Whatever follows the last comma used is RefDay, so any fields between the last
    // filled one and RefDay stay empty. For "a,b,c,d", a, b and c fill Title, Login and Password,
    // fields 3 to 6 are empty, and "d" is RefDay.
    void readsFieldsFromTheLeft_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<QByteArray>>("fields");
        QTest::newRow("changed entry")
            << QByteArray("t,l,p,u,m,g,2024/03/05,2024/04/01")
            << QList<QByteArray>{"t", "l", "p", "u", "m", "g", "2024/03/05", "2024/04/01"};
        QTest::newRow("new entry ends with a comma")
            << QByteArray("t,l,p,u,m,g,2024/03/05,")
            << QList<QByteArray>{"t", "l", "p", "u", "m", "g", "2024/03/05", ""};
        QTest::newRow("no comma: everything is RefDay")
            << QByteArray("only text")
            << QList<QByteArray>{"", "", "", "", "", "", "", "only text"};
        QTest::newRow("three commas")
            << QByteArray("a,b,c,d") << QList<QByteArray>{"a", "b", "c", "", "", "", "", "d"};
        QTest::newRow("extra commas stay in RefDay")
            << QByteArray("1,2,3,4,5,6,7,8,9")
            << QList<QByteArray>{"1", "2", "3", "4", "5", "6", "7", "8,9"};
        // A default-constructed list of eight empty arrays: an empty line yields eight empty
        // fields.
        QTest::newRow("empty line") << QByteArray() << QList<QByteArray>(8);
        // The row asserts that the two-byte pair stays whole in Title and that the comma after it
        // is the first separator.
        QTest::newRow("trail byte 5C is no separator")
            << QByteArray("\x95\x5c,x,,,,,,")
            << QList<QByteArray>{"\x95\x5c", "x", "", "", "", "", "", ""};
    }
    void readsFieldsFromTheLeft()
    {
        QFETCH(QByteArray, line);
        QFETCH(QList<QByteArray>, fields);
        const Entry entry = parseEntryLine(line);
        // Checks all eight fields, then checks that titleOfEntryLine agrees with field 0 for every
        // row, so the two readers cannot drift apart.
        for (int i = 0; i < Entry::fieldCount; ++i)
            QCOMPARE(entry.field(i), fields[i]);
        QCOMPARE(titleOfEntryLine(line), fields[0]);
    }

    void formatsAndReadsBack()
    {
        // With RefDay empty, the formatted line ends in a comma, the same form as the "new entry"
        // row above, and reading it back gives an equal Entry.
        Entry entry{"title", "login", "pass", "http://x", "m@x", "genre", "2024/03/05", ""};
        const QByteArray line = formatEntryLine(entry);
        QCOMPARE(line, QByteArray("title,login,pass,http://x,m@x,genre,2024/03/05,"));
        QCOMPARE(parseEntryLine(line), entry);
    }

    void storeKeepsTitlesAndLinesPaired()
    {
        EntryStore store;
        store.appendLine("a,1,,,,,,");
        // Gives a listed title unlike the line's own; this item is the one removed below.
        store.append(" b ", "b,2,,,,,,");
        store.appendLine("c,3,,,,,,");
        // After the appends the order is a, b, c. Swapping 0 and 2 gives c, b, a, and removing 1
        // leaves c, a, so titles and lines must move together.
        store.swap(0, 2);
        store.remove(1);
        QCOMPARE(store.size(), 2);
        QCOMPARE(store.title(0), QByteArray("c"));
        QCOMPARE(store.line(0), QByteArray("c,3,,,,,,"));
        QCOMPARE(store.title(1), QByteArray("a"));
        // The display role of row 0 returns the listed title.
        QCOMPARE(store.data(store.index(0)).toString(), QStringLiteral("c"));
        // clear must reset the model with exactly one modelReset signal.
        QSignalSpy reset(&store, &QAbstractItemModel::modelReset);
        store.clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(store.rowCount(), 0);
    }

    void listedTitleIsTheGivenOne_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("the line's Title") << QByteArray("site") << QByteArray("site,l,p,,,,,");
        QTest::newRow("blanks at the ends") << QByteArray(" site ") << QByteArray("site,l,p,,,,,");
        QTest::newRow("other letter case") << QByteArray("Site") << QByteArray("site,l,p,,,,,");
        QTest::newRow("empty, the line's is not") << QByteArray() << QByteArray("site,l,p,,,,,");
        QTest::newRow("empty, as the line's") << QByteArray() << QByteArray(",l,p,,,,,");
        QTest::newRow("a line without comma") << QByteArray("x") << QByteArray("x");
        QTest::newRow("both empty, no comma") << QByteArray() << QByteArray("refday only");
        QTest::newRow("a prefix of the line's") << QByteArray("si") << QByteArray("site,l,,,,,,");
    }
    // The item keeps the given title verbatim, even when blanks, letter case, emptiness or length
    // make it differ from the line's Title.
    void listedTitleIsTheGivenOne()
    {
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, line);
        const EntryStore::Item item(title, line);
        QCOMPARE(item.title(), title);
        // Copies keep it, and so does the store through append and replace.
        const EntryStore::Item copy = item;
        QCOMPARE(copy.title(), title);
        EntryStore store;
        store.append(title, line);
        QCOMPARE(store.title(0), title);
        // Replacing with another item first makes the second replace a real change back, so the
        // title checked comes from the replace argument.
        store.replace(0, "other", "other,l,,,,,,");
        store.replace(0, title, line);
        QCOMPARE(store.title(0), title);
        // The display text is the title read as Latin-1.
        QCOMPARE(store.data(store.index(0)).toString(), QString::fromLatin1(title));
    }

    // Each row changes a three-item store in a different way, and every one must leave a snapshot
    // taken beforehand untouched.
    void sharedItemsStayAsTheyWere_data()
    {
        QTest::addColumn<StoreChange>("change");
        QTest::newRow("append") << StoreChange([](EntryStore& s) { s.append(" d", "d,4,,,,,,"); });
        QTest::newRow("append a line")
            << StoreChange([](EntryStore& s) { s.appendLine("d,,,,,,,"); });
        QTest::newRow("append items") << StoreChange(
            [](EntryStore& s) { s.appendItems({EntryStore::Item::ofLine("d,,,,,,,")}); });
        QTest::newRow("replace") << StoreChange(
            [](EntryStore& s) { s.replace(1, "B", "B,9,,,,,,"); });
        QTest::newRow("remove") << StoreChange([](EntryStore& s) { s.remove(0); });
        QTest::newRow("swap") << StoreChange([](EntryStore& s) { s.swap(0, 2); });
        QTest::newRow("assign") << StoreChange(
            [](EntryStore& s) { s.assign({EntryStore::Item::ofLine("z,,,,,,,")}); });
        QTest::newRow("clear") << StoreChange([](EntryStore& s) { s.clear(); });
    }
    void sharedItemsStayAsTheyWere()
    {
        QFETCH(StoreChange, change);
        EntryStore store;
        store.appendLine("a,1,,,,,,");
        store.append(" b ", "b,2,,,,,,");
        store.appendLine("c,3,,,,,,");
        const std::shared_ptr<const std::vector<EntryStore::Item>> shared = store.sharedItems();
        // Shared, not copied, while the store is unchanged.
        QCOMPARE(shared.get(), &store.items());
        const QList<QByteArray> before = describedItems(*shared);

        // After the change the snapshot still shows the three original items while the store shows
        // something else, so the store made its own vector before changing.
        change(store);
        QCOMPARE(describedItems(*shared), before);
        QVERIFY(describedItems(store.items()) != before);

        // A store no longer shared changes its items in place again.
        const std::vector<EntryStore::Item>* own = &store.items();
        store.appendLine("e,,,,,,,");
        // Compares the address of the vector object, not of its elements, so no new vector is made
        // even if the append reallocates storage. The old snapshot, still held here, stays
        // unaffected.
        QCOMPARE(&store.items(), own);
        QCOMPARE(describedItems(*shared), before);
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestEntry)
#include "test_entry.moc"
