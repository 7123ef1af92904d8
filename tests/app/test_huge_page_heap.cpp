// The tunable the program starts itself again with: added to what the user
// set, never twice, and never over the user's own choice for the heap.
#include "app/huge_page_heap.h"

#include <QtTest>

class TestHugePageHeap : public QObject {
    Q_OBJECT
private slots:
    // `set` false passes a null pointer, meaning nothing is set. True passes the bytes of
    // `current`, even when they are empty.
    void tunablesToRestartWith_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QByteArray>("wanted");
        // Nothing set and an empty value both give the huge-page tunable alone.
        QTest::newRow("unset") << false << QByteArray() << true
                               << QByteArray("glibc.malloc.hugetlb=1");
        QTest::newRow("empty") << true << QByteArray("") << true
                               << QByteArray("glibc.malloc.hugetlb=1");
        // Tunables already there are kept in front, joined to the added one by ":".
        QTest::newRow("other tunables kept")
            << true << QByteArray("glibc.malloc.mmap_threshold=65536") << true
            << QByteArray("glibc.malloc.mmap_threshold=65536:glibc.malloc.hugetlb=1");
        // A value the user chose for the heap tunable means no restart at all, even when it turns
        // huge pages off.
        QTest::newRow("the user's own choice")
            << true << QByteArray("glibc.malloc.hugetlb=0") << false << QByteArray();
        // The added tunable being present already, as after the restart, means no second restart,
        // so the program cannot restart itself in a loop.
        QTest::newRow("already restarted")
            << true << QByteArray("glibc.malloc.mmap_threshold=65536:glibc.malloc.hugetlb=1")
            << false << QByteArray();
    }
    void tunablesToRestartWith()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, current);
        QFETCH(bool, restart);
        QFETCH(QByteArray, wanted);
        // An empty result means "do not restart". Its text is compared only when a restart is
        // expected.
        const std::optional<std::string> tunables =
            huge_page_heap::tunablesToRestartWith(set ? current.constData() : nullptr);
        QCOMPARE(tunables.has_value(), restart);
        if (restart)
            QCOMPARE(QByteArray::fromStdString(*tunables), wanted);
    }
};

QTEST_MAIN(TestHugePageHeap)
#include "test_huge_page_heap.moc"
