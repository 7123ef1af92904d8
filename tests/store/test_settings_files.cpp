// The task file and the option file: layout, reading rules, binding tables.
#include "fixtures.h"

#include "store/settings/options.h"
#include "store/settings/task_settings.h"

#include <QTest>

class TestSettingsFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only startupFlag is set; the expected bytes show the other fields' defaults (Left=264,
    // Top=121, FormStyle=0, Checked=0), the CRLF line ends and a blank line after each section.
    void taskFileWrittenFromNothing()
    {
        WorkFolder folder;
        TaskSettings task;
        task.startupFlag = "1";
        saveTaskSettings(folder.file(QStringLiteral("data/task.tvl")), task);
        QCOMPARE(folder.read(QStringLiteral("data/task.tvl")),
                 QByteArray("[MainForm]\r\nLeft=264\r\nTop=121\r\nFormStyle=0\r\n\r\n"
                            "[Kidou1]\r\nCaption=1\r\n\r\n"
                            "[mnuWindows]\r\nChecked=0\r\n\r\n"));
    }

    // With no file yet, saving default Options writes one section for each binding in the fixed
    // order of the binding table, not sorted by name.
    void optionFileWrittenFromNothingHasEveryBindingInOrder()
    {
        WorkFolder folder;
        saveOptions(folder.file(QStringLiteral("o.tvl")), Options());
        QCOMPARE(folder.read(QStringLiteral("o.tvl")),
                 QByteArray("[CheckBox1]\r\nChecked=1\r\n\r\n[CheckBox2]\r\nChecked=0\r\n\r\n"
                            "[CheckBox3]\r\nChecked=1\r\n\r\n[CheckBox4]\r\nChecked=1\r\n\r\n"
                            "[CheckBox5]\r\nChecked=0\r\n\r\n[CheckBox6]\r\nChecked=1\r\n\r\n"
                            "[element5]\r\nChecked=1\r\n\r\n[element2]\r\nChecked=1\r\n\r\n"
                            "[element4]\r\nChecked=1\r\n\r\n[element3]\r\nChecked=1\r\n\r\n"
                            "[CheckBox11]\r\nChecked=1\r\n\r\n[CheckBox12]\r\nChecked=0\r\n\r\n"
                            "[RadioGroup1]\r\nItemIndex=0\r\n\r\n[LCB]\r\nDown=1\r\n\r\n"
                            "[UCB]\r\nDown=1\r\n\r\n[NumB]\r\nDown=1\r\n\r\n"
                            "[MarkB]\r\nDown=0\r\n\r\n[Edit2]\r\nText=!#$%\\@\r\n\r\n"
                            "[UpDown1]\r\nPosition=8\r\n\r\n[element6]\r\nChecked=1\r\n\r\n"
                            "[element7]\r\nChecked=1\r\n\r\n[element1]\r\nChecked=1\r\n\r\n"
                            "[ClipboardClear]\r\nSeconds=0\r\n\r\n"
                            "[PasswordHealth]\r\nMaxAgeDays=365\r\nShowMeter=1\r\n\r\n"
                            "[Lock]\r\nIdleMinutes=0\r\nOnScreenLock=0\r\n\r\n"
                            "[Encryption]\r\nEnabled=0\r\n\r\n"));
    }

    // Every stored field is moved away from its default, so a field the writer or the reader
    // skipped would make the final comparison fail.
    void everyOptionRoundTrips()
    {
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("o.tvl"));
        Options changed;
        changed.beepOnPasswordCopy = false;
        changed.showPasswordInMain = true;
        changed.showPasswordInEditor = false;
        changed.confirmActions = false;
        changed.flashPasswordOnF1 = true;
        changed.copyPasswordOnShow = false;
        changed.batchShowGenre = false;
        changed.batchShowPassword = false;
        changed.batchShowMail = false;
        changed.batchShowURL = false;
        changed.showGenerateButton = false;
        changed.autoGenerateOnNew = true;
        changed.doubleClickAction = DoubleClickAction::JumpToSite;
        changed.genLower = false;
        changed.genUpper = false;
        changed.genDigits = false;
        changed.genSymbols = true;
        // The '=' and ';' check that a value may hold them, and the last byte checks that bytes
        // outside ASCII pass through unchanged.
        changed.genSymbolSet = "=;a ｱ";
        // 40 is also the upper bound a load accepts, as takesOutOfRangeValuesAsTheNearestBound
        // shows with 99.
        changed.genLength = 40;
        changed.batchShowRegDay = false;
        changed.batchShowRefDay = false;
        changed.batchShowLogin = false;
        // 3600 is the largest clipboard time a load accepts, so this checks that the bound itself
        // round-trips.
        changed.clipboardClearSeconds = 3600;
        changed.healthMaxAgeDays = 9999;
        changed.showStrengthMeter = false;
        changed.encryptDataFile = true;
        saveOptions(path, changed);
        Options read;
        // flashMillis is given a value before the load so the comparison shows the load leaves it
        // alone.
        read.flashMillis = 1000;
        loadOptions(path, read);
        changed.flashMillis = 1000; // not stored: a load keeps it
        QCOMPARE(read, changed);
    }

    // Reading matches section and key names without regard to case and accepts LF-only line ends;
    // saving keeps foreign sections and keys, keeps a section's own spelling, and drops comment
    // lines and lines before the first section.
    void keepsForeignContentAndFindsKeysWithoutRegardToCase()
    {
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("o.tvl"));
        folder.write(QStringLiteral("o.tvl"), "stray line before any section\r\n"
                                              "[Foreign]\r\nkey=value\r\n; a comment\r\n\r\n"
                                              "[checkbox2]\r\nchecked=1\r\nExtra=x\r\n"
                                              "[Edit2]\nText=a=b;c\n");
        Options options;
        loadOptions(path, options);
        QVERIFY(options.showPasswordInMain);
        // Only the first '=' divides key from value, and ';' inside a value is no comment, so the
        // whole "a=b;c" is read.
        QCOMPARE(options.genSymbolSet, QByteArray("a=b;c"));

        options.showPasswordInMain = false;
        // An empty symbol set is saved as "Text=" with nothing after it, and reading it back gives
        // an empty array, as checked at the end.
        options.genSymbolSet = "";
        saveOptions(path, options);
        const QByteArray saved = folder.read(QStringLiteral("o.tvl"));
        // Sections already in the file come first in their own order, with the key rewritten as
        // "Checked" but the section name left lower-case; the missing bindings follow, starting
        // with CheckBox1.
        QVERIFY(saved.startsWith("[Foreign]\r\nkey=value\r\n\r\n"
                                 "[checkbox2]\r\nChecked=0\r\nExtra=x\r\n\r\n"
                                 "[Edit2]\r\nText=\r\n\r\n"
                                 "[CheckBox1]\r\nChecked=1\r\n\r\n"));
        QVERIFY(!saved.contains("comment"));
        QVERIFY(!saved.contains("stray"));
        // The blank line that already followed the foreign section is not doubled by the blank
        // line the writer adds after each section.
        QVERIFY(!saved.contains("\r\n\r\n\r\n"));
        Options again;
        loadOptions(path, again);
        QCOMPARE(again.genSymbolSet, QByteArray());
    }

    void missingSectionsAreAppendedAtTheEnd()
    {
        WorkFolder folder;
        const QString path = folder.file(QStringLiteral("o.tvl"));
        folder.write(QStringLiteral("o.tvl"), "[UpDown1]\r\nPosition=12\r\n\r\n");
        Options options;
        loadOptions(path, options);
        QCOMPARE(options.genLength, 12);
        // Sections missing from the file leave the fields as they were before the load.
        QCOMPARE(options.beepOnPasswordCopy, true); // form default kept
        saveOptions(path, options);
        const QByteArray saved = folder.read(QStringLiteral("o.tvl"));
        QVERIFY(saved.startsWith("[UpDown1]\r\nPosition=12\r\n\r\n[CheckBox1]\r\n"));
        QVERIFY(
            saved.endsWith("[element1]\r\nChecked=1\r\n\r\n[ClipboardClear]\r\nSeconds=0\r\n\r\n"
                           "[PasswordHealth]\r\nMaxAgeDays=365\r\nShowMeter=1\r\n\r\n"
                           "[Lock]\r\nIdleMinutes=0\r\nOnScreenLock=0\r\n\r\n"
                           "[Encryption]\r\nEnabled=0\r\n\r\n"));
    }

    // Values are read as decimal or as hex after 0x or 0X; anything else, including a bare prefix
    // or trailing text, loads as 0 rather than keeping the default of 264.
    void convertsStoredNumbers_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("left");
        QTest::newRow("decimal") << QByteArray("300") << 300;
        QTest::newRow("negative") << QByteArray("-20") << -20;
        QTest::newRow("hexadecimal") << QByteArray("0x1F") << 31;
        QTest::newRow("upper-case hex prefix") << QByteArray("0X10") << 16;
        QTest::newRow("bare prefix is no number") << QByteArray("0x") << 0;
        QTest::newRow("not a number") << QByteArray("abc") << 0;
        QTest::newRow("trailing text") << QByteArray("12px") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
    }
    void convertsStoredNumbers()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, left);
        WorkFolder folder;
        folder.write(QStringLiteral("t.tvl"), "[MainForm]\r\nLeft=" + stored + "\r\n");
        TaskSettings task;
        loadTaskSettings(folder.file(QStringLiteral("t.tvl")), task);
        QCOMPARE(task.left, left);
        // Top is absent from the file, so it keeps the default of 121.
        QCOMPARE(task.top, 121);
    }

    // Each out-of-range value is clamped to the nearest end of its range, and booleans accept any
    // number, so "0x0" gives false and 2 gives true.
    void takesOutOfRangeValuesAsTheNearestBound()
    {
        WorkFolder folder;
        folder.write(QStringLiteral("o.tvl"), "[RadioGroup1]\r\nItemIndex=7\r\n"
                                              "[UpDown1]\r\nPosition=99\r\n"
                                              "[CheckBox4]\r\nChecked=0x0\r\n"
                                              "[CheckBox5]\r\nChecked=2\r\n"
                                              "[ClipboardClear]\r\nSeconds=99999\r\n"
                                              "[PasswordHealth]\r\nMaxAgeDays=0\r\n");
        Options options;
        loadOptions(folder.file(QStringLiteral("o.tvl")), options);
        QCOMPARE(options.doubleClickAction, DoubleClickAction::Nothing);
        QCOMPARE(options.genLength, 40);
        QVERIFY(!options.confirmActions);
        QVERIFY(options.flashPasswordOnF1);
        QCOMPARE(options.clipboardClearSeconds, 3600);
        // MaxAgeDays=0 loads as 1, which makes 1 the lower bound of that field.
        QCOMPARE(options.healthMaxAgeDays, 1);
    }

    void aNulByteEndsTheText()
    {
        WorkFolder folder;
        // The explicit length keeps the NUL byte and the bytes after it in the file; the loader
        // stops at the NUL, so Top keeps its default.
        folder.write(QStringLiteral("t.tvl"),
                     QByteArray("[MainForm]\r\nLeft=5\r\n\0\r\nTop=9\r\n", 28));
        TaskSettings task;
        loadTaskSettings(folder.file(QStringLiteral("t.tvl")), task);
        QCOMPARE(task.left, 5);
        QCOMPARE(task.top, 121);
    }

    void firstOfTwoSectionsWithOneNameIsFound()
    {
        WorkFolder folder;
        // The two section names differ only in case, so they count as one name and the first
        // section wins.
        folder.write(QStringLiteral("t.tvl"),
                     "[Kidou1]\r\nCaption=first\r\n[KIDOU1]\r\nCaption=second\r\n");
        TaskSettings task;
        loadTaskSettings(folder.file(QStringLiteral("t.tvl")), task);
        QCOMPARE(task.startupFlag, QByteArray("first"));
    }

    void defaultsButtonDiffersOnlyInTheSymbolSet()
    {
        Options defaults = Options::defaultsButtonValues();
        // The defaults button adds '&' to the symbol set that Options() holds, which the option
        // file test shows as "!#$%\@".
        QCOMPARE(defaults.genSymbolSet, QByteArray("!#$%&\\@"));
        // Copying the default symbol set makes the whole-struct comparison check every other
        // field.
        defaults.genSymbolSet = Options().genSymbolSet;
        QCOMPARE(defaults, Options());
    }
};

// This suite runs without any widget, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "test_settings_files.moc"
