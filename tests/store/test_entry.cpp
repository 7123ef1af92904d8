// Entry lines: the one reading rule and the formatter.
#include "store/entry.h"
#include "store/entry_store.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(Entry)

class TestEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QTest::newRow("empty line") << QByteArray() << QList<QByteArray>(8);
        QTest::newRow("trail byte 5C is no separator")
            << QByteArray("\x95\x5c,x,,,,,,")
            << QList<QByteArray>{"\x95\x5c", "x", "", "", "", "", "", ""};
    }
    void readsFieldsFromTheLeft()
    {
        QFETCH(QByteArray, line);
        QFETCH(QList<QByteArray>, fields);
        const Entry entry = parseEntryLine(line);
        for (int i = 0; i < Entry::fieldCount; ++i)
            QCOMPARE(entry.field(i), fields[i]);
        QCOMPARE(titleOfEntryLine(line), fields[0]);
    }

    void formatsAndReadsBack()
    {
        Entry entry{"title", "login", "pass", "http://x", "m@x", "genre", "2024/03/05", ""};
        const QByteArray line = formatEntryLine(entry);
        QCOMPARE(line, QByteArray("title,login,pass,http://x,m@x,genre,2024/03/05,"));
        QCOMPARE(parseEntryLine(line), entry);
    }

    void storeKeepsTitlesAndLinesPaired()
    {
        EntryStore store;
        store.appendLine("a,1,,,,,,");
        store.append(" b ", "b,2,,,,,,");
        store.appendLine("c,3,,,,,,");
        store.swap(0, 2);
        store.remove(1);
        QCOMPARE(store.size(), 2);
        QCOMPARE(store.title(0), QByteArray("c"));
        QCOMPARE(store.line(0), QByteArray("c,3,,,,,,"));
        QCOMPARE(store.title(1), QByteArray("a"));
        QCOMPARE(store.data(store.index(0)).toString(), QStringLiteral("c"));
        QSignalSpy reset(&store, &QAbstractItemModel::modelReset);
        store.clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(store.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEntry)
#include "test_entry.moc"
