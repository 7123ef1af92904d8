// The date text of the entries' RegDay and RefDay.
#include "store/text/day_text.h"

#include <QTest>

class TestDayText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a date with the exact bytes expected: month and day always take two digits
    // and the year four, down to year 1 and up to 9999.
    void fourDigitYearAndTwoDigitMonthAndDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("single-digit month and day")
            << QDate(2024, 3, 5) << QByteArray("2024/03/05");
        QTest::newRow("two-digit month and day") << QDate(1999, 12, 31) << QByteArray("1999/12/31");
        // Year 987 has to come out as 0987, padded to four digits.
        QTest::newRow("short year") << QDate(987, 10, 1) << QByteArray("0987/10/01");
        QTest::newRow("first year") << QDate(1, 1, 1) << QByteArray("0001/01/01");
        QTest::newRow("last year") << QDate(9999, 12, 31) << QByteArray("9999/12/31");
    }
    void fourDigitYearAndTwoDigitMonthAndDay()
    {
        QFETCH(QDate, date);
        QFETCH(QByteArray, text);
        // The bytes are compared as they are, so any difference in padding or separator fails the
        // row.
        QCOMPARE(dayText(date), text);
    }
};

QTEST_GUILESS_MAIN(TestDayText)
#include "test_day_text.moc"
