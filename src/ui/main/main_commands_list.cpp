// Commands on the entry list: copies, site jump, reordering, deletion, search.
#include "main_form.h"

#include "store/entries/title_search.h"
#include "store/settings/options.h"
#include "store/text/cp932.h"
#include "store/vault/vault.h"
#include "ui/common/site_jump.h"
#include "ui/main/detail_panel.h"
#include "ui/main/title_list.h"
#include "ui/window_context.h"

#include <QLineEdit>

using platform::Answer;

// Boxes are compared by pointer. For the password box the clear text comes from the panel, because
// the box itself may show "*".
void TMainForm::copyField(QLineEdit* edit)
{
    // The password box may show "*": its copy is the clear password, marked
    // secret, whether the menu command or the Copy button asked for it.
    const bool password = edit == detailPanel_->passwordBox();
    const QString text = password ? detailPanel_->shownPassword() : edit->text();
    // An empty field copies nothing and leaves the box's selection unchanged.
    if (text.isEmpty())
        return;
    edit->selectAll();
    // Only the password is put on the clipboard as Secret; every other field goes as Plain.
    putOnClipboard(text, password ? platform::Clipboard::Content::Secret
                                  : platform::Clipboard::Content::Plain);
    // The sound follows any field's copy when the option is set, not only the password's.
    if (options().beepOnPasswordCopy)
        windows_.platform.sound.playAsync(windows_.copySoundPath());
}

void TMainForm::putOnClipboard(const QString& text, platform::Clipboard::Content content)
{
    // Every copy is given the current clipboardClearSeconds option.
    clipboardCopy_.put(text, content, options().clipboardClearSeconds);
}

void TMainForm::endProgram()
{
    // The clipboard copy is taken off before the process ends, but only when a clearing delay is
    // set.
    if (options().clipboardClearSeconds > 0)
        clipboardCopy_.takeOff();
    windows_.platform.process.endProgram();
}

void TMainForm::copyLogin()
{
    copyField(detailPanel_->loginBox());
}

void TMainForm::copyPassword()
{
    copyField(detailPanel_->passwordBox());
}

void TMainForm::copyUrl()
{
    copyField(detailPanel_->urlBox());
}

void TMainForm::copyMail()
{
    copyField(detailPanel_->mailBox());
}

void TMainForm::jumpToSite()
{
    const QString url = detailPanel_->urlBox()->text();
    if (url.isEmpty()) {
        windows_.platform.dialogs.message(QStringLiteral("URL欄が記入されておりません。"));
        return;
    }
    if (options().confirmActions)
        openSiteAfterAsking(windows_.platform,
                            QStringLiteral("『%1』のページへジャンプしますか？")
                                .arg(detailPanel_->titleBox()->text()),
                            url);
    else
        openSite(windows_.platform, url);
}

void TMainForm::moveEntryUp()
{
    const int index = selectedIndex();
    // An index of 0 (the first entry) or -1 (no selection) leaves the order as it is.
    if (index <= 0)
        return;
    entries().swap(index, index - 1);
    // The panel already shows the moved entry.
    selectIndex(index - 1);
}

void TMainForm::moveEntryDown()
{
    const int index = selectedIndex();
    // The last entry, or no selection, stops here. For example, with 5 entries index 4 gives 4 >=
    // 4, so nothing moves.
    if (index < 0 || index >= entries().size() - 1)
        return;
    entries().swap(index, index + 1);
    selectIndex(index + 1);
}

void TMainForm::deleteEntry()
{
    // Del belongs to the list only while it has the focus.
    const int index = titleList_->hasFocus() ? selectedIndex() : -1;
    if (index < 0) {
        updateEntryCounter();
        return;
    }
    if (options().confirmActions &&
        windows_.platform.dialogs.confirm(QStringLiteral("『%1』を削除してもよろしいですか？")
                                              .arg(cp932::decode(entries().title(index)))) !=
            Answer::Yes)
        return;
    // The panel is cleared before the removal, since the entry it showed is about to go.
    clearDetail();
    entries().remove(index);
    // After removal the same index holds the next entry, if there is one. Deleting index 2 of 3
    // entries leaves 2 entries, so 2 < 2 fails and the selection is cleared.
    if (index < entries().size()) {
        // The entry that took the place is shown.
        selectIndex(index);
        showSelectedEntry();
    } else {
        selectIndex(-1);
    }
    updateEntryCounter();
}

void TMainForm::discardAllEntries()
{
    auto& dialogs = windows_.platform.dialogs;
    // The first question is always asked; the second is added only when confirmActions is set.
    if (dialogs.confirm(QStringLiteral("データをすべて消去してしまいますが、よろしいですか？")) !=
        Answer::Yes)
        return;
    if (options().confirmActions &&
        dialogs.confirm(QStringLiteral(
            "本当によろしいですか？このまま続けるとデータはすべて破棄されます。")) != Answer::Yes)
        return;
    entries().clear();
    clearDetail();
    dialogs.message(QStringLiteral("データはすべて破棄されました。"));
    updateEntryCounter();
}

void TMainForm::findTitle(int from, int to)
{
    // The search range is passed on unchanged to firstMatchingTitle. A miss is reported only when
    // confirmActions is set.
    const int found = firstMatchingTitle(entries(), searchBuffer_, from, to);
    if (found >= 0) {
        selectIndex(found);
        showSelectedEntry();
    } else if (options().confirmActions) {
        windows_.platform.dialogs.message(QStringLiteral("検索文字列は特に見つかりませんでした。"));
    }
}

void TMainForm::searchTitles()
{
    auto& dialogs = windows_.platform.dialogs;
    // The box is prefilled with the last search text.
    const QString entered = dialogs.inputBox(QStringLiteral("リスト内を検索します。"),
                                             QStringLiteral("検索用語を入力してください。"),
                                             cp932::decode(searchBuffer_));
    const auto bytes = cp932::encode(entered);
    // Text that cannot be encoded as CP932 is refused, and the first character that fails is
    // named.
    if (!bytes) {
        // No title can hold such a character; the last search text is kept.
        dialogs.message(QStringLiteral("検索用語の「%1」は使えない文字です。")
                            .arg(cp932::firstUnencodable(entered)));
        return;
    }
    // The text is stored lowercased; empty text runs no search, and otherwise the whole list is
    // searched.
    searchBuffer_ = cp932::toLower(*bytes);
    if (searchBuffer_.isEmpty())
        return;
    findTitle(0, entries().size() - 1);
}

void TMainForm::findNext()
{
    if (searchBuffer_.isEmpty() || entries().isEmpty())
        return;
    // No wrap: from the last title nothing is tested.
    findTitle(selectedIndex() + 1, entries().size() - 1);
}

void TMainForm::findPrevious()
{
    if (searchBuffer_.isEmpty() || entries().isEmpty())
        return;
    const int selected = selectedIndex();
    // From the first title the search wraps once to the last; with nothing
    // selected nothing is tested.
    const int start = selected < 0 ? -1 : selected == 0 ? entries().size() - 1 : selected - 1;
    findTitle(start, 0);
}

void TMainForm::showSearchText()
{
    if (!searchBuffer_.isEmpty())
        windows_.platform.dialogs.message(cp932::decode(searchBuffer_));
}
