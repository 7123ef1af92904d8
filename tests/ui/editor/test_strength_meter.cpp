// The strength meter beside the editor's password field: what it says while
// the user types (ASCII keys and Japanese through the input method), when the
// generator fills the field, that it never stops a commit, and its option.
#include "editor_fixture.h"

#include "store/entries/entry.h"
#include "store/security/password_strength.h"
#include "ui/editor/strength_meter.h"

#include <QPushButton>

namespace {

const QByteArray defaultsLine = "me,,me@example.jp,web";
const QList<QByteArray> oneEntry = {"ABC,foo,password,http://a,a@x,news,2024/01/02,"};

const QString weak = QStringLiteral("弱い");
const QString fair = QStringLiteral("普通");
const QString strong = QStringLiteral("強い");

// Types `text` into the focused password field key by key: ASCII as key
// clicks, anything else as the text of a key event, as an input method
// delivers a committed character.
void typeKeys(QLineEdit* field, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The editor open for a new entry, its password field empty and focused.
struct MeterRun : EditorRun {
    MeterRun() : EditorRun(defaultsLine, oneEntry)
    {
        main().addEntry();
        editor().passwordEdit()->setFocus();
    }
    StrengthMeter& meter() { return *editor().strengthMeter(); }
};

} // namespace

class TestStrengthMeter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    // Scores as zxcvbn gives them (see the store's strength tests).
    void wordFollowsWhatIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("filled");
        QTest::newRow("dictionary word") << "password" << weak << 1;
        QTest::newRow("word and digits") << "letmein12" << weak << 2;
        QTest::newRow("two words") << "horsebattery" << fair << 3;
        QTest::newRow("unknown word") << "tovalune" << strong << 4;
        QTest::newRow("random eight") << "x7Kq9mZ2" << strong << 5;
        QTest::newRow("hiragana") << QStringLiteral("あ") << weak << 2;
        QTest::newRow("hiragana and latin") << QStringLiteral("あa") << fair << 3;
        QTest::newRow("katakana word") << QStringLiteral("パスワード") << strong << 5;
        // No Shift-JIS form: nothing to rate (the commit names the field).
        QTest::newRow("not shift-jis") << QStringLiteral("ab€") << QString() << 0;
    }
    void wordFollowsWhatIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, word);
        QFETCH(int, filled);
        MeterRun run;
        QVERIFY(run.meter().isVisible());
        typeKeys(run.editor().passwordEdit(), typed);
        QCOMPARE(run.editor().passwordEdit()->text(), typed);
        QCOMPARE(run.meter().word(), word);
        QCOMPARE(run.meter().filled(), filled);
    }

    void wordChangesKeyByKey()
    {
        MeterRun run;
        QLineEdit* field = run.editor().passwordEdit();
        QCOMPARE(run.meter().word(), QString());
        QStringList words;
        for (const char c : QByteArray("horsebattery")) {
            QTest::keyClick(field, c);
            if (words.isEmpty() || words.last() != run.meter().word())
                words.append(run.meter().word());
        }
        QCOMPARE(words.first(), weak);
        QCOMPARE(words.last(), fair);
        // Erased, the meter is empty again.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        QCOMPARE(run.meter().word(), QString());
        QCOMPARE(run.meter().filled(), 0);
    }

    // The generator's passwords: four digits can always be guessed, forty
    // characters of every class never.
    void generatedPasswordsAreRated_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<QString>("word");
        QTest::newRow("four digits") << 4 << true << weak;
        QTest::newRow("forty of everything") << 40 << false << strong;
    }
    void generatedPasswordsAreRated()
    {
        QFETCH(int, length);
        QFETCH(bool, digitsOnly);
        QFETCH(QString, word);
        EditorRun run(defaultsLine, oneEntry);
        run.setOptions([&](Options& o) {
            o.genLength = length;
            o.genLower = o.genUpper = o.genSymbols = !digitsOnly;
            o.autoGenerateOnNew = true;
        });
        // Filled at the opening...
        run.main().addEntry();
        auto* meter = run.editor().strengthMeter();
        QCOMPARE(run.editor().passwordEdit()->text().size(), length);
        QCOMPARE(meter->word(), word);
        // ...and by the continuous run, pass after pass.
        run.editor().passwordEdit()->clear();
        QCOMPARE(meter->word(), QString());
        run.editor().generatorButton()->click();
        QTRY_VERIFY(!run.editor().passwordEdit()->text().isEmpty());
        run.editor().generatorButton()->click();
        const QString last = run.editor().passwordEdit()->text();
        QCOMPARE(meter->word(),
                 strengthWord(strengthLevel(estimatePasswordStrength(last.toLatin1()).score)));
        QCOMPARE(meter->word(), word);
    }

    void aWeakPasswordIsStoredWithoutAWord()
    {
        MeterRun run;
        QTest::keyClicks(run.editor().titleEdit(), "site");
        typeKeys(run.editor().passwordEdit(), QStringLiteral("1"));
        QCOMPARE(run.meter().word(), weak);
        QTest::keyClick(run.editor().genreCombo(), Qt::Key_Return);
        QVERIFY(!run.editor().isVisible());
        QCOMPARE(run.store().size(), 2);
        QCOMPARE(parseEntryLine(run.store().line(1)).password, QByteArray("1"));
        QVERIFY(run.shown().isEmpty());
    }

    void changeModeRatesTheStoredPassword()
    {
        EditorRun run(defaultsLine, oneEntry);
        // Forty generated characters always rate strong (eight at times rate fair).
        run.setOptions([](Options& o) {
            o.autoGenerateOnNew = true;
            o.genLength = Options::maxGenLength;
        });
        run.main().addEntry();
        QCOMPARE(run.editor().strengthMeter()->word(), strong);
        run.editor().cancel();
        run.select(0);
        run.main().changeEntry();
        QCOMPARE(run.editor().passwordEdit()->text(), QStringLiteral("password"));
        QCOMPARE(run.editor().strengthMeter()->word(), weak);
    }

    void theOptionHidesTheMeter_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("changeMode");
        QTest::newRow("on, new") << true << false;
        QTest::newRow("off, new") << false << false;
        QTest::newRow("on, change") << true << true;
        QTest::newRow("off, change") << false << true;
    }
    void theOptionHidesTheMeter()
    {
        QFETCH(bool, shown);
        QFETCH(bool, changeMode);
        EditorRun run(defaultsLine, oneEntry);
        // Taken when the editor opens: turned the other way before.
        run.setOptions([&](Options& o) { o.showStrengthMeter = !shown; });
        run.main().addEntry();
        QCOMPARE(run.editor().strengthMeter()->isVisible(), !shown);
        run.editor().cancel();
        run.setOptions([&](Options& o) { o.showStrengthMeter = shown; });
        if (changeMode) {
            run.select(0);
            run.main().changeEntry();
        } else {
            run.main().addEntry();
        }
        QCOMPARE(run.editor().strengthMeter()->isVisible(), shown);
        QVERIFY(run.editor().isVisible());
    }
};

QTEST_MAIN(TestStrengthMeter)
#include "test_strength_meter.moc"
