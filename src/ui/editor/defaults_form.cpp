#include "defaults_form.h"

#include "editing_form.h"
#include "field_bytes.h"
#include "store/cp932.h"
#include "store/entry.h"
#include "store/vault.h"
#include "ui/common/key_preview.h"
#include "ui/common/shadow_label.h"
#include "ui/common/window_flags.h"
#include "ui/main/main_form.h"
#include "ui/window_context.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QToolButton>

namespace {

const std::array<QString, Tdefault::fieldCount> fieldNames = {
    QStringLiteral("ログイン名"), QStringLiteral("パスワード"), QStringLiteral("メールアドレス"),
    QStringLiteral("ジャンル")};

// A combo list under construction: the first form of every value, with a set
// of case-folded values so each addition is one lookup.
class ComboList {
public:
    void add(const QByteArray& value)
    {
        if (value.isEmpty())
            return;
        const QByteArray folded = cp932::toLower(value);
        if (folded_.contains(folded))
            return;
        folded_.insert(folded);
        items_.append(value);
    }
    const QList<QByteArray>& items() const { return items_; }

private:
    QList<QByteArray> items_;
    QSet<QByteArray> folded_;
};

} // namespace

Tdefault::Tdefault(Windows& windows)
    : QWidget(nullptr, fixedWindowFlags), windows_(windows), login1_(new QComboBox(this)),
      password1_(new QLineEdit(this)), mail1_(new QComboBox(this)), genre1_(new QComboBox(this))
{
    setObjectName(QStringLiteral("default"));
    setWindowTitle(QStringLiteral("新規作成時初期値設定"));
    setFixedSize(223, 261);
    buildWindow();
}

void Tdefault::buildWindow()
{
    auto* toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetFixedSize);
    const auto addButton = [&](const char* name, const QString& caption,
                               void (Tdefault::*handler)()) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setFixedSize(55, 36);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, handler);
        row->addWidget(button);
        return button;
    };
    addButton("ToolButton1", QStringLiteral("決定"), &Tdefault::ToolButton1Click);
    addButton("ToolButton2", QStringLiteral(" ｷｬﾝｾﾙ"), &Tdefault::ToolButton2Click);
    addButton("ToolButton3", QStringLiteral("ﾍﾙﾌﾟ"), &Tdefault::ToolButton3Click)
        ->setCursor(Qt::WhatsThisCursor);

    login1_->setObjectName(QStringLiteral("Login1"));
    password1_->setObjectName(QStringLiteral("Password1"));
    mail1_->setObjectName(QStringLiteral("Mail1"));
    genre1_->setObjectName(QStringLiteral("Genre1"));
    for (QComboBox* combo : {login1_, mail1_, genre1_}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    for (int field = 0; field < fieldCount; ++field) {
        const int top = 44 + field * 52;
        auto* label =
            new ShadowLabel(QStringLiteral("・") + fieldNames[field], QColor(0, 0, 128), this);
        label->move(8, top);
        QWidget* widget = fieldWidget(Field(field));
        widget->setGeometry(8, top + 16, 205, 22);
    }
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* event, QWidget* target) {
        return FormKeyDown(event->key(), target);
    });
    setTabOrder(login1_, password1_);
    setTabOrder(password1_, mail1_);
    setTabOrder(mail1_, genre1_);
}

QWidget* Tdefault::fieldWidget(Field field) const
{
    const std::array<QWidget*, fieldCount> widgets = {login1_, password1_, mail1_, genre1_};
    return widgets[field];
}

int Tdefault::fieldOf(QWidget* widget) const
{
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        for (int field = 0; field < fieldCount; ++field) {
            if (fieldWidget(Field(field)) == w)
                return field;
        }
    }
    return -1;
}

QString Tdefault::fieldText(Field field) const
{
    if (field == Password)
        return password1_->text();
    return static_cast<QComboBox*>(fieldWidget(field))->currentText();
}

void Tdefault::setField(Field field, const QString& text, const QByteArray& bytes)
{
    loadedBytes_[field] = bytes;
    if (field == Password)
        password1_->setText(text);
    else
        static_cast<QComboBox*>(fieldWidget(field))->setEditText(text);
}

std::optional<QByteArray> Tdefault::currentBytes(Field field) const
{
    if (field == Password)
        return ::fieldBytes(password1_->text(), loadedBytes_[field]);
    return comboBytes(*static_cast<QComboBox*>(fieldWidget(field)), loadedBytes_[field]);
}

