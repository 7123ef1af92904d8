// The data file: its layout, the scrambling, the whole-file helpers and the
// atomic save.
#include "file_mode.h"
#include "fixtures.h"
#include "write_faults.h"

#include "store/files/data_file.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestDataFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, so a fault injected by one test cannot reach the next.
    void cleanup() { write_faults::clear(); }

    // scrambledCopy XORs each byte with the low byte of the sum of the key's bytes. With 0x26:
    // 0x00→0x26, 0x26→0x00, 0xff→0xd9, CR 0x0d→0x2b, LF 0x0a→0x2c. XOR undoes itself, so
    // scrambling twice with the same key gives the data back, at the same size.
    void scramblesWithTheSumOfTheKeyBytes()
    {
        // 'a' + 'b' + 'c' = 0x126 -> key byte 0x26.
        QCOMPARE(scrambledCopy(QByteArray("\x00\x26\xff\r\n", 5), "abc"),
                 QByteArray("\x26\x00\xd9\x2b\x2c", 5));
        // The explicit length of 20 keeps the NUL and the following bytes in the data.
        const QByteArray data("any bytes \x00\x81\x40 at all", 20);
        QCOMPARE(scrambledCopy(scrambledCopy(data, "xyz"), "xyz"), data);
        QCOMPARE(scrambledCopy(data, "xyz").size(), data.size());
        QCOMPARE(dataKeyText().size(), 3);
    }

    // The text is the defaults line, then the start-up password line, then one line per entry,
    // each ended by CR LF and with entry lines copied unchanged.
    void writesTheLayoutByteForByte()
    {
        WorkFolder folder;
        EntryStore store;
        store.appendLine("title,login,pw,url,mail,genre,2024/03/05,");
        store.appendLine("t2,,p2,,,,2024/03/05,2024/04/01");
        const QByteArray text = buildDataText("dl,dp,dm,dg", "start pw", store);
        QCOMPARE(text, QByteArray("dl,dp,dm,dg\r\nstart pw\r\n"
                                  "title,login,pw,url,mail,genre,2024/03/05,\r\n"
                                  "t2,,p2,,,,2024/03/05,2024/04/01\r\n"));
        // With no entries the text is only the defaults line and the password line, even when the
        // password is empty.
        QCOMPARE(buildDataText(",,,", "", EntryStore()), QByteArray(",,,\r\n\r\n"));

        // The file's bytes for the shipped key "tvl": every byte of the text
        // XOR 0x56 ('t' + 'v' + 'l' = 0x156).
        if (dataKeyText() != "tvl")
            QSKIP("this build has its own key text; the bytes are pinned for \"tvl\"");
        // This compares the bytes on disk with a fixed expectation, so any change to the layout or
        // the scrambling shows up here.
        writeDataFile(folder.file(QStringLiteral("data/data.tvl")), text);
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")),
                 QByteArray::fromHex("323a7a32267a323b7a32315b5c"
                                     "25223724227626215b5c"
                                     "223f223a337a3a39313f387a26217a23243a7a3b373f3a7a3133382433"
                                     "7a646664627966657966637a5b5c"
                                     "22647a7a26647a7a7a7a646664627966657966637a6466646279666279"
                                     "66675b5c"));
    }

    void readsTheLinesOfTheText_data()
    {
        // Lines are split at CR LF, lone CR or lone LF. The first line is the defaults, the second
        // the start-up password and every later one an entry, whose title is the text before its
        // first comma, or empty when there is no comma.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QList<QByteArray>>("titles");
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>() << QByteArray()
                               << QList<QByteArray>();
        // With one line there is no password and no entry, and a final line end adds no empty
        // line.
        QTest::newRow("one line") << QByteArray("a,b,c,d\r\n") << QList<QByteArray>{"a,b,c,d"}
                                  << QByteArray() << QList<QByteArray>();
        QTest::newRow("two lines")
            << QByteArray(",,,\r\nsecret\r\n") << QList<QByteArray>{",,,", "secret"}
            << QByteArray("secret") << QList<QByteArray>();
        QTest::newRow("lone CR and LF") << QByteArray(",,,\rpw\nx,1,,,,,,\r\ny,2,,,,,,")
                                        << QList<QByteArray>{",,,", "pw", "x,1,,,,,,", "y,2,,,,,,"}
                                        << QByteArray("pw") << QList<QByteArray>{"x", "y"};
        // Empty lines after the password are still entries with empty titles, and a line without a
        // comma has an empty title as well.
        QTest::newRow("empty entry line and no comma")
            << QByteArray(",,,\r\n\r\n\r\nno comma\r\n")
            << QList<QByteArray>{",,,", "", "", "no comma"} << QByteArray()
            << QList<QByteArray>{"", ""};
        // CR followed by CR LF is a lone CR, which makes an empty line, and then a CR LF.
        QTest::newRow("CR CR LF is two breaks")
            << QByteArray("a\r\r\nb,c") << QList<QByteArray>{"a", "", "b,c"} << QByteArray()
            << QList<QByteArray>{"b"};
        // 0x81 followed by LF is read as one double-byte character, so that LF does not break the
        // line and the title keeps it.
        QTest::newRow("LF after a lead byte is its trail byte")
            << QByteArray("d\r\np\r\n\x81\nx,1\r\n") << QList<QByteArray>{"d", "p", "\x81\nx,1"}
            << QByteArray("p") << QList<QByteArray>{"\x81\nx"};
    }
    void readsTheLinesOfTheText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, password);
        QFETCH(QList<QByteArray>, titles);
        const DataContent content = parseDataText(text);
        QCOMPARE(content.lines, lines);
        QCOMPARE(content.startupPassword, password);
        QList<QByteArray> gotTitles;
        for (const auto& item : content.entries)
            gotTitles.append(item.title().toByteArray());
        QCOMPARE(gotTitles, titles);
        // Each entry keeps its whole line, lines[2] onward in order.
        for (size_t i = 0; i < content.entries.size(); ++i)
            QCOMPARE(content.entries[i].line, lines[static_cast<qsizetype>(i) + 2]);
    }

    // Bytes that are not valid Shift-JIS, and a password with a blank and a comma, must come back
    // from the scrambled file unchanged.
    void roundTripsThroughTheFile()
    {
        WorkFolder folder;
        EntryStore store;
        // Bytes that are not valid Shift-JIS survive untouched.
        store.appendLine(QByteArray("\x85\x40 bad,\xff\xfe,pw,,,,2024/03/05,"));
        store.appendLine(
            sjis("日本語,ログイン,パス,http://例.jp,m,ジャンル,2024/03/05,2024/04/01"));
        const QByteArray text = buildDataText(sjis("既定,pw,m,g"), "P a,ss", store);
        const QString path = folder.file(QStringLiteral("data/data.tvl"));
        writeDataFile(path, text);
        const DataContent content = readDataFile(path);
        QCOMPARE(content.lines.size(), 4);
        QCOMPARE(content.lines[0], sjis("既定,pw,m,g"));
        QCOMPARE(content.startupPassword, QByteArray("P a,ss"));
        QCOMPARE(content.entries.size(), size_t(2));
        QCOMPARE(content.entries[0].line, store.line(0));
        QCOMPARE(content.entries[1].title().toByteArray(), sjis("日本語"));
        QCOMPARE(content.entries[1].line, store.line(1));
    }

    // A missing file throws FileError with the path in native separators followed by the message.
    // An existing empty file reads as an empty array and is not an error.
    void loadReportsAMissingFile()
    {
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("data/none.tvl"));
        try {
            readWholeFile(path);
            QFAIL("no error");
        } catch (const FileError& error) {
            QCOMPARE(error.message(), QDir::toNativeSeparators(path) +
                                          QStringLiteral("の情報の取得に失敗しました。"));
        }
        folder.write(QStringLiteral("empty"), QByteArray());
        QCOMPARE(readWholeFile(folder.file(QStringLiteral("empty"))), QByteArray());
    }

    // The save makes each missing folder on the path.
    void saveCreatesMissingFolders()
    {
        WorkFolder folder;
        saveWholeFile(folder.file(QStringLiteral("a/b/c.txt")), "x");
        QCOMPARE(folder.read(QStringLiteral("a/b/c.txt")), QByteArray("x"));
    }

    // A plain file named "data" stands where the folder must go, so the save fails and names that
    // folder in native separators.
    void saveReportsAFolderThatCannotBeMade()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("data"), "a file where the folder should be");
        const QString path = folder.file(QStringLiteral("data/data.tvl"));
        try {
            saveWholeFile(path, "x");
            QFAIL("no error");
        } catch (const FileError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("ディレクトリ") +
                         QDir::toNativeSeparators(folder.file(QStringLiteral("data"))) +
                         QStringLiteral("が作れません。"));
        }
    }

    void failedSaveLeavesTheOldFileWhole_data()
    {
        // Each step is one place where the injected fault makes the save fail. bytesBeforeFailure
        // is how many bytes get through before the Write fault, so 5000 of the 20000 is a partial
        // write.
        QTest::addColumn<int>("step");
        QTest::addColumn<qint64>("bytesBeforeFailure");
        QTest::newRow("create") << int(write_faults::Step::Create) << qint64(0);
        QTest::newRow("write part-way") << int(write_faults::Step::Write) << qint64(5000);
        QTest::newRow("write nothing") << int(write_faults::Step::Write) << qint64(0);
        QTest::newRow("flush") << int(write_faults::Step::Flush) << qint64(0);
        QTest::newRow("rename") << int(write_faults::Step::Rename) << qint64(0);
    }
    void failedSaveLeavesTheOldFileWhole()
    {
        QFETCH(int, step);
        QFETCH(qint64, bytesBeforeFailure);
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("data/data.tvl"));
        // The old file is smaller than the new data, so a partial write over it would show up as
        // changed bytes or a changed size.
        const QByteArray old(3000, 'o');
        saveWholeFile(path, old);
        write_faults::inject(static_cast<write_faults::Step>(step), bytesBeforeFailure);
        QVERIFY_THROWS_EXCEPTION(FileError, saveWholeFile(path, QByteArray(20000, 'n')));
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), old);
        // No temporary file is left beside it, hidden or not.
        QCOMPARE(QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("data.tvl")});
    }

    // A Crash fault stops the save after it has written its temporary file, and the target must
    // still hold "old". The two user files have names close to the temporary's, to check that
    // nothing but the save's own file is touched.
    void killedSaveLeavesOnlyItsHiddenTemporaryFile()
    {
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("data/data.tvl"));
        saveWholeFile(path, "old");
        const QStringList usersOwn{QStringLiteral("data.tvl.backup"),
                                   QStringLiteral("data.tvl.AtTysB")};
        for (const QString& name : usersOwn)
            folder.write(QStringLiteral("data/") + name, "mine");
        write_faults::inject(write_faults::Step::Crash);
        QVERIFY_THROWS_EXCEPTION(FileError, saveWholeFile(path, "new"));
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), QByteArray("old"));

        const QDir data(folder.file(QStringLiteral("data")));
        QStringList left = data.entryList(QDir::Files | QDir::Hidden);
        // removeOne returns false when a name is missing, so each expected file must be present,
        // and exactly one other file may remain.
        for (const QString& name : usersOwn + QStringList{QStringLiteral("data.tvl")})
            QVERIFY(left.removeOne(name));
        QCOMPARE(left.size(), 1);
        // The leftover is a hidden file named after the target with ".saving-" and six letters or
        // digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\.data\\.tvl\\.saving-[A-Za-z0-9]{6}$"))
                     .match(left.first())
                     .hasMatch(),
                 qPrintable(left.first()));
        QCOMPARE(folder.read(QStringLiteral("data/") + left.first()), QByteArray("new"));
        // The temporary file is created owner-only: 0600.
        if (hasPosixModes())
            QCOMPARE(fileMode(data.filePath(left.first())), 0600);

        // Start-up's clean-up removes it and nothing else.
        removeStaleSaveFiles(path);
        QStringList expected = usersOwn + QStringList{QStringLiteral("data.tvl")};
        expected.sort();
        QCOMPARE(data.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    void savedFilesAndFoldersArePrivate_data()
    {
        // The mode the existing file has before the save, and the mode it must have after.
        QTest::addColumn<int>("oldMode"); // -1: no file yet
        QTest::addColumn<int>("newMode");
        // The results match the old mode with the group and other bits dropped: 0644 and 0660
        // become 0600, 0200 stays 0200, and a new file gets 0600.
        QTest::newRow("new file") << -1 << 0600;
        QTest::newRow("replacing a file readable by all") << 0644 << 0600;
        QTest::newRow("replacing a file the group may write") << 0660 << 0600;
        QTest::newRow("replacing a private file") << 0600 << 0600;
        QTest::newRow("replacing a stricter file") << 0200 << 0200;
    }
    void savedFilesAndFoldersArePrivate()
    {
        if (!hasPosixModes())
            QSKIP("no POSIX modes here");
        QFETCH(int, oldMode);
        QFETCH(int, newMode);
        useUsualUmask();
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("a/b/file.csv"));
        if (oldMode >= 0) {
            folder.write(QStringLiteral("a/b/file.csv"), "old");
            setFileMode(path, oldMode);
            QCOMPARE(fileMode(path), oldMode);
        }
        saveWholeFile(path, "new");
        QCOMPARE(fileMode(path), newMode);
        // The mode is reset to 0600 before reading because a 0200 file is write-only and the read
        // would fail.
        setFileMode(path, 0600);
        QCOMPARE(folder.read(QStringLiteral("a/b/file.csv")), QByteArray("new"));
        // Folders made by the save itself get 0700.
        if (oldMode < 0) { // the folders were made by the save
            QCOMPARE(fileMode(folder.file(QStringLiteral("a"))), 0700);
            QCOMPARE(fileMode(folder.file(QStringLiteral("a/b"))), 0700);
        }
    }

    void saveRefusesAReadOnlyFile()
    {
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("task.tvl"));
        saveWholeFile(path, "old");
        // The owner may only read the file, so the save must fail rather than replace it.
        QFile::setPermissions(path, QFile::ReadOwner);
        if (QFileInfo(path).isWritable())
            QSKIP("running with rights that ignore read-only files");
        try {
            saveWholeFile(path, "new");
            QFAIL("no error");
        } catch (const FileError& error) {
            QCOMPARE(
                error.message(),
                QStringLiteral("ファイル %1 を作成できません").arg(QDir::toNativeSeparators(path)));
        }
        // The refused save leaves the old bytes in place.
        QCOMPARE(folder.read(QStringLiteral("task.tvl")), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "test_data_file.moc"
