// The options window: every control bound to the Options and the option file,
// confirming with the symbol-set check, the defaults, and every way of
// cancelling.
#include "fixtures.h"
#include "input_method_probe.h"
#include "write_faults.h"

#include "store/text/cp932.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {
// Finds a child control by object name and type; qFatal ends the whole run when it is missing, so
// a renamed control fails at once instead of giving a null pointer.
template <typename T> T* control(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("control %s missing", qPrintable(name));
    return found;
}

// Returns the first tool button whose caption matches exactly; qFatal ends the run when no button
// matches, so the loop's end is never passed.
QToolButton* button(TOption* window, const char16_t* caption)
{
    for (auto* candidate : window->findChildren<QToolButton*>()) {
        if (candidate->text() == QString::fromUtf16(caption))
            return candidate;
    }
    qFatal("button missing");
}

// selectAll makes the typed text replace the value instead of adding to it; the keys pass through
// the spin box's validation, which setValue would skip.
void typeInto(QAbstractSpinBox* spin, const QString& text)
{
    spin->selectAll();
    QTest::keyClicks(spin, text);
}

// Switch controls with their options, in binding order of the option file.
struct Switch {
    // Object name of the control, also used as the option file's section name.
    const char* name;
    // Key written under that section, either Checked, Down or ShowMeter.
    const char* key;
    // Member of Options that the control sets, so one table drives clicking, building the file and
    // comparing.
    bool Options::*member;
};
// The order matters: optionFile writes indexes 0–11, 12–15 and 16–18 between the other sections,
// and index 19 is written only inside the PasswordHealth section, so reordering changes the
// expected file.
const Switch switches[] = {
    {"CheckBox1", "Checked", &Options::beepOnPasswordCopy},
    {"CheckBox2", "Checked", &Options::showPasswordInMain},
    {"CheckBox3", "Checked", &Options::showPasswordInEditor},
    {"CheckBox4", "Checked", &Options::confirmActions},
    {"CheckBox5", "Checked", &Options::flashPasswordOnF1},
    {"CheckBox6", "Checked", &Options::copyPasswordOnShow},
    {"element5", "Checked", &Options::batchShowGenre},
    {"element2", "Checked", &Options::batchShowPassword},
    {"element4", "Checked", &Options::batchShowMail},
    {"element3", "Checked", &Options::batchShowURL},
    {"CheckBox11", "Checked", &Options::showGenerateButton},
    {"CheckBox12", "Checked", &Options::autoGenerateOnNew},
    {"LCB", "Down", &Options::genLower},
    {"UCB", "Down", &Options::genUpper},
    {"NumB", "Down", &Options::genDigits},
    {"MarkB", "Down", &Options::genSymbols},
    {"element6", "Checked", &Options::batchShowRegDay},
    {"element7", "Checked", &Options::batchShowRefDay},
    {"element1", "Checked", &Options::batchShowLogin},
    {"ShowStrengthMeter", "ShowMeter", &Options::showStrengthMeter},
};

// For example, section("CheckBox1", "Checked", "1") gives "[CheckBox1]\r\nChecked=1\r\n\r\n", with
// a blank line after each section.
QByteArray section(const char* name, const char* key, const QByteArray& value)
{
    return QByteArray("[") + name + "]\r\n" + key + "=" + value + "\r\n\r\n";
}

// Options that differ from the form defaults in every persisted member.
Options storedOptions()
{
    // Starts from the default-constructed Options; each switch is then flipped, so clicking every
    // switch once on an opened form gives these values.
    Options options;
    for (const Switch& s : switches)
        options.*s.member = !(options.*s.member);
    options.doubleClickAction = DoubleClickAction::JumpToSite;
    options.genSymbolSet = "#=;";
    options.genLength = 33;
    options.clipboardClearSeconds = 45;
    options.healthMaxAgeDays = 90;
    return options;
}

