// The main window's tool bar: nine flat buttons with picture and caption,
// each of which only invokes its menu command.
#include "main_form.h"

#include <QAction>
#include <QIcon>
#include <QToolButton>

namespace {

struct ToolButton {
    const char* name;
    const char16_t* caption;
    const char16_t* tooltip; // empty for none
    const char* command;     // the object name of the menu command it invokes
    const char* picture;
    Qt::CursorShape cursor = Qt::PointingHandCursor;
};

// The captions use half-width kana so that they fit the narrow buttons.
constexpr ToolButton toolButtons[] = {
    {"NewB", u"  追加   ", u"新規追加", "new1", "new"},
    {"ChangeB", u"変更", u"", "change1", "change"},
    {"DeleteB", u"削除", u"削除", "Delete1", "delete"},
    {"UpB", u"上へ", u"変更", "up1", "up"},
    {"DownB", u"下へ", u"", "down1", "down"},
    {"SuiteB", u"ｻｲﾄへ", u"選択された個所のサイトへジャンプ", "suite1", "site"},
    {"AlllistB", u"一括ﾘｽﾄ", u"一括編集", "alllist1", "list"},
    {"OptionB", u"ｵﾌﾟｼｮﾝ", u"", "option1", "option"},
    {"Help", u"ﾍﾙﾌﾟ", u"", "Help2", "help", Qt::WhatsThisCursor},
};

constexpr int buttonWidth = 51;
constexpr int buttonHeight = 35;

} // namespace

void TMainForm::buildToolBar(QWidget* client)
{
    // The pictures are linked in with the window's library.
    Q_INIT_RESOURCE(toolbar);
    auto* bar = new QWidget(client);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setGeometry(0, 0, client->width(), 39);
    int left = 0;
    for (const ToolButton& entry : toolButtons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(QString::fromUtf16(entry.caption));
        button->setToolTip(QString::fromUtf16(entry.tooltip));
        button->setIcon(
            QIcon(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(entry.picture))));
        button->setIconSize({16, 16});
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // Tool buttons take no focus, so the title list keeps it (the delete
        // command acts only while the list has the focus).
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(entry.cursor);
        button->setGeometry(left, 2, buttonWidth, buttonHeight);
        left += buttonWidth;
        QAction* command = action(QString::fromLatin1(entry.command));
        connect(button, &QToolButton::clicked, command, &QAction::trigger);
    }
}
