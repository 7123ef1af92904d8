// CSV writer, export, reader and import rules, byte for byte.
#include "fixtures.h"

#include "store/exchange/csv.h"

#include <QTest>

namespace {

// Rows as "v|v|v" lines joined by "\n", values shown as read.
QByteArray shown(const std::vector<csv::Row>& rows)
{
    // Each row becomes its values joined by '|', and rows are joined by '\n' with no line end
    // after the last row. So an empty file and a file of only empty lines both give an empty
    // array, and the expected columns can be written as one short string.
    QList<QByteArray> lines;
    for (const csv::Row& row : rows)
        lines.append(row.values.join('|'));
    return lines.join('\n');
}

} // namespace

class TestCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writerLine_data()
    {
        // The values handed to csv::appendLine, and the exact bytes it must add: CR LF after every
        // line, commas between values, and quotes only where the reader would otherwise split the
        // value.
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QList<QByteArray>{"a", "b", "c"} << QByteArray("a,b,c\r\n");
        // Blanks, tabs and control bytes at the ends of a value are dropped, so " a\t" is written
        // as "a" and "\x01b " as "b". The literal is split after "\x01" because a hex escape would
        // otherwise run on into the 'b'.
        QTest::newRow("trimmed") << QList<QByteArray>{" a\t", "\x01"
                                                              "b "}
                                 << QByteArray("a,b\r\n");
        // An empty last value still leaves its comma, so the line ends in "a," and reads back with
        // two values.
        QTest::newRow("empty last value") << QList<QByteArray>{"a", ""} << QByteArray("a,\r\n");
        QTest::newRow("all empty") << QList<QByteArray>{"", "", ""} << QByteArray(",,\r\n");
        QTest::newRow("comma quoted")
            << QList<QByteArray>{"a,b", "c"} << QByteArray("\"a,b\",c\r\n");
        QTest::newRow("quote doubled")
            << QList<QByteArray>{"say \"hi\", then"} << QByteArray("\"say \"\"hi\"\", then\"\r\n");
        // A tab inside a value is quoted because the reader takes any control byte as a separator,
        // as the reader row "control byte separates values" shows.
        QTest::newRow("inner tab quoted")
            << QList<QByteArray>{"a\tb"} << QByteArray("\"a\tb\"\r\n");
        // Shift-JIS characters need no quoting, even though their trail bytes can fall in the
        // ASCII range.
        QTest::newRow("double-byte")
            << QList<QByteArray>{sjis("表示"), sjis("ソフト")} << sjis("表示,ソフト\r\n");
        // 81 before a comma is no character of its own for the reader, so the
        // comma is a separator and must be quoted.
        QTest::newRow("comma after a lone lead byte quoted")
            << QList<QByteArray>{"a\x81,b", "c"} << QByteArray("\"a\x81,b\",c\r\n");
        // The first 0x81 is a lead byte and the second is its trail byte, so the pair is one
        // character with no comma or control byte in it, and the value stays unquoted.
        QTest::newRow("two lead-range bytes are one character")
            << QList<QByteArray>{"\x81\x81"} << QByteArray("\x81\x81\r\n");
    }
    // The line must be appended after bytes already in the buffer. Comparing against "before\r\n"
    // + line catches a writer that clears or overwrites what was there.
    void writerLine()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(QByteArray, line);
        QByteArray out = "before\r\n";
        // The views point into the arrays held by values, so values has to outlive them until
        // appendLine returns.
        const std::vector<QByteArrayView> views(values.cbegin(), values.cend());
        csv::appendLine(out, views);
        QCOMPARE(out, "before\r\n" + line);
    }

    // Stored entry lines are written byte for byte, blanks such as " pw " and an empty last field
    // included, each followed by CR LF. An empty store exports nothing at all.
    void exportWritesEveryLineAsStored()
    {
        EntryStore store;
        QCOMPARE(csv::exportEntryLines(store), QByteArray());
        store.appendLine(sjis("銀行,id, pw ,u,m,g,2024/01/02,2024/02/03"));
        store.appendLine("new,l,p,,,,2024/03/05,");
        QCOMPARE(csv::exportEntryLines(store),
                 sjis("銀行,id, pw ,u,m,g,2024/01/02,2024/02/03\r\n") +
                     "new,l,p,,,,2024/03/05,\r\n");
    }

    // Only a field the reader would take otherwise is quoted.
    void exportQuotesWhatTheReaderWouldMisread_data()
    {
        // A line is split at commas into its fields. Any comma beyond the seventh stays in the
        // eighth field, and a line with fewer commas keeps its fewer fields.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("written");
        // A field whose first byte is a quote would open a quoted value for the reader, so it is
        // quoted and its quote doubled: "abc becomes """abc".
        QTest::newRow("leading quote")
            << QByteArray("t,l,\"abc,u,m,g,r,") << QByteArray("t,l,\"\"\"abc\",u,m,g,r,\r\n");
        QTest::newRow("quoted title")
            << QByteArray("\"Q\",l,p,,,,,") << QByteArray("\"\"\"Q\"\"\",l,p,,,,,\r\n");
        // The reader skips blanks and control bytes before a value, so a quote after " \x01" still
        // counts as leading, and the whole field, blanks included, is quoted.
        QTest::newRow("quote after blanks and control bytes")
            << QByteArray("t, \x01\"x,p,,,,,") << QByteArray("t,\" \x01\"\"x\",p,,,,,\r\n");
        // A quote that is not at the start of a field is read as plain text, so the field is
        // written as stored.
        QTest::newRow("quote inside")
            << QByteArray("say \"hi\",l,p,,,,,") << QByteArray("say \"hi\",l,p,,,,,\r\n");
        QTest::newRow("tab inside")
            << QByteArray("t,l,a\tb,,,,,") << QByteArray("t,l,\"a\tb\",,,,,\r\n");
        // Control bytes at both ends of a field are left unquoted, while a control byte after a
        // blank, as in the next row, makes the field quoted.
        QTest::newRow("control bytes at the ends")
            << QByteArray("t,l,\x01p\x1f,,,,,") << QByteArray("t,l,\x01p\x1f,,,,,\r\n");
        QTest::newRow("control byte after a blank")
            << QByteArray("t,l, \x01p,,,,,") << QByteArray("t,l,\" \x01p\",,,,,\r\n");
        // Everything after the seventh comma is the last field. Here that is "x,y, which is
        // written as one quoted value with its quote doubled.
        QTest::newRow("RefDay with commas and a leading quote")
            << QByteArray("t,l,p,,,,,\"x,y") << QByteArray("t,l,p,,,,,\"\"\"x,y\"\r\n");
        // A line with no comma is one field. It is still quoted when it starts with a quote.
        QTest::newRow("no comma") << QByteArray("\"abc") << QByteArray("\"\"\"abc\"\r\n");
        QTest::newRow("few commas, kept as few")
            << QByteArray("t,\"x,p") << QByteArray("t,\"\"\"x\",p\r\n");
        QTest::newRow("double-byte characters only")
            << sjis("銀行ソフト表示,ログイン,パスワード,,,,,")
            << sjis("銀行ソフト表示,ログイン,パスワード,,,,,\r\n");
        // The quoting rules also hold for fields that follow a first field eight bytes long.
        QTest::newRow("tab among the last bytes")
            << QByteArray("abcdefgh,l,p,,,,,a\tb") << QByteArray("abcdefgh,l,p,,,,,\"a\tb\"\r\n");
        QTest::newRow("quote in a later word")
            << QByteArray("abcdefgh,\"ijklmnop,p,,,,,")
            << QByteArray("abcdefgh,\"\"\"ijklmnop\",p,,,,,\r\n");
        QTest::newRow("double-byte characters")
            << sjis("\"ソフト,表,p,,,,,") << sjis("\"\"\"ソフト\",表,p,,,,,\r\n");
    }
    // Each row stores one entry line and checks that the export, quoting included, matches the
    // expected bytes.
    void exportQuotesWhatTheReaderWouldMisread()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, written);
        EntryStore store;
        store.appendLine(line);
        QCOMPARE(csv::exportEntryLines(store), written);
    }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("rows");
        // Eight values on a CR LF line give one row of eight.
        QTest::newRow("eight values")
            << QByteArray("t,l,p,u,m,g,r,f\r\n") << QByteArray("t|l|p|u|m|g|r|f");
        // A final comma adds an empty eighth value, which shows up as a trailing '|'.
        QTest::newRow("seven with final comma")
            << QByteArray("t,l,p,u,m,g,r,\r\nt2,l,p,u,m,g,r,\r\n")
            << QByteArray("t|l|p|u|m|g|r|\nt2|l|p|u|m|g|r|");
        // A row of seven values does not pull the next line into it, even without a final comma.
        QTest::newRow("seven without final comma: rows stay apart")
            << QByteArray("t,l,p,u,m,g,r\nt2,l,p,u,m,g,r\n")
            << QByteArray("t|l|p|u|m|g|r\nt2|l|p|u|m|g|r");
        // Doubled quotes inside a quoted value become one quote. A comma there is kept, and a line
        // break there comes back as CR LF: "x\ny" is read as "x\r\ny".
        QTest::newRow("quoted with doubled quotes, comma and line break")
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"x\ny\"\r\nnext\r\n")
            << QByteArray("a,b|say \"hi\"|x\r\ny\nnext");
        // Text after a closing quote starts a new value: "ab"cd gives ab and cd.
        QTest::newRow("text after a closing quote is its own value")
            << QByteArray("\"ab\"cd,e\r\n") << QByteArray("ab|cd|e");
        // Empty lines are dropped wherever they are, and "\n\r" counts as two line ends, not one.
        QTest::newRow("empty lines give no row")
            << QByteArray("\r\n\r\na,b\r\n\r\n\n\rc,d\r\n\r\n") << QByteArray("a|b\nc|d");
        QTest::newRow("lone CR and LF end lines")
            << QByteArray("a,b\rc,d\ne") << QByteArray("a|b\nc|d\ne");
        QTest::newRow("CR LF lines, the last without a line end")
            << QByteArray("a,b\r\nc") << QByteArray("a|b\nc");
        // A lone CR ends a line even in a file whose other lines end in CR LF.
        QTest::newRow("lone CR inside CR LF lines")
            << QByteArray("a\rb,c\r\nd\r\n") << QByteArray("a\nb|c\nd");
        QTest::newRow("lone LF after CR LF lines")
            << QByteArray("a\r\nb\nc\r\n") << QByteArray("a\nb\nc");
        // Blanks and tabs around a value are trimmed, and the blank inside "a b" stays.
        QTest::newRow("values trimmed, blanks inside kept")
            << QByteArray("  a b , c ,\t d\r\n") << QByteArray("a b|c|d");
        // At the start of the file the blanks are skipped and the quote opens a quoted value. On
        // the second line the quote after the blank is kept as text, so its comma splits "t and
        // u".
        QTest::newRow("blanks before the first value skipped")
            << QByteArray("  \"q,r\",s\r\n \"t,u\"\r\n") << QByteArray("q,r|s\n\"t|u\"");
        // An opening quote that never closes takes the following line into the value, its CR LF
        // included.
        QTest::newRow("unclosed quote runs to the end")
            << QByteArray("a,\"b,c\r\nd\r\n") << QByteArray("a|b,c\r\nd");
        // The tab between a and b splits them as a comma would.
        QTest::newRow("control byte separates values")
            << QByteArray("a\tb,c\r\n") << QByteArray("a|b|c");
        // Blanks after the last comma trim away to one empty value, so the row is "a" and "".
        QTest::newRow("comma then blanks then line end")
            << QByteArray("a, \r\nb\r\n") << QByteArray("a|\nb");
        QTest::newRow("empty values in the middle") << QByteArray(",,x,\r\n") << QByteArray("||x|");
        QTest::newRow("double-byte characters")
            << sjis("表示,ソフト,\"能\"\r\n") << sjis("表示|ソフト|能");
        // The length of 10 keeps the NUL in the array, since the const char* constructor would
        // stop at it. The NUL then splits a from b as other control bytes do.
        QTest::newRow("NUL byte does not stop the reader")
            << QByteArray("a\0b,c\r\nd\r\n", 10) << QByteArray("a|b|c\nd");
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }
    void reader()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, rows);
        QCOMPARE(shown(csv::read(file)), rows);
    }

    void readerNumbersRowsByTheirFirstLine()
    {
        const auto rows = csv::read("\r\na,\"b\r\nc\"\r\n\r\nd\r\n");
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].line, 2);
        QCOMPARE(rows[1].line, 5);
    }

    // The values cover a comma with quotes, a Shift-JIS comma case, an empty value, trailing and
    // lone quotes, a lone lead byte before a comma and a CR LF inside a value. Writing them twice
    // checks that the reader finds the line end after the first row and returns every value
    // unchanged.
    void writerOutputReadsBack()
    {
        const QList<QByteArray> values{"a,\"b\"", sjis("ソ,\"表\""), "",      "x\"",
                                       "\"",      "plain",           "\x81,", "\xe0\r\nx"};
        const std::vector<QByteArrayView> views(values.cbegin(), values.cend());
        QByteArray file;
        csv::appendLine(file, views);
        csv::appendLine(file, views);
        const auto rows = csv::read(file);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].values, values);
        QCOMPARE(rows[1].values, values);
    }

    // Titles are matched trimmed and case folded, full-width letters included. "bank", "ｍａｉｌ" and
    // "BANK" are dropped as duplicates of "Bank" and of the row added before them, and the empty
    // title is dropped too. None of them is refused: even the nine-value "BANK" row lands outside
    // refused.
    void importSkipsEmptyAndDuplicateTitles()
    {
        TitleSet taken(TitleSet::Rule::TrimmedCaseFolded);
        taken.insert("Bank", 0);
        const csv::ImportResult result = csv::importEntries(sjis("bank,l,p,u,m,g,r,f\r\n"
                                                                 ",l,p,u,m,g,r,f\r\n"
                                                                 "Ｍａｉｌ,l,p,u,m,g,r\r\n"
                                                                 "ｍａｉｌ,l2,p,u,m,g,r,f\r\n"
                                                                 "BANK,l,p,u,m,g,r,f,extra\r\n"
                                                                 "short,l\r\n"),
                                                            taken);
        // Added rows are rebuilt as eight fields, with missing values left empty: "short,l"
        // becomes "short,l,,,,,," and the seven-value Ｍａｉｌ row gains a final comma.
        QCOMPARE(result.added.size(), size_t(2));
        QCOMPARE(result.added[0].title().toByteArray(), sjis("Ｍａｉｌ"));
        QCOMPARE(result.added[0].line, sjis("Ｍａｉｌ,l,p,u,m,g,r,"));
        QCOMPARE(result.added[1].title().toByteArray(), QByteArray("short"));
        QCOMPARE(result.added[1].line, QByteArray("short,l,,,,,,"));
        QVERIFY(result.refused.empty());
        // Added titles go into the taken set, so a later lookup in another case, like ＭＡＩＬ, finds
        // them.
        QVERIFY(taken.rowOf(sjis("ＭＡＩＬ")) >= 0);
    }

    // Trailing empty values beyond eight are dropped, so "a,...,f,," is kept as eight fields. A
    // ninth value that is not empty is refused, as is a comma or line break inside a value,
    // because an entry line could not hold it.
    void importRefusesRowsAnEntryLineCannotHold()
    {
        TitleSet taken(TitleSet::Rule::TrimmedCaseFolded);
        const csv::ImportResult result = csv::importEntries("a,l,p,u,m,g,r,f,,\r\n"
                                                            "b,l,p,u,m,g,r,f,extra\r\n"
                                                            "\"c,d\",l,p,u,m,g,r,f\r\n"
                                                            "e,\"multi\nline\",p,u,m,g,r,f\r\n"
                                                            "f,l,p,u,m,g,r,f\r\n",
                                                            taken);
        QCOMPARE(result.added.size(), size_t(2));
        QCOMPARE(result.added[0].line, QByteArray("a,l,p,u,m,g,r,f"));
        QCOMPARE(result.added[1].line, QByteArray("f,l,p,u,m,g,r,f"));
        QCOMPARE(result.refused.size(), size_t(3));
        QCOMPARE(result.refused[0].line, 2);
        QVERIFY(result.refused[0].reason == csv::Refusal::TooManyValues);
        QCOMPARE(result.refused[1].line, 3);
        QVERIFY(result.refused[1].reason == csv::Refusal::CommaOrLineBreak);
        QCOMPARE(result.refused[2].line, 4);
        QVERIFY(result.refused[2].reason == csv::Refusal::CommaOrLineBreak);
        // A refused title is free for a later row.
        QCOMPARE(taken.rowOf("b"), -1);
    }

    // A broken double-byte character must not hide or swallow a comma: the
    // entry line's reader and the CSV reader would split the line differently.
    void importRefusesBrokenCharacters_data()
    {
        // A lead byte with no fitting trail byte is refused as BrokenCharacter when it ends a
        // value, whether before a comma, before a control byte or at the end of the file.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<csv::Refusal>("reason");
        const auto broken = csv::Refusal::BrokenCharacter;
        QTest::newRow("title ends in a lead byte")
            << QByteArray("a\x81,l,p,u,m,g,r,f\r\n") << broken;
        QTest::newRow("login before a control byte")
            << QByteArray("a,l\xe0\x01,p,u,m,g,r,f\r\n") << broken;
        QTest::newRow("RefDay") << QByteArray("a,l,p,u,m,g,r,f\x9f") << broken;
        // A comma that follows a lead byte inside quotes is refused for the comma itself, not for
        // the broken character.
        QTest::newRow("quoted comma after a lead byte")
            << QByteArray("a,\"l\x81,x\",p,u,m,g,r,f\r\n") << csv::Refusal::CommaOrLineBreak;
    }
    void importRefusesBrokenCharacters()
    {
        QFETCH(QByteArray, file);
        QFETCH(csv::Refusal, reason);
        TitleSet taken(TitleSet::Rule::TrimmedCaseFolded);
        // A good row follows each case. Its last field "\x81\x81" is one whole character and must
        // still be added, so a refusal may not spill into the next row. The added "\r\n" also ends
        // the RefDay case, which has no line end of its own.
        const csv::ImportResult result =
            csv::importEntries(file + "\r\nok,l,p,u,m,g,r,\x81\x81\r\n", taken);
        QCOMPARE(result.refused.size(), size_t(1));
        QCOMPARE(result.refused[0].line, 1);
        QVERIFY(result.refused[0].reason == reason);
        QCOMPARE(result.added.size(), size_t(1));
        QCOMPARE(result.added[0].line, QByteArray("ok,l,p,u,m,g,r,\x81\x81"));
    }

    // The lines cover Shift-JIS text, empty fields, a title with quotes inside, a password that
    // starts with a quote, a tab in the mail field and a last field that is only a quote.
    // Exporting them and importing the result must give every line and title back in store order,
    // with nothing refused.
    void exportThenImportGivesTheSameEntries()
    {
        EntryStore store;
        store.appendLine(sjis("銀行,id,pw,https://b.example,m@x,金融,2024/01/02,2024/02/03"));
        store.appendLine("new,l,p,,,,2024/03/05,");
        store.appendLine(sjis("ソフト,,0123,,,,2023/12/31,"));
        store.appendLine("\"Q\" site,l,\"abc,u,m\tx,g,2024/01/02,\"");
        store.appendLine("after,l,p,,,,,");
        TitleSet taken(TitleSet::Rule::TrimmedCaseFolded);
        const csv::ImportResult result = csv::importEntries(csv::exportEntryLines(store), taken);
        QVERIFY(result.refused.empty());
        QCOMPARE(result.added.size(), size_t(store.size()));
        for (int index = 0; index < store.size(); ++index) {
            QCOMPARE(result.added[size_t(index)].line, store.line(index));
            QCOMPARE(result.added[size_t(index)].title(), store.title(index));
        }
    }
};

QTEST_MAIN(TestCsv)
#include "test_csv.moc"
