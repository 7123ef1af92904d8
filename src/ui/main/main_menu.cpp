// The main window's menu bar: every command with its name, caption and shortcut.
#include "main_form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

struct MenuItem {
    const char* name; // nullptr for a separator
    const char16_t* caption;
    QKeySequence shortcut;
    bool checkable = false;
};

struct Menu {
    const char16_t* caption;
    std::vector<MenuItem> items;
};

const MenuItem separator{nullptr, u"", {}};

std::vector<Menu> menuTable()
{
    using K = QKeySequence;
    const auto ctrlAlt = Qt::CTRL | Qt::ALT;
    return {
        {u"ﾌｧｲﾙ(&F)",
         {{"success1", u"前ﾊﾞｰｼﾞｮﾝからの継承 (&Inheritance)", K(ctrlAlt | Qt::Key_I)},
          {"N4", u"ﾃﾞｰﾀを起動時に戻す (&Reload)", K(ctrlAlt | Qt::Key_R)},
          separator,
          {"CSV2", u"CSV からの読み込み (&Load)", K(ctrlAlt | Qt::Key_L)},
          {"CSV1", u"CSV 形式で保存 (&Save)", K(ctrlAlt | Qt::Key_S)},
          separator,
          {"Import1", u"他のソフトから読み込み (&Open)", K(ctrlAlt | Qt::Key_O)},
          {"Export1", u"他のソフト向けに書き出し (&Export)", K(ctrlAlt | Qt::Key_E)},
          separator,
          {"mnuWindows", u"常に最前面にｳｨﾝﾄﾞｳを表示", K(ctrlAlt | Qt::Key_P), true},
          separator,
          {"exit1", u"終了(&X)", K(Qt::CTRL | Qt::Key_Q)}}},
        {u"編集(&E)",
         {{"new1", u"追加 (&Add)", K(Qt::CTRL | Qt::Key_A)},
          {"change1", u"変更 (&Replace)", K(Qt::CTRL | Qt::Key_R)},
          {"Delete1", u"削除(&Erase)", K(Qt::Key_Delete)},
          {"alldelete1", u"ﾃﾞｰﾀ全破棄 (&Kill)", {}},
          separator,
          {"up1", u"上へ (&Up)", K(Qt::CTRL | Qt::Key_Up)},
          {"down1", u"下へ (&Down)", K(Qt::CTRL | Qt::Key_Down)},
          separator,
          {"suite1", u"ｻｲﾄへｼﾞｬﾝﾌﾟ (&Jump)", K(Qt::CTRL | Qt::Key_J)},
          {"alllist1", u"一括ﾘｽﾄ (&List)", K(Qt::CTRL | Qt::Key_T)},
          {"default1", u"入力初期設定 (&Input)", K(Qt::CTRL | Qt::Key_I)},
          separator,
          // Shares Ctrl+Alt+P with the always-on-top command, which comes
          // first in the menus and so takes the key: the print command only
          // shows it.
          {"print1", u"印刷 (&Print)\tCtrl+Alt+P", {}},
          separator,
          {"option1", u"ｵﾌﾟｼｮﾝ (&Option)", K(Qt::CTRL | Qt::Key_O)}}},
        {u"検索(&S)",
         {{"Search1", u"ﾘｽﾄ内検索 (&Search)", K(Qt::CTRL | Qt::Key_F)},
          {"FindPre1", u"前を検索 (&Pre)", K(Qt::Key_F2)},
          {"FindNext1", u"次を検索 (&Next)", K(Qt::Key_F3)},
          {"SearchBuffer1", u"検索文字列ﾊﾞｯﾌｧ (&Buffer)", K(Qt::CTRL | Qt::Key_B)}}},
        {u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ(&C)",
         {{"LoginCopy1", u"ﾛｸﾞｲﾝ名をｺﾋﾟｰ (&Login)", K(Qt::CTRL | Qt::Key_L)},
          {"PasswordCopy1", u"ﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ (&Password)", K(Qt::CTRL | Qt::Key_P)},
          {"URLCopy1", u"URLをｺﾋﾟｰ (&URL)", K(Qt::CTRL | Qt::Key_U)},
          {"MailCopy1", u"ﾒｰﾙｱﾄﾞﾚｽをｺﾋﾟｰ (&Mail)", K(Qt::CTRL | Qt::Key_M)}}},
        {u"ﾍﾙﾌﾟ(&H)",
         {{"About1", u"このｿﾌﾄについて (&About)", K(ctrlAlt | Qt::Key_A)},
          separator,
          {"Help2", u"ﾍﾙﾌﾟ (&Help)", K(Qt::CTRL | Qt::Key_H)},
          {"N7", u"ｿﾌﾄｻﾎﾟｰﾄ (&Support)", {}}}},
    };
}

} // namespace

void TMainForm::buildMenus()
{
    for (const Menu& menu : menuTable()) {
        QMenu* qmenu = menuBar()->addMenu(QString::fromUtf16(menu.caption));
        for (const MenuItem& item : menu.items) {
            if (!item.name) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(QString::fromUtf16(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setShortcut(item.shortcut);
            action->setCheckable(item.checkable);
            actions_.insert(action->objectName(), action);
        }
    }
}

void TMainForm::connectMenus()
{
    const std::pair<const char*, void (TMainForm::*)()> handlers[] = {
        {"success1", &TMainForm::success1Click},
        {"N4", &TMainForm::N4Click},
        {"CSV2", &TMainForm::CSV2Click},
        {"CSV1", &TMainForm::CSV1Click},
        {"Import1", &TMainForm::Import1Click},
        {"Export1", &TMainForm::Export1Click},
        {"mnuWindows", &TMainForm::mnuWindowsClick},
        {"exit1", &TMainForm::exit1Click},
        {"new1", &TMainForm::new1Click},
        {"change1", &TMainForm::change1Click},
        {"Delete1", &TMainForm::Delete1Click},
        {"alldelete1", &TMainForm::alldelete1Click},
        {"up1", &TMainForm::up1Click},
        {"down1", &TMainForm::down1Click},
        {"suite1", &TMainForm::suite1Click},
        {"alllist1", &TMainForm::alllist1Click},
        {"default1", &TMainForm::default1Click},
        {"print1", &TMainForm::print1Click},
        {"option1", &TMainForm::option1Click},
        {"Search1", &TMainForm::Search1Click},
        {"FindPre1", &TMainForm::FindPre1Click},
        {"FindNext1", &TMainForm::FindNext1Click},
        {"SearchBuffer1", &TMainForm::SearchBuffer1Click},
        {"LoginCopy1", &TMainForm::LoginCopy1Click},
        {"PasswordCopy1", &TMainForm::PasswordCopy1Click},
        {"URLCopy1", &TMainForm::URLCopy1Click},
        {"MailCopy1", &TMainForm::MailCopy1Click},
        {"About1", &TMainForm::About1Click},
        {"Help2", &TMainForm::Help2Click},
        {"N7", &TMainForm::N7Click},
    };
    for (const auto& [name, handler] : handlers)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
}
