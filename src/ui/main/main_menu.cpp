// The main window's menu bar: every command with its name, caption and shortcut.
#include "main_form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// A command of the menu bar. The object names are the commands' historical
// item names ("success1", "N4", "exit1", ...); tests and the tool bar find the
// commands by them.
struct MenuItem {
    // The name becomes the action's object name and its key in actions_, which is how
    // TMainForm::action, the tool bar and runDoubleClickAction find commands; a repeated name
    // would replace the earlier action in actions_, though both would stay in the menu.
    const char* name; // nullptr for a separator
    const char16_t* caption;
    // An empty sequence gives the command no key; lock1 and print1 show a key only as caption text
    // after the tab.
    QKeySequence shortcut;
    // Connected to the action's triggered signal; the checked flag that signal carries is dropped,
    // since every handler takes no arguments.
    void (TMainForm::*handler)();
    // Only mnuWindows is checkable. By the time its handler runs, Qt has already flipped the check
    // mark, so applyAlwaysOnTop reads the new state from it.
    bool checkable = false;
};

// Items are added in vector order, so this order is the order the user sees.
struct Menu {
    const char16_t* caption;
    std::vector<MenuItem> items;
};

// Its handler is null, but buildMenus checks the name before connecting anything, so this handler
// is never used.
const MenuItem separator{nullptr, u"", {}, nullptr};

