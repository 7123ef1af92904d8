/*
 * Builds the read-only detail panel of the main window: six captioned boxes, four of them with a
 * Copy button that emits copyClicked with its box, and a foot line with the registration and
 * update dates. showEntry fills every box from an entry's fields decoded by cp932::decode, then
 * fits the date line's font to the panel's width. clear empties the boxes and hides both dates.
 * The password box masks with '*' through its own proxy style unless setPasswordShown turns the
 * mask off.
 */
#include "detail_panel.h"

#include "store/entries/entry.h"
#include "store/text/cp932.h"
#include "ui/common/shadow_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor captionColor(0, 0, 128); // navy
const QColor dateColor(0, 128, 0);    // dark green
// The shadow labels' default offset, which their widths include.
constexpr int shadowOffset = 1;
// The date line shrinks no further: below this it would not be read.
constexpr qreal minimumDateLinePointSize = 6;

// Masks a password box with "*" whatever the platform's own mask character is.
class AsteriskMaskStyle : public QProxyStyle {
public:
    // Only the password character hint is changed; every other hint goes to the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

DetailPanel::DetailPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(1);

    titleBox_ = addRow(QStringLiteral("RegName1"), QStringLiteral("・登録名"));
    loginBox_ =
        addRow(QStringLiteral("login1"), QStringLiteral("・ログイン名"), QStringLiteral("Panel2"));
    passwordBox_ = addRow(QStringLiteral("Password1"), QStringLiteral("・パスワード"),
                          QStringLiteral("Panel3"));
    urlBox_ = addRow(QStringLiteral("URL1"), QStringLiteral("・URL"), QStringLiteral("Panel4"));
    mailBox_ = addRow(QStringLiteral("Mail1"), QStringLiteral("・メールアドレス"),
                      QStringLiteral("Panel5"));
    genreBox_ = addRow(QStringLiteral("genre1"), QStringLiteral("・ジャンル"));
    rows->addStretch(1);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(0);
    regDayRow_ = dateRow(QStringLiteral("・登録日："), QStringLiteral("Regday1"), regDayLabel_);
    refDayRow_ = dateRow(QStringLiteral("・更新日："), QStringLiteral("RefDay1"), refDayLabel_);
    dates->addWidget(regDayRow_);
    dates->addStretch(1);
    dates->addWidget(refDayRow_);
    rows->addLayout(dates);

    // The style is parented to the box so it is deleted with it, because QWidget::setStyle does
    // not take ownership.
    auto* style = new AsteriskMaskStyle;
    style->setParent(passwordBox_);
    passwordBox_->setStyle(style);
    passwordBox_->setEchoMode(QLineEdit::Password);

    clear();
}

QLineEdit* DetailPanel::addRow(const QString& objectName, const QString& caption,
                               const QString& copyButtonName)
{
    // The cast holds because the constructor installs the QVBoxLayout before it makes any call to
    // addRow.
    auto* rows = static_cast<QVBoxLayout*>(layout());
    rows->addWidget(new ShadowLabel(caption, captionColor, this));

    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    // The boxes take no part in the tab order.
    edit->setFocusPolicy(Qt::ClickFocus);

    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(edit, 1);
    if (!copyButtonName.isEmpty()) {
        auto* copy = new QPushButton(QStringLiteral("Copy"), this);
        copy->setObjectName(copyButtonName);
        copy->setFixedSize(38, 20);
        copy->setCursor(Qt::PointingHandCursor);
        // Like a panel, the button takes no focus: the list keeps it.
        copy->setFocusPolicy(Qt::NoFocus);
        connect(copy, &QPushButton::clicked, this, [this, edit] { Q_EMIT copyClicked(edit); });
        line->addWidget(copy);
    } else {
        // Boxes without a button end where those with one do.
        line->addSpacing(38 + line->spacing());
    }
    rows->addLayout(line);
    return edit;
}

QWidget* DetailPanel::dateRow(const QString& caption, const QString& dateName, ShadowLabel*& date)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(new ShadowLabel(caption, captionColor, row));
    date = new ShadowLabel(QString(), dateColor, row);
    date->setObjectName(dateName);
    line->addWidget(date);
    // Fixed rows keep their text width, so the stretch between them takes all the spare room.
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return row;
}

void DetailPanel::showEntry(const Entry& entry)
{
    titleBox_->setText(cp932::decode(entry.title));
    loginBox_->setText(cp932::decode(entry.login));
    // The decoded password is kept alongside the box's own text.
    shownPassword_ = cp932::decode(entry.password);
    passwordBox_->setText(shownPassword_);
    urlBox_->setText(cp932::decode(entry.url));
    mailBox_->setText(cp932::decode(entry.mail));
    genreBox_->setText(cp932::decode(entry.genre));
    // Long texts show from their start, as a freshly filled box does.
    for (QLineEdit* edit : {titleBox_, loginBox_, passwordBox_, urlBox_, mailBox_, genreBox_})
        edit->setCursorPosition(0);
    regDayLabel_->setText(cp932::decode(entry.regDay));
    regDayRow_->show();
    refDayLabel_->setText(cp932::decode(entry.refDay));
    // The update date is hidden when it is empty, while the registration date is always shown.
    refDayRow_->setVisible(!entry.refDay.isEmpty());
    fitDateLine();
}

void DetailPanel::fitDateLine()
{
    // Both dates share the foot line and show whole: where the panel's font
    // makes them wider than the panel, the line takes a smaller one.
    const QMargins margins = layout()->contentsMargins();
    // The width inside both the frame and the layout margins is what the two dates may use.
    const int available = contentsRect().width() - margins.left() - margins.right();
    QFont font = this->font();
    const auto needed = [&] {
        const QFontMetrics metrics(font);
        int width = 0;
        for (const QWidget* row : {regDayRow_, refDayRow_}) {
            if (row->isHidden())
                continue;
            for (const ShadowLabel* label : row->findChildren<ShadowLabel*>())
                width += metrics.horizontalAdvance(label->text()) + shadowOffset + 1;
        }
        return width;
    };
    // Example: from 9 pt the font shrinks by 0.5 pt a step until both dates fit, or until it
    // reaches 6 pt or less.
    while (needed() > available && font.pointSizeF() > minimumDateLinePointSize)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    // Each call starts again from the panel's own font, so a wider panel gets the larger size
    // back. Both rows get the same font, hidden or not.
    for (QWidget* row : {regDayRow_, refDayRow_})
        row->setFont(font);
}

void DetailPanel::clear()
{
    // The dates are only hidden, not cleared; showEntry rewrites them before showing them again.
    for (QLineEdit* edit : {titleBox_, urlBox_, loginBox_, passwordBox_, mailBox_, genreBox_})
        edit->clear();
    shownPassword_.clear();
    regDayRow_->hide();
    refDayRow_->hide();
}

void DetailPanel::setPasswordShown(bool shown)
{
    // Only the echo mode changes; the text stays in the box either way.
    passwordBox_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}
