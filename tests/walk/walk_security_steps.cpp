/*
 * Drives the options, start-up password and lock windows as a user would, one random step at a
 * time, checking the program's answers. Each options step opens the window through the option1
 * action, changes one thing, writes a log line into line_ and leaves through leaveOptions.
 * leaveOptions keeps the walk's expected options_ and optionFile_ in step with what was confirmed
 * or cancelled. minePassword_ holds the password the program is expected to have, and only a
 * success message seen in boxes_ changes it; lockAndUnlock then relies on it to unlock.
 */
#include "walk_support.h"
#include "walker.h"

#include "fixtures.h"

#include "app/program_lock.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/editing_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace walk {

using platform::Answer;

void Walker::typeLogin(const QByteArray& password)
{
    auto* field = run_->windows().kidoupass->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    // Each character goes as its own key event with Key_unknown, so non-ASCII text arrives as
    // typed text rather than as a key code.
    for (const QChar character : shown(password))
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, {});
    QTest::keyClick(field, Qt::Key_Return);
}

void Walker::changePassword()
{
    main()->action(QStringLiteral("option1"))->trigger();
    TOption* options = run_->windows().option;
    if (!options->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the options window did not open"));
    QTest::mouseClick(options->findChild<QToolButton*>(QStringLiteral("ToolButton4")),
                      Qt::LeftButton);
    Tchkidoupass* window = run_->windows().chkidoupass;
    if (!window->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the password window did not open"));
    // One time in five the new password is empty; otherwise it is "k" and a number below 100000,
    // such as "k4217".
    const QByteArray fresh = chance(20) ? QByteArray() : "k" + QByteArray::number(rng_() % 100000);
    // Mostly the old password the walk believes is set, sometimes a wrong one the program must
    // refuse.
    const QByteArray previous = chance(85) ? minePassword_ : QByteArray("wrong");
    // One time in ten the confirmation differs by a trailing "x", a mismatch the program must
    // catch.
    const QByteArray confirmation = chance(90) ? fresh : fresh + "x";
    typeInto(window->findChild<QLineEdit*>(QStringLiteral("Edit3")), shown(previous));
    typeInto(window->findChild<QLineEdit*>(QStringLiteral("Edit1")), shown(fresh));
    typeInto(window->findChild<QLineEdit*>(QStringLiteral("Edit2")), shown(confirmation));
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("Button1")),
                      Qt::LeftButton);
    // The expected password changes only when the program reported success, so a refused change
    // leaves minePassword_ as it was.
    if (boxes_.contains(
            QStringLiteral("message: パスワードを設定し直しました。次回起動時から有用です。")))
        minePassword_ = fresh;
    // A refused change leaves the password window open; it is closed so the options window can be
    // left.
    if (window->isVisible())
        QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("Button2")),
                          Qt::LeftButton);
    const bool confirm = chance(50);
    line_ = QStringLiteral("old 「%1」 new 「%2」 confirmed 「%3」, options %4")
                .arg(shown(previous), shown(fresh), shown(confirmation),
                     confirm ? QStringLiteral("決定") : QStringLiteral("ｷｬﾝｾﾙ"));
    leaveOptions(confirm);
}

void Walker::leaveOptions(bool confirm)
{
    TOption* options = run_->windows().option;
    // Read before the click, because after 決定 these shown values are what the program stores.
    const WalkOptions shownOptions{
        options->findChild<QAbstractButton*>(QStringLiteral("EncryptDataFile"))->isChecked(),
        options->findChild<QSpinBox*>(QStringLiteral("ClipboardClearSeconds"))->value()};
    // ToolButton1 confirms and ToolButton3 cancels.
    QTest::mouseClick(options->findChild<QToolButton*>(confirm ? QStringLiteral("ToolButton1")
                                                               : QStringLiteral("ToolButton3")),
                      Qt::LeftButton);
    if (options->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the options window stayed open"));
    if (confirm) {
        // Both the live options and the walk's record of the option file become what was shown.
        options_ = shownOptions;
        optionFile_ = shownOptions;
        return;
    }
    // ｷｬﾝｾﾙ reads the option file again, which keeps what it does not hold:
    // before the first 決定 there is none, and every edit stays.
    options_ = optionFile_.value_or(shownOptions);
    // When readEncrypted_ is set, the expected encryption stays on even after a cancel.
    if (readEncrypted_)
        options_.encryption = true;
}

void Walker::switchEncryption()
{
    main()->action(QStringLiteral("option1"))->trigger();
    TOption* options = run_->windows().option;
    if (!options->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the options window did not open"));
    auto* box = options->findChild<QAbstractButton*>(QStringLiteral("EncryptDataFile"));
    // Clicks near the left edge at mid height rather than at the widget's centre.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    const bool confirm = chance(70);
    line_ = QStringLiteral("switch %1, %2")
                .arg(box->isChecked() ? QStringLiteral("on") : QStringLiteral("off"),
                     confirm ? QStringLiteral("決定") : QStringLiteral("ｷｬﾝｾﾙ"));
    leaveOptions(confirm);
}

void Walker::setClipboardClearing()
{
    main()->action(QStringLiteral("option1"))->trigger();
    TOption* options = run_->windows().option;
    if (!options->isVisible())
        return fail(QStringLiteral("walk"), QStringLiteral("the options window did not open"));
    // With 0 listed twice among the five values, turning clearing off is the likeliest pick.
    const int seconds = QList<int>{0, 0, 5, 10, 30}[below(5)];
    auto* spin = options->findChild<QSpinBox*>(QStringLiteral("ClipboardClearSeconds"));
    typeInto(spin->findChild<QLineEdit*>(), QString::number(seconds));
    const bool confirm = chance(70);
    line_ = QStringLiteral("%1 s, %2")
                .arg(seconds)
                .arg(confirm ? QStringLiteral("決定") : QStringLiteral("ｷｬﾝｾﾙ"));
    // The spin box must hold exactly what was typed before the options are left.
    if (spin->value() != seconds)
        return fail(QStringLiteral("walk"),
                    QStringLiteral("the seconds typed show %1").arg(spin->value()));
    leaveOptions(confirm);
}

void Walker::lockAndUnlock()
{
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // Without a start-up password the shortcut must not lock, and the step ends there.
    if (minePassword_.isEmpty()) {
        line_ = QStringLiteral("without a start-up password");
        if (run_->program->lock().isLocked())
            fail(QStringLiteral("lock"), QStringLiteral("locked without a start-up password"));
        return;
    }
    if (!run_->program->lock().isLocked())
        return fail(QStringLiteral("lock"), QStringLiteral("Ctrl+Shift+L did not lock"));
    checkLocked();
    // Up to 89 seconds of fake time pass while locked, and the lock must still hold afterwards.
    const int seconds = below(90);
    passTime(seconds);
    checkLocked();
    const bool wrongFirst = chance(50);
    // Half the time a wrong password is typed first, which must leave the program locked.
    if (wrongFirst) {
        typeLogin("wrong");
        checkLocked();
    }
    line_ = QStringLiteral("%1 s locked%2, unlocked with 「%3」")
                .arg(seconds)
                .arg(wrongFirst ? QStringLiteral(", 「wrong」 typed") : QString(),
                     shown(minePassword_));
    typeLogin(minePassword_);
    if (run_->program->lock().isLocked())
        fail(QStringLiteral("unlock"), QStringLiteral("the right password did not unlock"));
}

} // namespace walk
