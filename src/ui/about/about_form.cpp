/*
 * Builds a fixed-size About window that stays on top. Every child is placed at absolute pixel
 * positions inside one sunken panel, with no layout. The four shadowed texts are kept in texts_ in
 * their top-to-bottom order. The OK button and the Enter key both end in dismiss(), which only
 * hides the window, so the same object can be shown again.
 */
#include "about_form.h"

#include "ui/common/shadow_label.h"
#include "ui/common/window_flags.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

TAbout::TAbout() : QWidget(nullptr, fixedWindowFlags | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("このソフトについて"));
    // The panel below fills this size less a one-pixel margin: 1 + 348 + 1 = 350 wide and 1 + 144
    // + 1 = 146 high.
    setFixedSize(350, 146);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(1, 1, 348, 144);

    auto* icon = new QLabel(panel);
    // Without an application icon, a standard style icon is used so that the label never shows an
    // empty pixmap.
    const QIcon programIcon = QApplication::windowIcon().isNull()
                                  ? style()->standardIcon(QStyle::SP_DialogYesButton)
                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(32, 32));
    icon->setGeometry(8, 8, 32, 32);

    auto* subtitle =
        new ShadowLabel(QStringLiteral("パスワード一括管理ソフト"), QColor(128, 0, 0), panel);
    QFont italic = subtitle->font();
    italic.setItalic(true);
    subtitle->setFont(italic);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->move(42, 7);
    // A child placed without a layout keeps its default size unless it is resized, so each label
    // takes its own size hint after move().
    subtitle->resize(subtitle->sizeHint());

    auto* title = new ShadowLabel(QStringLiteral("Tovalune EX "), QColor(0, 0, 128), panel, 2);
    QFont titleFont(QStringLiteral("Times New Roman"));
    // The serif style hint lets another serif font stand in when the named family is not
    // installed.
    titleFont.setStyleHint(QFont::Serif);
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    title->setObjectName(QStringLiteral("title"));
    title->move(51, 15);
    title->resize(title->sizeHint());

    auto* inner = new QFrame(panel);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setGeometry(8, 48, 329, 67);
    auto* description = new ShadowLabel(
        QStringLiteral("◆パスワードを一括管理するソフトです。指定したサイトへすぐジャンプできたり、"
                       "パスワードリストを印刷でき、CSV形式保存などの機能などがあります。。"
                       "その他の御要望、御意見、文句、バグなどは当サイトにて受け付けております"
                       "ので、お越し下さい。"),
        QColor(0, 0, 128), inner);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    // Inset by 4 and 3 on each side of the 329 by 67 inner frame: 4 + 321 + 4 = 329 and 3 + 61 + 3
    // = 67.
    description->setGeometry(4, 3, 321, 61);

    auto* notice = new ShadowLabel(QStringLiteral("データはこのパソコンの中だけに保存されます。"),
                                   QColor(0, 0, 128), panel);
    notice->setObjectName(QStringLiteral("notice"));
    notice->move(11, 123);
    notice->resize(notice->sizeHint());

    // The labels are listed in order of their y positions: 7, 15, 48 inside the inner frame, and
    // 123.
    texts_ = {subtitle, title, description, notice};

    // A picture only; it does nothing.
    auto* picture = new QToolButton(panel);
    picture->setAutoRaise(true);
    picture->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    picture->setGeometry(324, 2, 22, 22);
    picture->setFocusPolicy(Qt::NoFocus);

    okButton_ = new QPushButton(QStringLiteral("OK"), panel);
    okButton_->setObjectName(QStringLiteral("Button1"));
    okButton_->setGeometry(288, 119, 50, 21);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &TAbout::dismiss);
}

void TAbout::dismiss()
{
    // The window is hidden rather than closed or deleted, so it can be shown again without being
    // rebuilt.
    hide();
}

void TAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        dismiss();
        return;
    }
    // Every other key goes to the base class.
    QWidget::keyPressEvent(event);
}
