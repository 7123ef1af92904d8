// The predecessor's data.dat reader and the entry lines it yields.
#include "store/entries/entry.h"
#include "store/exchange/predecessor_file.h"

#include <QTest>

namespace {
// Each line's text is its number, "L1" to "Lcount", so a test sees which line became which field;
// a count of 0 gives an empty file.
QByteArray numberedLines(int count, const QByteArray& ending = "\r\n")
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += "L" + QByteArray::number(line) + ending;
    return text;
}
} // namespace

class TestPredecessorFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeRecordsOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ver148");
        QTest::addColumn<QByteArrayList>("titles");
        QTest::addColumn<QByteArrayList>("passwords");
        // Five-line records: L1 to L5 and L6 to L10, with the password on the fourth line of each.
        QTest::newRow("10 lines as ver1.50")
            << numberedLines(10) << false << QByteArrayList{"L1", "L6"}
            << QByteArrayList{"L4", "L9"};
        // The same file read as the older version: two records from the first
        // eight lines, fields shifted.
        QTest::newRow("10 lines as ver1.48")
            << numberedLines(10) << true << QByteArrayList{"L1", "L5"}
            << QByteArrayList{"L4", "L8"};
        // L6 to L9 make only part of a second record, which is dropped.
        QTest::newRow("9 lines as ver1.50")
            << numberedLines(9) << false << QByteArrayList{"L1"} << QByteArrayList{"L4"};
        QTest::newRow("fewer lines than a record")
            << numberedLines(4) << false << QByteArrayList{} << QByteArrayList{};
        QTest::newRow("empty file") << QByteArray() << true << QByteArrayList{} << QByteArrayList{};
        // Without the last CRLF the fourth line still counts, giving one four-line record.
        QTest::newRow("no break after the last line")
            << numberedLines(4).chopped(2) << true << QByteArrayList{"L1"} << QByteArrayList{"L4"};
        // LF, CR and CRLF each end one line; CRLF is one break, so no empty line appears and a to
        // d make one record.
        QTest::newRow("lone LF and lone CR breaks")
            << QByteArray("a\nb\rc\r\nd\n") << true << QByteArrayList{"a"} << QByteArrayList{"d"};
        // An empty line inside the file is a line (an empty field); only a
        // break at the very end starts no further line.
        QTest::newRow("empty lines are fields") << QByteArray("\r\n\r\n\r\npw\r\n") << true
                                                << QByteArrayList{""} << QByteArrayList{"pw"};
    }
    void wholeRecordsOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ver148);
        QFETCH(QByteArrayList, titles);
        QFETCH(QByteArrayList, passwords);
        const auto records = readPredecessorRecords(bytes, ver148 ? PredecessorVersion::Ver148
                                                                  : PredecessorVersion::Ver150);
        QByteArrayList gotTitles;
        QByteArrayList gotPasswords;
        for (const auto& record : records) {
            gotTitles.append(record.title);
            gotPasswords.append(record.password);
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotPasswords, passwords);
    }

    // The file holds title, url, login, password and mail in that order; the Ver148 record has no
    // mail line, and mail stays empty.
    void fieldsInPlace()
    {
        const auto v150 = readPredecessorRecords("T\r\nhttp://u\r\nlogin\r\npw\r\nm@x\r\n",
                                                 PredecessorVersion::Ver150);
        QCOMPARE(v150.size(), 1);
        QCOMPARE(v150[0].title, QByteArray("T"));
        QCOMPARE(v150[0].url, QByteArray("http://u"));
        QCOMPARE(v150[0].login, QByteArray("login"));
        QCOMPARE(v150[0].password, QByteArray("pw"));
        QCOMPARE(v150[0].mail, QByteArray("m@x"));
        const auto v148 =
            readPredecessorRecords("T\r\nhttp://u\r\nlogin\r\npw\r\n", PredecessorVersion::Ver148);
        QCOMPARE(v148.size(), 1);
        QCOMPARE(v148[0].mail, QByteArray());
    }

    // A field of "*" reads as empty for url, login and mail, while title and password keep the
    // star.
    void starMeansEmptyExceptForThePassword()
    {
        const auto records =
            readPredecessorRecords("*\r\n*\r\n*\r\n*\r\n*\r\n", PredecessorVersion::Ver150);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].title, QByteArray("*"));
        QCOMPARE(records[0].url, QByteArray());
        QCOMPARE(records[0].login, QByteArray());
        QCOMPARE(records[0].mail, QByteArray());
        QCOMPARE(records[0].password, QByteArray("*"));
        // Only a field of exactly "*" is empty.
        const auto near =
            readPredecessorRecords("t\r\n**\r\n* \r\npw\r\n", PredecessorVersion::Ver148);
        QCOMPARE(near[0].url, QByteArray("**"));
        QCOMPARE(near[0].login, QByteArray("* "));
    }

    void bytesKeptAsTheyStand()
    {
        // Shift-JIS with a 5C trail byte ("表"), half-width kana, and bytes that
        // are no Shift-JIS at all (lone lead byte 81 followed by a blank, FF).
        const QByteArray title = "\x95\x5c\xB1\xB2\x81 \xFF";
        const auto records =
            readPredecessorRecords(title + "\r\nu\r\nl\r\np\r\n", PredecessorVersion::Ver148);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].title, title);
        // These bytes are kept as read, and the record still fits an entry line.
        QVERIFY(records[0].fitsEntryLine());
    }

    void entryLineOfARecord()
    {
        PredecessorRecord record{"Title", "http://u", "login", "pw", "m@x"};
        const QByteArray line = predecessorEntryLine(record, "2024/03/05");
        // The entry line puts its fields in another order: title, login, password, url, mail, an
        // empty genre, the given RegDay and an empty RefDay.
        QCOMPARE(line, QByteArray("Title,login,pw,http://u,m@x,,2024/03/05,"));
        const Entry entry = parseEntryLine(line);
        // Parsing the line gives back every field, so the record survives the trip.
        QCOMPARE(entry, (Entry{"Title", "login", "pw", "http://u", "m@x", "", "2024/03/05", ""}));
    }

    void recordsAnEntryLineCannotCarry_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("fits");
        // For each of the five fields, a comma or a lead byte with nothing after it makes the
        // record unfit.
        for (int field = 0; field < 5; ++field) {
            const QByteArray name = QByteArray::number(field);
            QTest::newRow(name + " comma") << field << QByteArray("a,b") << false;
            QTest::newRow(name + " lone lead byte at the end")
                << field << QByteArray("ab\x81") << false;
        }
        QTest::newRow("double-byte character at the end") << 0 << QByteArray("a\x95\x5c") << true;
        // A lead byte followed by a blank counts as a pair, so it fits, unlike a lead byte that
        // ends the field.
        QTest::newRow("lead byte pair with a blank") << 3 << QByteArray("\x81 x") << true;
        // 82 A0 is one (unassigned) double-byte pair, not a lone lead byte.
        QTest::newRow("lead byte after a pair") << 1 << QByteArray("\x82\xA0") << true;
    }
    void recordsAnEntryLineCannotCarry()
    {
        QFETCH(int, field);
        QFETCH(QByteArray, text);
        QFETCH(bool, fits);
        PredecessorRecord record{"t", "u", "l", "p", "m"};
        // Field numbers 0 to 4 point at title, url, login, password and mail, the order used in
        // the row names.
        QByteArray* fields[] = {&record.title, &record.url, &record.login, &record.password,
                                &record.mail};
        *fields[field] = text;
        QCOMPARE(record.fitsEntryLine(), fits);
        // A fitting record must parse back with RegDay in its place, so the text neither added nor
        // lost a comma.
        if (fits) {
            const Entry entry = parseEntryLine(predecessorEntryLine(record, "2024/03/05"));
            QCOMPARE(entry.regDay, QByteArray("2024/03/05"));
        }
    }
};

// Runs the tests without creating a Qt application object.
QTEST_APPLESS_MAIN(TestPredecessorFile)
#include "test_predecessor_file.moc"