// `options` as an option file written from nothing, sections in binding order.
QByteArray optionFile(const Options& options)
{
    // Writes each switch as "1" or "0" through add. flashMillis is never written, so it is not
    // restored from the file.
    QByteArray file;
    auto add = [&](const Switch& s) {
        file += section(s.name, s.key, options.*s.member ? "1" : "0");
    };
    for (int index = 0; index < 12; ++index)
        add(switches[index]);
    // The double-click action is stored as the enum's integer value, so the file depends on the
    // order of the enum.
    file += section("RadioGroup1", "ItemIndex",
                    QByteArray::number(static_cast<int>(options.doubleClickAction)));
    for (int index = 12; index < 16; ++index)
        add(switches[index]);
    file += section("Edit2", "Text", options.genSymbolSet);
    file += section("UpDown1", "Position", QByteArray::number(options.genLength));
    for (int index = 16; index < 19; ++index)
        add(switches[index]);
    file += section("ClipboardClear", "Seconds", QByteArray::number(options.clipboardClearSeconds));
    file += "[PasswordHealth]\r\nMaxAgeDays=" + QByteArray::number(options.healthMaxAgeDays) +
            "\r\nShowMeter=" + (options.showStrengthMeter ? "1" : "0") + "\r\n\r\n";
    file += "[Lock]\r\nIdleMinutes=" + QByteArray::number(options.lockIdleMinutes) +
            "\r\nOnScreenLock=" + (options.lockOnScreenLock ? "1" : "0") + "\r\n\r\n";
    file += section("Encryption", "Enabled", options.encryptDataFile ? "1" : "0");
    return file;
}

// A later run with the options window open, optionally over an option file.
struct OptionRun {
    // A null QByteArray means no option file at all; QByteArray("") is not null and would write an
    // empty file.
    explicit OptionRun(const QByteArray& file = QByteArray())
    {
        folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        if (!file.isNull())
            folder.write(QStringLiteral("data/option.tvl"), file);
        // The program starts only after the files are written so it reads them at start-up; the
        // option1 action then opens the window.
        run = std::make_unique<ProgramRun>(folder);
        run->windows().mainForm->action(QStringLiteral("option1"))->trigger();
    }
    TOption* window() { return run->windows().option; }
    const Options& options() { return window()->options(); }
    QByteArray file() { return folder.read(QStringLiteral("data/option.tvl")); }

    WorkFolder folder;
    std::unique_ptr<ProgramRun> run;
};

} // namespace

class TestOptionForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void opensCentredEveryTime()
    {
        OptionRun o;
        TOption* window = o.window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(524, 473));
        const QRect screen = window->screen()->geometry();
        // The window is centred by integer division: on a 1920×1080 screen it sits at
        // ((1920−524)/2, (1080−473)/2) = (698, 303).
        const QPoint centre((screen.width() - 524) / 2, (screen.height() - 473) / 2);
        QCOMPARE(window->pos(), centre);
        window->move(3, 4);
        // Opening again after the move puts the window back in the centre, and opening changes no
        // option.
        o.run->windows().mainForm->action(QStringLiteral("option1"))->trigger();
        QCOMPARE(window->pos(), centre);
        QCOMPARE(o.options(), Options());
    }

    void reopeningBringsTheOpenWindowToTheFront()
    {
        OptionRun o;
        TMainForm* main = o.run->windows().mainForm;
        // The main window is activated after the options window, so the third check shows that
        // option1 raises the window that is already open.
        QVERIFY(QTest::qWaitForWindowActive(o.window()));
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        main->action(QStringLiteral("option1"))->trigger();
        QVERIFY(QTest::qWaitForWindowActive(o.window()));
    }

    void everyControlRoundTripsThroughTheOptionFile()
    {
        OptionRun o;
        TOption* window = o.window();
        const Options wanted = storedOptions();
        for (const Switch& s : switches) {
            // Each click flips the switch from its default to the stored value, and the new value
            // is checked right away.
            control<QAbstractButton>(window, QString::fromLatin1(s.name))->click();
            // In force at once, before anything is stored.
            QCOMPARE(o.options().*s.member, wanted.*s.member);
        }
        for (auto* radio : window->findChildren<QRadioButton*>()) {
            if (radio->text() == QStringLiteral("ｻｲﾄへｼﾞｬﾝﾌﾟ"))
                radio->click();
        }
        auto* symbols = control<QLineEdit>(window, QStringLiteral("Edit2"));
        symbols->clear();
        QTest::keyClicks(symbols, QStringLiteral("#=;"));
        typeInto(control<QSpinBox>(window, QStringLiteral("UpDown1")), QStringLiteral("33"));
        typeInto(control<QSpinBox>(window, QStringLiteral("UpDown2")), QStringLiteral("1234"));
        typeInto(control<QSpinBox>(window, QStringLiteral("ClipboardClearSeconds")),
                 QStringLiteral("45"));
        typeInto(control<QSpinBox>(window, QStringLiteral("HealthMaxAgeDays")),
                 QStringLiteral("90"));
        // UpDown2 (flashMillis) is in force while the window is open but is not stored, so the
        // live options differ from wanted only there.
        Options live = wanted;
        live.flashMillis = 1234;
        QCOMPARE(o.options(), live);
        // Nothing is written before confirming.
        QVERIFY(!o.folder.exists(QStringLiteral("data/option.tvl")));

        button(window, u"決定")->click();
        QVERIFY(!window->isVisible());
        // The file equals the one built from wanted, which confirms that flashMillis is left out
        // of it.
        QCOMPARE(o.file(), optionFile(wanted));
        QCOMPARE(o.options(), live);

        // The next start restores every stored option; FlashMillis starts at 500.
        ProgramRun next(o.folder);
        // A second run over the same folder must read back every stored member and show it in the
        // controls.
        QCOMPARE(next.windows().option->options(), wanted);
        TOption* shown = next.windows().option;
        for (auto* radio : shown->findChildren<QRadioButton*>())
            QCOMPARE(radio->isChecked(), radio->text() == QStringLiteral("ｻｲﾄへｼﾞｬﾝﾌﾟ"));
        QCOMPARE(control<QSpinBox>(shown, QStringLiteral("UpDown1"))->value(), 33);
        QCOMPARE(control<QSpinBox>(shown, QStringLiteral("ClipboardClearSeconds"))->value(), 45);
        QCOMPARE(control<QSpinBox>(shown, QStringLiteral("HealthMaxAgeDays"))->value(), 90);
        QCOMPARE(control<QLineEdit>(shown, QStringLiteral("Edit2"))->text(), QStringLiteral("#=;"));
        for (const Switch& s : switches) {
            QCOMPARE(control<QAbstractButton>(shown, QString::fromLatin1(s.name))->isChecked(),
                     wanted.*s.member);
        }
    }

    void everyWayOfCancellingReloadsTheFile_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("ｷｬﾝｾﾙ") << 0;
        QTest::newRow("Esc in the symbol set") << 1;
        QTest::newRow("Esc in a spin edit") << 2;
        QTest::newRow("close box") << 3;
    }
    // Starts from a stored file, changes every control, then cancels in one of four ways; each way
    // must reload the file into the options and the controls.
    void everyWayOfCancellingReloadsTheFile()
    {
        QFETCH(int, way);
        const Options stored = storedOptions();
        OptionRun o(optionFile(stored));
        TOption* window = o.window();
        QCOMPARE(o.options(), stored);
        for (const Switch& s : switches)
            control<QAbstractButton>(window, QString::fromLatin1(s.name))->click();
        control<QLineEdit>(window, QStringLiteral("Edit2"))->setText(QStringLiteral("?"));
        typeInto(control<QSpinBox>(window, QStringLiteral("UpDown1")), QStringLiteral("5"));
        typeInto(control<QSpinBox>(window, QStringLiteral("UpDown2")), QStringLiteral("1000"));
        typeInto(control<QSpinBox>(window, QStringLiteral("ClipboardClearSeconds")),
                 QStringLiteral("7"));
        typeInto(control<QSpinBox>(window, QStringLiteral("HealthMaxAgeDays")),
                 QStringLiteral("30"));
        // These checks show the typed values were in force before cancelling, so the comparison
        // afterwards shows the cancel undid them.
        QCOMPARE(o.options().genLength, 5);
        QCOMPARE(o.options().healthMaxAgeDays, 30);
        QCOMPARE(o.options().clipboardClearSeconds, 7);

        if (way == 0)
            button(window, u"ｷｬﾝｾﾙ")->click();
        else if (way == 1)
            QTest::keyClick(control<QLineEdit>(window, QStringLiteral("Edit2")), Qt::Key_Escape);
        else if (way == 2)
            QTest::keyClick(control<QSpinBox>(window, QStringLiteral("UpDown1")), Qt::Key_Escape);
        else
            window->close();
        QVERIFY(!window->isVisible());
        Options expected = stored;
        // flashMillis is not in the file, so the reload leaves the typed 1000 in force and in
        // UpDown2, while every stored member returns.
        expected.flashMillis = 1000;
        QCOMPARE(o.options(), expected);
        QCOMPARE(control<QLineEdit>(window, QStringLiteral("Edit2"))->text(),
                 QStringLiteral("#=;"));
        QCOMPARE(control<QSpinBox>(window, QStringLiteral("UpDown2"))->value(), 1000);
        // Cancelling writes nothing and shows no dialog.
        QCOMPARE(o.file(), optionFile(stored));
        QVERIFY(o.run->fakes.dialogs.shown().isEmpty());
    }

    void defaultsThenCancel()
    {
        const Options stored = storedOptions();
        OptionRun o(optionFile(stored));
        TOption* window = o.window();
        typeInto(control<QSpinBox>(window, QStringLiteral("UpDown2")), QStringLiteral("1000"));
        // The defaults button sets Options::defaultsButtonValues, which also puts flashMillis back
        // to 500 after 1000 was typed, but it writes nothing until confirmed.
        button(window, u"　ﾃﾞﾌｫﾙﾄ　")->click();
        QCOMPARE(o.options(), Options::defaultsButtonValues());
        // In C++ the literal holds seven characters, with a single backslash between & and @.
        QCOMPARE(o.options().genSymbolSet, QByteArray("!#$%&\\@"));
        QCOMPARE(o.options().flashMillis, 500);
        QCOMPARE(control<QLineEdit>(window, QStringLiteral("Edit2"))->text(),
                 QStringLiteral("!#$%&\\@"));
        QCOMPARE(o.file(), optionFile(stored));
        button(window, u"ｷｬﾝｾﾙ")->click();
        // Cancel reloads the file, undoing the defaults.
        QCOMPARE(o.options(), stored);
    }

    void defaultsThenConfirmStoresThem()
    {
        OptionRun o(optionFile(storedOptions()));
        button(o.window(), u"　ﾃﾞﾌｫﾙﾄ　")->click();
        button(o.window(), u"決定")->click();
        // Confirming after the defaults writes exactly the file built from defaultsButtonValues.
        QCOMPARE(o.file(), optionFile(Options::defaultsButtonValues()));
    }

    // With no option file, cancel has nothing to reload, so the edit stays in force and still no
    // file is created.
    void withoutAFileCancelKeepsTheEdits()
    {
        OptionRun o;
        control<QAbstractButton>(o.window(), QStringLiteral("CheckBox4"))->click();
        button(o.window(), u"ｷｬﾝｾﾙ")->click();
        QVERIFY(!o.options().confirmActions);
        QVERIFY(!o.folder.exists(QStringLiteral("data/option.tvl")));
    }

    // An empty message means the set is accepted; a full-width character anywhere gives the same
    // message, and a character with no Shift-JIS form gets its own message naming it.
    void symbolSetCheck_data()
    {
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<QString>("message");
        const QString fullWidth = QStringLiteral(
            "message: パスワード自動生成の記号の欄に不正な文字（2バイト文字：全角）が"
            "含まれています。");
        QTest::newRow("single-byte") << QStringLiteral("!\"#'()-=^~|[]{}") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("half-width katakana") << QStringLiteral("ｱｲｳｰﾞ!") << QString();
        QTest::newRow("full-width at the end") << QStringLiteral("!#＃") << fullWidth;
        QTest::newRow("full-width first") << QStringLiteral("あ!") << fullWidth;
        QTest::newRow("ideographic space") << QStringLiteral("!　") << fullWidth;
        // Yen sign: iconv would quietly store it as a backslash.
        QTest::newRow("no Shift-JIS form")
            << QStringLiteral("!¥")
            << QStringLiteral("message: パスワード自動生成の記号の欄に、保存できない文字「¥」が"
                              "含まれています。");
    }
    // An accepted set closes the window and is stored as its cp932 bytes; a refused one shows
    // exactly one message, keeps the window open and writes no file.
    void symbolSetCheck()
    {
        QFETCH(QString, symbols);
        QFETCH(QString, message);
        OptionRun o;
        control<QLineEdit>(o.window(), QStringLiteral("Edit2"))->setText(symbols);
        button(o.window(), u"決定")->click();
        if (message.isEmpty()) {
            QVERIFY(o.run->fakes.dialogs.shown().isEmpty());
            QVERIFY(!o.window()->isVisible());
            QVERIFY(o.file().contains("[Edit2]\r\nText=" + *cp932::encode(symbols) + "\r\n"));
        } else {
            QCOMPARE(o.run->fakes.dialogs.shown(), QStringList{message});
            QVERIFY(o.window()->isVisible());
            QVERIFY(!o.folder.exists(QStringLiteral("data/option.tvl")));
        }
    }

    void storedBytesThatDoNotDecodeSurviveConfirm()
    {
        QByteArray file = optionFile(Options());
        // Puts raw bytes into the stored symbol set; they must be kept as read and written back
        // unchanged when another option is confirmed, without the symbol-set message.
        file.replace("Text=!#$%\\@", "Text=!\xFF\xA0");
        OptionRun o(file);
        QCOMPARE(o.options().genSymbolSet, QByteArray("!\xFF\xA0"));
        control<QAbstractButton>(o.window(), QStringLiteral("CheckBox2"))->click();
        button(o.window(), u"決定")->click();
        QVERIFY(o.run->fakes.dialogs.shown().isEmpty());
        QVERIFY(o.file().contains("[Edit2]\r\nText=!\xFF\xA0\r\n"));
        QVERIFY(o.file().contains("[CheckBox2]\r\nChecked=1\r\n"));
    }

    void saveFailureKeepsTheWindowOpen()
    {
        OptionRun o;
        control<QAbstractButton>(o.window(), QStringLiteral("CheckBox2"))->click();
        // Makes creating the option file fail; the fault is cleared right after the click so no
        // later write in the test is affected.
        write_faults::inject(write_faults::Step::Create);
        button(o.window(), u"決定")->click();
        write_faults::clear();
        QCOMPARE(o.run->fakes.dialogs.shown(),
                 QStringList{QStringLiteral("error: ファイル %1 を作成できません")
                                 .arg(o.folder.file(QStringLiteral("data/option.tvl")))});
        // After the error the window stays open, the edit stays in force and no file is left
        // behind.
        QVERIFY(o.window()->isVisible());
        QVERIFY(o.options().showPasswordInMain);
        QVERIFY(control<QAbstractButton>(o.window(), QStringLiteral("CheckBox2"))->isChecked());
        QVERIFY(!o.folder.exists(QStringLiteral("data/option.tvl")));
    }

    void spinEditsTakeWholeNumbersInRange()
    {
        OptionRun o;
        auto* length = control<QSpinBox>(o.window(), QStringLiteral("UpDown1"));
        auto* flash = control<QSpinBox>(o.window(), QStringLiteral("UpDown2"));
        auto* clearing = control<QSpinBox>(o.window(), QStringLiteral("ClipboardClearSeconds"));
        QCOMPARE(length->minimum(), Options::minGenLength);
        QCOMPARE(length->maximum(), Options::maxGenLength);
        QCOMPARE(flash->minimum(), 0);
        QCOMPARE(flash->maximum(), 10000);
        QCOMPARE(clearing->minimum(), 0);
        QCOMPARE(clearing->maximum(), 3600);
        QVERIFY(!length->wrapping() && !flash->wrapping() && !clearing->wrapping());
        // Letters, points and a number past the maximum are refused as typed.
        typeInto(length, QStringLiteral("4x.5"));
        QCOMPARE(length->text(), QStringLiteral("4"));
        QCOMPARE(o.options().genLength, 4);
        flash->stepUp();
        QCOMPARE(o.options().flashMillis, 1000);
        typeInto(flash, QStringLiteral("10000"));
        // Stepping up at 10000 stays at 10000 because wrapping is off.
        flash->stepUp();
        QCOMPARE(o.options().flashMillis, 10000);
        // The arrow keys step the seconds by one and stop at the maximum; a
        // digit that would pass it is refused as typed.
        clearing->setFocus();
        QTest::keyClick(clearing, Qt::Key_Up);
        QCOMPARE(o.options().clipboardClearSeconds, 1);
        // "4000" ends as 400: 4, 40 and 400 are accepted, and the last 0 would make 4000, past
        // 3600, so it is refused.
        typeInto(clearing, QStringLiteral("4000"));
        QCOMPARE(o.options().clipboardClearSeconds, 400);
        typeInto(clearing, QStringLiteral("3600"));
        QTest::keyClick(clearing, Qt::Key_Up);
        QCOMPARE(o.options().clipboardClearSeconds, 3600);
        // Up at 3600 stays at the maximum; Down steps by one to 3599.
        QTest::keyClick(clearing, Qt::Key_Down);
        QCOMPARE(o.options().clipboardClearSeconds, 3599);
    }

    void helpAsksForTopicSix()
    {
        OptionRun o;
        // Without the help file only a message is shown; once the file exists, the request names
        // topic 6 and the file's full path.
        button(o.window(), u"ﾍﾙﾌﾟ")->click();
        QCOMPARE(
            o.run->fakes.dialogs.shown(),
            QStringList{QStringLiteral("message: ヘルプファイル『tvlx.hlp』が見つかりません。")});
        o.folder.write(QStringLiteral("tvlx.hlp"), "<html></html>");
        button(o.window(), u"ﾍﾙﾌﾟ")->click();
        QCOMPARE(
            o.run->fakes.help.requests,
            QStringList{QStringLiteral("topic 6 ") + o.folder.file(QStringLiteral("tvlx.hlp"))});
        QVERIFY(o.window()->isVisible());
    }

    // The symbol set and the number fields take keys as typed: through the
    // input method a symbol or a digit would turn full-width.
    void symbolsAndNumbersTypedAsTheyAre_data()
    {
        // The symbol set and the five number fields, each checked by object name.
        QTest::addColumn<QString>("field");
        for (const char* field : {"Edit2", "UpDown1", "UpDown2", "ClipboardClearSeconds",
                                  "HealthMaxAgeDays", "LockIdleMinutes"})
            QTest::newRow(field) << field;
    }
    void symbolsAndNumbersTypedAsTheyAre()
    {
        QFETCH(QString, field);
        OptionRun o;
        auto* widget = o.window()->findChild<QWidget*>(field);
        QVERIFY(widget);
        QVERIFY(!takesInputMethod(widget));
        // Spin boxes edit through an inner QLineEdit, so that line edit must refuse the input
        // method too.
        for (QLineEdit* inner : widget->findChildren<QLineEdit*>())
            QVERIFY(!takesInputMethod(inner));
    }
};

QTEST_MAIN(TestOptionForm)
#include "test_option_form.moc"