QByteArray Tdefault::fieldBytes(Field field) const
{
    const std::optional<QByteArray> bytes = currentBytes(field);
    if (!bytes || cp932::indexOfByte(*bytes, ',') >= 0 || bytes->contains('\n') ||
        bytes->contains('\r'))
        return confirmed_[field];
    return *bytes;
}

void Tdefault::FormCreate()
{
    const QList<QByteArray> parts = cp932::split(windows_.vault.defaultsLine(), ',');
    for (int field = 0; field < fieldCount; ++field) {
        const QByteArray part = field < parts.size() ? parts[field] : QByteArray();
        setField(Field(field), cp932::decode(part), part);
        confirmed_[field] = part;
    }
    rememberDefaults();
    buildComboLists();
    publishDefaults();
    // From now on every edit is a default in effect.
    for (QComboBox* combo : {login1_, mail1_, genre1_})
        connect(combo, &QComboBox::editTextChanged, this, &Tdefault::publishDefaults);
    connect(password1_, &QLineEdit::textChanged, this, &Tdefault::publishDefaults);
}

void Tdefault::publishDefaults()
{
    windows_.vault.setDefaultsLine(defaultsLine());
}

void Tdefault::buildComboLists()
{
    const EntryStore& store = windows_.vault.entries();
    if (store.isEmpty())
        return;
    ComboList logins;
    ComboList mails;
    ComboList genres;
    logins.add(loadedBytes_[Login]);
    mails.add(loadedBytes_[Mail]);
    genres.add(loadedBytes_[Genre]);
    for (const EntryStore::Item& item : store.items()) {
        const Entry entry = parseEntryLine(item.line);
        logins.add(entry.login);
        mails.add(entry.mail);
        genres.add(entry.genre);
    }
    const std::array<std::pair<Field, const ComboList*>, 3> lists = {
        std::pair{Login, &logins}, std::pair{Mail, &mails}, std::pair{Genre, &genres}};
    for (const auto& [field, list] : lists) {
        auto* combo = static_cast<QComboBox*>(fieldWidget(field));
        for (const QByteArray& value : list->items())
            insertItemKeepingText(*combo, -1, value);
    }
    TEditing& editor = *windows_.editing;
    editor.setComboItems(TEditing::Login, logins.items());
    editor.setComboItems(TEditing::Mail, mails.items());
    editor.setComboItems(TEditing::Genre, genres.items());
}

QByteArray Tdefault::defaultsLine() const
{
    return fieldBytes(Login) + ',' + fieldBytes(Password) + ',' + fieldBytes(Mail) + ',' +
           fieldBytes(Genre);
}

void Tdefault::rememberDefaults()
{
    for (int field = 0; field < fieldCount; ++field)
        remembered_[field] = {fieldText(Field(field)), loadedBytes_[field]};
}

void Tdefault::ToolButton1Click()
{
    rememberDefaults();
    close();
}

void Tdefault::ToolButton2Click()
{
    for (int field = 0; field < fieldCount; ++field)
        setField(Field(field), remembered_[field].text, remembered_[field].bytes);
    close();
}

void Tdefault::ToolButton3Click()
{
    windows_.mainForm->showHelp(29);
}

void Tdefault::closeEvent(QCloseEvent* event)
{
    for (int field = 0; field < fieldCount; ++field) {
        if (fieldText(Field(field)).contains(QLatin1Char(','))) {
            windows_.platform.dialogs.message(QStringLiteral("『,』（コンマ）は使用できません。"));
            event->ignore();
            return;
        }
    }
    for (int field = 0; field < fieldCount; ++field) {
        const QString text = fieldText(Field(field));
        if (hasLineBreak(text) || !currentBytes(Field(field))) {
            windows_.platform.dialogs.message(hasLineBreak(text)
                                                  ? lineBreakMessage(fieldNames[field])
                                                  : unencodableMessage(fieldNames[field], text));
            event->ignore();
            return;
        }
    }
    // Every field holds a text that can be stored: these are the confirmed values now.
    for (int field = 0; field < fieldCount; ++field)
        confirmed_[field] = *currentBytes(Field(field));
    publishDefaults();
    event->accept();
}

bool Tdefault::FormKeyDown(int key, QWidget* target)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int field = fieldOf(target);
        if (field == Genre)
            ToolButton1Click();
        else if (field >= 0)
            fieldWidget(Field(field + 1))->setFocus(Qt::TabFocusReason);
        else
            focusNextChild();
        return true;
    }
    case Qt::Key_Escape:
        ToolButton2Click();
        return true;
    default:
        return false;
    }
}
