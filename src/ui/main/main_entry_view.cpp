// Showing the selected entry: the detail panel, the double-click action and
// the momentary password display on F1.
#include "main_form.h"

#include "store/entries/entry.h"
#include "store/settings/options.h"
#include "store/vault/vault.h"
#include "ui/main/detail_panel.h"
#include "ui/main/title_list.h"
#include "ui/window_context.h"

#include <QAction>
#include <QLineEdit>

#include <algorithm>

namespace {

// A zero period would flash for no time at all in some timer systems and spin
// in others; the display then lasts this long instead.
constexpr int shortestFlashMillis = 100;

} // namespace

void TMainForm::showSelectedEntry()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    detailPanel_->showEntry(parseEntryLine(entries().line(index)));
    const Options& current = options();
    // A copy made by showing plays no sound.
    const QString& password = detailPanel_->shownPassword();
    if (current.copyPasswordOnShow && !password.isEmpty())
        putOnClipboard(password, platform::Clipboard::Content::Secret);
    // Only shows in clear; the mask returns by the options dialog or the flash timer.
    if (current.showPasswordInMain)
        setPasswordShown(true);
}

void TMainForm::clearDetail()
{
    detailPanel_->clear();
}

void TMainForm::setPasswordShown(bool shown)
{
    detailPanel_->setPasswordShown(shown);
}

void TMainForm::runDoubleClickAction()
{
    // Through the menu command, as its shortcut would run it.
    const char* command = nullptr;
    switch (options().doubleClickAction) {
    case DoubleClickAction::ChangeEntry:
        command = "change1";
        break;
    case DoubleClickAction::DeleteEntry:
        command = "Delete1";
        break;
    case DoubleClickAction::JumpToSite:
        command = "suite1";
        break;
    case DoubleClickAction::Nothing:
        return;
    }
    action(QString::fromLatin1(command))->trigger();
}

void TMainForm::flashPassword()
{
    const Options& current = options();
    if (!current.flashPasswordOnF1)
        return;
    setPasswordShown(true);
    // Pressing F1 again while the password shows does not prolong the display:
    // the timer is restarted only by a new period and never by starting it.
    const int period = std::max(current.flashMillis, shortestFlashMillis);
    if (passwordFlashTimer_.interval() != period)
        passwordFlashTimer_.setInterval(period);
    if (!passwordFlashTimer_.isActive())
        passwordFlashTimer_.start();
}

void TMainForm::endPasswordFlash()
{
    if (options().showPasswordInMain)
        return;
    setPasswordShown(false);
    passwordFlashTimer_.stop();
}