// The table is rebuilt on each call; buildMenus calls it once, when the window is constructed.
std::vector<Menu> menuTable()
{
    using K = QKeySequence;
    using M = TMainForm;
    // Modifier flags shared by the Ctrl+Alt shortcuts below; each is OR-ed with a key, for example
    // Ctrl+Alt+I.
    const auto ctrlAlt = Qt::CTRL | Qt::ALT;
    return {
        {u"ﾌｧｲﾙ(&F)",
         {{"success1", u"前ﾊﾞｰｼﾞｮﾝからの継承 (&Inheritance)", K(ctrlAlt | Qt::Key_I),
           &M::inheritFromPredecessor},
          {"N4", u"ﾃﾞｰﾀを起動時に戻す (&Reload)", K(ctrlAlt | Qt::Key_R), &M::reloadToStartUp},
          separator,
          {"CSV2", u"CSV からの読み込み (&Load)", K(ctrlAlt | Qt::Key_L), &M::loadCsv},
          {"CSV1", u"CSV 形式で保存 (&Save)", K(ctrlAlt | Qt::Key_S), &M::saveCsv},
          separator,
          {"Import1", u"他のソフトから読み込み (&Open)", K(ctrlAlt | Qt::Key_O),
           &M::importFromOtherSoftware},
          {"Export1", u"他のソフト向けに書き出し (&Export)", K(ctrlAlt | Qt::Key_E),
           &M::exportForOtherSoftware},
          separator,
          {"mnuWindows", u"常に最前面にｳｨﾝﾄﾞｳを表示", K(ctrlAlt | Qt::Key_P), &M::toggleAlwaysOnTop,
           true},
          separator,
          // The lock watches its key itself (TMainForm::lockKey): the item only shows it.
          {"lock1", u"ﾛｯｸ (&Key)\tCtrl+Shift+L", {}, &M::lockProgram},
          {"exit1", u"終了(&X)", K(Qt::CTRL | Qt::Key_Q), &M::exitProgram}}},
        {u"編集(&E)",
         {{"new1", u"追加 (&Add)", K(Qt::CTRL | Qt::Key_A), &M::addEntry},
          {"change1", u"変更 (&Replace)", K(Qt::CTRL | Qt::Key_R), &M::changeEntry},
          {"Delete1", u"削除(&Erase)", K(Qt::Key_Delete), &M::deleteEntry},
          {"alldelete1", u"ﾃﾞｰﾀ全破棄 (&Kill)", {}, &M::discardAllEntries},
          separator,
          {"up1", u"上へ (&Up)", K(Qt::CTRL | Qt::Key_Up), &M::moveEntryUp},
          {"down1", u"下へ (&Down)", K(Qt::CTRL | Qt::Key_Down), &M::moveEntryDown},
          separator,
          {"suite1", u"ｻｲﾄへｼﾞｬﾝﾌﾟ (&Jump)", K(Qt::CTRL | Qt::Key_J), &M::jumpToSite},
          {"alllist1", u"一括ﾘｽﾄ (&List)", K(Qt::CTRL | Qt::Key_T), &M::openBatchList},
          {"default1", u"入力初期設定 (&Input)", K(Qt::CTRL | Qt::Key_I), &M::editInputDefaults},
          {"health1", u"ﾊﾟｽﾜｰﾄﾞ診断 (&Health)", K(ctrlAlt | Qt::Key_H), &M::openHealthReport},
          separator,
          // Shares Ctrl+Alt+P with the always-on-top command, which comes
          // first in the menus and so takes the key: the print command only
          // shows it.
          {"print1", u"印刷 (&Print)\tCtrl+Alt+P", {}, &M::printBatchList},
          separator,
          {"option1", u"ｵﾌﾟｼｮﾝ (&Option)", K(Qt::CTRL | Qt::Key_O), &M::openOptions}}},
        {u"検索(&S)",
         {{"Search1", u"ﾘｽﾄ内検索 (&Search)", K(Qt::CTRL | Qt::Key_F), &M::searchTitles},
          {"FindPre1", u"前を検索 (&Pre)", K(Qt::Key_F2), &M::findPrevious},
          {"FindNext1", u"次を検索 (&Next)", K(Qt::Key_F3), &M::findNext},
          {"SearchBuffer1", u"検索文字列ﾊﾞｯﾌｧ (&Buffer)", K(Qt::CTRL | Qt::Key_B),
           &M::showSearchText}}},
        {u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ(&C)",
         {{"LoginCopy1", u"ﾛｸﾞｲﾝ名をｺﾋﾟｰ (&Login)", K(Qt::CTRL | Qt::Key_L), &M::copyLogin},
          {"PasswordCopy1", u"ﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ (&Password)", K(Qt::CTRL | Qt::Key_P),
           &M::copyPassword},
          {"URLCopy1", u"URLをｺﾋﾟｰ (&URL)", K(Qt::CTRL | Qt::Key_U), &M::copyUrl},
          {"MailCopy1", u"ﾒｰﾙｱﾄﾞﾚｽをｺﾋﾟｰ (&Mail)", K(Qt::CTRL | Qt::Key_M), &M::copyMail}}},
        {u"ﾍﾙﾌﾟ(&H)",
         {{"About1", u"このｿﾌﾄについて (&About)", K(ctrlAlt | Qt::Key_A), &M::showAbout},
          separator,
          {"Help2", u"ﾍﾙﾌﾟ (&Help)", K(Qt::CTRL | Qt::Key_H), &M::showHelpContents},
          {"N7", u"ｿﾌﾄｻﾎﾟｰﾄ (&Support)", {}, &M::showSupportHelp}}},
    };
}

} // namespace

void TMainForm::buildMenus()
{
    for (const Menu& menu : menuTable()) {
        // The captions are UTF-16 literals; the character after & becomes the menu's keyboard
        // mnemonic.
        QMenu* qmenu = menuBar()->addMenu(QString::fromUtf16(menu.caption));
        for (const MenuItem& item : menu.items) {
            // Separators are checked first, so they get no action and no entry in actions_.
            if (!item.name) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(QString::fromUtf16(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setShortcut(item.shortcut);
            action->setCheckable(item.checkable);
            // The lookup key is the object name just set, so action() returns null only for a name
            // that is not in the table.
            actions_.insert(action->objectName(), action);
            // The connection's context is this window, so it ends when the window is destroyed.
            connect(action, &QAction::triggered, this, item.handler);
        }
    }
}
