// The reader and writer of CSV as other programs write it.
#include "fixtures.h"

#include "store/exchange/rfc4180.h"

#include <QTest>

namespace {

// Records as "v|v|v" lines joined by "\n", each prefixed with its line number.
QByteArray shown(const std::vector<rfc4180::Record>& records)
{
    QList<QByteArray> lines;
    for (const rfc4180::Record& record : records)
        lines.append(QByteArray::number(record.line) + ":" + record.values.join('|'));
    return lines.join('\n');
}

} // namespace

class TestRfc4180 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("records");
        QTest::newRow("plain") << QByteArray("a,b,c\r\nd,e,f\r\n")
                               << QByteArray("1:a|b|c\n2:d|e|f");
        QTest::newRow("no line end at the end") << QByteArray("a,b") << QByteArray("1:a|b");
        // A CR directly followed by LF ends only one record, so the four records number 1 to 4
        // although the input holds five break bytes.
        QTest::newRow("lone LF and lone CR end records")
            << QByteArray("a\nb\rc\r\nd") << QByteArray("1:a\n2:b\n3:c\n4:d");
        QTest::newRow("quoted comma, doubled quote")
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\"\r\n") << QByteArray("1:a,b|say \"hi\"");
        QTest::newRow("line breaks inside quotes kept as they stand, later lines counted")
            << QByteArray("\"x\r\ny\",\"p\nq\rr\"\nnext\n")
            << QByteArray("1:x\r\ny|p\nq\rr\n5:next");
        QTest::newRow("blanks kept") << QByteArray(" a , b \r\n") << QByteArray("1: a | b ");
        QTest::newRow("empty values")
            << QByteArray(",,\r\n\"\",x,\r\n") << QByteArray("1:||\n2:|x|");
        QTest::newRow("empty lines give no record")
            << QByteArray("\r\n\na\r\n\r\n\r\nb\n\n") << QByteArray("3:a\n6:b");
        QTest::newRow("a quote inside a plain value is a character")
            << QByteArray("ab\"c,d\"\r\n") << QByteArray("1:ab\"c|d\"");
        QTest::newRow("text after a closing quote belongs to the value")
            << QByteArray("\"ab\"cd,e\r\n") << QByteArray("1:abcd|e");
        // With no closing quote the rest of the input, including its last CRLF, becomes part of
        // the second value and no further record follows.
        QTest::newRow("unclosed quote runs to the end")
            << QByteArray("a,\"b,c\r\nd\r\n") << QByteArray("1:a|b,c\r\nd\r\n");
        QTest::newRow("comma at the very end gives an empty last value")
            << QByteArray("a,") << QByteArray("1:a|");
        QTest::newRow("UTF-8 and Shift-JIS bytes pass unchanged")
            << (QByteArray("\xE9\x8A\x80,") + sjis("表示") + "\r\n")
            << (QByteArray("1:\xE9\x8A\x80|") + sjis("表示"));
        // The explicit lengths keep the NUL byte, which the const char* constructor would treat as
        // the end of the text.
        QTest::newRow("NUL bytes are characters")
            << QByteArray("a\0b,c", 5) << QByteArray("1:a\0b|c", 7);
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }
    void reader()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, records);
        QCOMPARE(shown(rfc4180::read(file)), records);
    }

    void readerOfOtherDialects_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<char>("separator");
        QTest::addColumn<bool>("backslashEscapes");
        QTest::addColumn<QByteArray>("records");
        QTest::newRow("backslash before a quote, before a backslash")
            << QByteArray("\"say \\\"hi\\\"\",\"a\\\\\",\"c:\\dir\"\r\nnext\r\n") << ',' << true
            << QByteArray("1:say \"hi\"|a\\|c:\\dir\n2:next");
        QTest::newRow("an escaped quote before a comma does not close the value")
            << QByteArray("\"a\\\",b\",c\r\n") << ',' << true << QByteArray("1:a\",b|c");
        QTest::newRow("doubled quotes still read, backslashes outside quotes are characters")
            << QByteArray("\"a\"\"b\",x\\\"y\r\n") << ',' << true << QByteArray("1:a\"b|x\\\"y");
        QTest::newRow("without escapes the backslash is a character")
            << QByteArray("\"a\\\",b\r\n") << ',' << false << QByteArray("1:a\\|b");
        QTest::newRow("semicolons")
            << QByteArray("a;\"b;c\";d,e\r\n") << ';' << false << QByteArray("1:a|b;c|d,e");
        // With tab as separator, commas are plain characters and a quoted value may hold a tab.
        QTest::newRow("tabs") << QByteArray("a\tb,c\t\"d\te\"\r\nf\tg\r\n") << '\t' << false
                              << QByteArray("1:a|b,c|d\te\n2:f|g");
    }
    void readerOfOtherDialects()
    {
        QFETCH(QByteArray, file);
        QFETCH(char, separator);
        QFETCH(bool, backslashEscapes);
        QFETCH(QByteArray, records);
        // The second argument carries the separator and whether backslash escapes apply; the
        // single-argument call in reader() uses the comma rules the rows there expect.
        QCOMPARE(shown(rfc4180::read(file, {separator, backslashEscapes})), records);
    }

    void separatorOfTheFirstRecord_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<char>("separator");
        // separatorOf looks only at the first record and picks the byte among comma, semicolon and
        // tab that occurs most, as the rows below show.
        QTest::newRow("commas") << QByteArray("a,b;c,d\r\n") << ',';
        QTest::newRow("semicolons") << QByteArray("name;url;\"user,name\"\r\na,b,c,d,e\r\n") << ';';
        QTest::newRow("tabs") << QByteArray("name\turl\tpass;word\r\n") << '\t';
        // One comma and one semicolon tie, and the comma wins.
        QTest::newRow("a tie keeps the comma") << QByteArray("a,b;c\r\n") << ',';
        QTest::newRow("one column") << QByteArray("name\r\na;b;c\r\n") << ',';
        // The first record has one tab and no comma; the two commas of the second record are not
        // counted.
        QTest::newRow("only the first record counts") << QByteArray("a\tb\nc,d,e\n") << '\t';
    }
    void separatorOfTheFirstRecord()
    {
        QFETCH(QByteArray, file);
        QFETCH(char, separator);
        QCOMPARE(rfc4180::separatorOf(file), separator);
    }

    // The writer quotes every value, even one with no special bytes, doubles each quote inside,
    // separates values with commas and ends the record with CRLF.
    void writerQuotesEveryValue_data()
    {
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QList<QByteArray>{"a", "b"} << QByteArray("\"a\",\"b\"\r\n");
        QTest::newRow("empty") << QList<QByteArray>{"", ""} << QByteArray("\"\",\"\"\r\n");
        QTest::newRow("quotes doubled, comma and line break inside")
            << QList<QByteArray>{"p\"q", "a,b\r\nc"} << QByteArray("\"p\"\"q\",\"a,b\r\nc\"\r\n");
        QTest::newRow("blanks kept") << QList<QByteArray>{" x "} << QByteArray("\" x \"\r\n");
    }
    void writerQuotesEveryValue()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(QByteArray, line);
        // out starts with text of its own so the comparison shows appendRecord adds to the end and
        // leaves what was there.
        QByteArray out = "before\r\n";
        rfc4180::appendRecord(out, values);
        QCOMPARE(out, "before\r\n" + line);
    }

    void writtenRecordsReadBack()
    {
        // These values hold quotes, separators and each kind of line break, so reading back must
        // undo every doubling and keep every break inside its value.
        const QList<QList<QByteArray>> records{
            {"", "\"", "\"\""}, {"a,b", "\r", "\n", "\r\n"}, {"\"x\"y", " ", ""}};
        QByteArray file;
        for (const auto& values : records)
            rfc4180::appendRecord(file, values);
        const auto read = rfc4180::read(file);
        // read returns a std::vector, hence the size_t comparison and the cast of the index for
        // the QList on the other side.
        QCOMPARE(read.size(), size_t(3));
        for (size_t index = 0; index < read.size(); ++index)
            QCOMPARE(read[index].values, records[static_cast<qsizetype>(index)]);
        QCOMPARE(read[1].line, 2);
        QCOMPARE(read[2].line, 6);
    }
};

QTEST_MAIN(TestRfc4180)
#include "test_rfc4180.moc"
