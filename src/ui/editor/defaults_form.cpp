#include "defaults_form.h"

#include "editing_form.h"
#include "field_bytes.h"
#include "field_captions.h"
#include "store/cp932.h"
#include "store/vault.h"
#include "suggestion_lists.h"
#include "ui/common/input_method.h"
#include "ui/common/key_preview.h"
#include "ui/common/shadow_label.h"
#include "ui/common/shared_steps.h"
#include "ui/common/window_flags.h"
#include "ui/window_context.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The position in the entry line of each field, which names its caption.
constexpr std::array<int, Tdefault::fieldCount> entryFieldOf = {1, 2, 4, 5};

QString captionOf(Tdefault::Field field)
{
    return fieldCaption(entryFieldOf[field]);
}

} // namespace

Tdefault::Tdefault(WindowContext& windows)
    : QWidget(nullptr, fixedWindowFlags), windows_(windows), loginCombo_(new QComboBox(this)),
      passwordEdit_(new QLineEdit(this)), mailCombo_(new QComboBox(this)),
      genreCombo_(new QComboBox(this))
{
    setObjectName(QStringLiteral("default"));
    input_method::watchCompositions();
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
    addButton("ToolButton1", QStringLiteral("決定"), &Tdefault::confirm);
    addButton("ToolButton2", QStringLiteral(" ｷｬﾝｾﾙ"), &Tdefault::cancel);
    addButton("ToolButton3", QStringLiteral("ﾍﾙﾌﾟ"), &Tdefault::showHelp)
        ->setCursor(Qt::WhatsThisCursor);

    loginCombo_->setObjectName(QStringLiteral("Login1"));
    passwordEdit_->setObjectName(QStringLiteral("Password1"));
    mailCombo_->setObjectName(QStringLiteral("Mail1"));
    genreCombo_->setObjectName(QStringLiteral("Genre1"));
    for (QComboBox* combo : {loginCombo_, mailCombo_, genreCombo_}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    // Passwords are typed as they are, never through the input method.
    input_method::keepOff(passwordEdit_);
    for (int field = 0; field < fieldCount; ++field) {
        const int top = 44 + field * 52;
        auto* label = new ShadowLabel(QStringLiteral("・") + captionOf(Field(field)),
                                      QColor(0, 0, 128), this);
        label->move(8, top);
        QWidget* widget = fieldWidget(Field(field));
        widget->setGeometry(8, top + 16, 205, 22);
    }
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* event, QWidget* target) {
        return previewKey(event->key(), target);
    });
    setTabOrder(loginCombo_, passwordEdit_);
    setTabOrder(passwordEdit_, mailCombo_);
    setTabOrder(mailCombo_, genreCombo_);
}

QWidget* Tdefault::fieldWidget(Field field) const
{
    const std::array<QWidget*, fieldCount> widgets = {loginCombo_, passwordEdit_, mailCombo_,
                                                      genreCombo_};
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
        return passwordEdit_->text();
    return static_cast<QComboBox*>(fieldWidget(field))->currentText();
}

void Tdefault::setField(Field field, const QString& text, const QByteArray& bytes)
{
    loadedBytes_[field] = bytes;
    if (field == Password)
        passwordEdit_->setText(text);
    else
        static_cast<QComboBox*>(fieldWidget(field))->setEditText(text);
}

std::optional<QByteArray> Tdefault::currentBytes(Field field) const
{
    if (field == Password)
        return ::fieldBytes(passwordEdit_->text(), loadedBytes_[field]);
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
    takeDefaultsFromVault();
    // From now on every edit is a default in effect.
    for (QComboBox* combo : {loginCombo_, mailCombo_, genreCombo_})
        connect(combo, &QComboBox::editTextChanged, this, &Tdefault::publishDefaults);
    connect(passwordEdit_, &QLineEdit::textChanged, this, &Tdefault::publishDefaults);
    // An encrypted data file is read after this window exists, once unlocked.
    connect(&windows_.vault, &Vault::dataFileRead, this, &Tdefault::takeDefaultsFromVault);
    // The vault's defaults change by other ways too (a restored journal, a
    // merge with another copy of the data): the fields follow, so that an
    // edit here never writes older values back.
    connect(&windows_.vault, &Vault::changed, this, [this] {
        if (windows_.vault.defaultsLine() != publishedLine_)
            takeDefaultsFromVault();
    });
}

void Tdefault::takeDefaultsFromVault()
{
    taking_ = true;
    const QList<QByteArray> parts = cp932::split(windows_.vault.defaultsLine(), ',');
    for (int field = 0; field < fieldCount; ++field) {
        const QByteArray part = field < parts.size() ? parts[field] : QByteArray();
        setField(Field(field), cp932::decode(part), part);
        confirmed_[field] = part;
    }
    rememberDefaults();
    buildComboLists();
    taking_ = false;
    publishDefaults();
}

void Tdefault::publishDefaults()
{
    if (taking_)
        return;
    publishedLine_ = defaultsLine();
    windows_.vault.setDefaultsLine(publishedLine_);
}

void Tdefault::buildComboLists()
{
    // The editor's lists when the data has not changed since it built them:
    // the same values, shared rather than built and held twice.
    const SuggestionLists* shared =
        windows_.editing ? windows_.editing->startingSuggestions() : nullptr;
    const SuggestionLists lists =
        shared ? *shared
               : suggestionListsFrom(windows_.vault.defaultsLine(), windows_.vault.entries());
    for (const auto& [field, list] : {std::pair{Login, lists.logins}, std::pair{Mail, lists.mails},
                                      std::pair{Genre, lists.genres}})
        setSuggestions(*static_cast<QComboBox*>(fieldWidget(field)), list);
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

void Tdefault::confirm()
{
    input_method::commitComposition();
    rememberDefaults();
    close();
}

void Tdefault::cancel()
{
    // Else it would be committed into a field just put back.
    input_method::dropComposition();
    for (int field = 0; field < fieldCount; ++field)
        setField(Field(field), remembered_[field].text, remembered_[field].bytes);
    close();
}

void Tdefault::showHelp()
{
    showHelpTopic(windows_, 29);
}

void Tdefault::closeEvent(QCloseEvent* event)
{
    // Closed by its close box, the window checks what was being typed too.
    input_method::commitComposition();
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
            windows_.platform.dialogs.message(
                hasLineBreak(text) ? lineBreakMessage(captionOf(Field(field)))
                                   : unencodableMessage(captionOf(Field(field)), text));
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

bool Tdefault::previewKey(int key, QWidget* target)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int field = fieldOf(target);
        if (field == Genre)
            confirm();
        else if (field >= 0)
            fieldWidget(Field(field + 1))->setFocus(Qt::TabFocusReason);
        else
            focusNextChild();
        return true;
    }
    case Qt::Key_Escape:
        cancel();
        return true;
    default:
        return false;
    }
}
