#include "defaults_form.h"

#include "editing_form.h"
#include "editor_tool_bar.h"
#include "store/text/cp932.h"
#include "store/vault/vault.h"
#include "suggestion_lists.h"
#include "ui/common/input_method.h"
#include "ui/common/key_preview.h"
#include "ui/common/shared_steps.h"
#include "ui/common/window_flags.h"
#include "ui/window_context.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

// In the order of Tdefault::Field.
constexpr std::array<EntryFields::Field, Tdefault::fieldCount> fieldsShown = {{
    {1, EntryFields::Kind::Suggestions, "Login1"},
    {2, EntryFields::Kind::Password, "Password1"},
    {4, EntryFields::Kind::Suggestions, "Mail1"},
    {5, EntryFields::Kind::Suggestions, "Genre1"},
}};

} // namespace

Tdefault::Tdefault(WindowContext& windows)
    : QWidget(nullptr, fixedWindowFlags), windows_(windows),
      fields_(*this, fieldsShown, {.top = 44, .pitch = 52, .width = 205})
{
    setObjectName(QStringLiteral("default"));
    input_method::watchCompositions();
    setWindowTitle(QStringLiteral("新規作成時初期値設定"));
    setFixedSize(223, 261);
    buildWindow();
}

void Tdefault::buildWindow()
{
    QWidget* toolBar = newEditorToolBar(this);
    const auto addButton = [&](const char* name, const QString& caption,
                               void (Tdefault::*handler)()) {
        QToolButton* button = addEditorToolButton(toolBar, name, caption);
        connect(button, &QToolButton::clicked, this, handler);
        return button;
    };
    addButton("ToolButton1", QStringLiteral("決定"), &Tdefault::confirm);
    addButton("ToolButton2", QStringLiteral(" ｷｬﾝｾﾙ"), &Tdefault::cancel);
    addButton("ToolButton3", QStringLiteral("ﾍﾙﾌﾟ"), &Tdefault::showHelp)
        ->setCursor(Qt::WhatsThisCursor);

    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* event, QWidget* target) {
        return previewKey(event->key(), target);
    });
}

QString Tdefault::fieldText(Field field) const
{
    return fields_.text(field);
}

QByteArray Tdefault::fieldBytes(Field field) const
{
    const std::optional<QByteArray> bytes = fields_.bytes(field);
    if (!bytes || cp932::indexOfByte(*bytes, ',') >= 0 || bytes->contains('\n') ||
        bytes->contains('\r'))
        return confirmed_[field];
    return *bytes;
}

void Tdefault::FormCreate()
{
    takeDefaultsFromVault();
    // From now on every edit is a default in effect.
    for (QComboBox* combo : {loginCombo(), mailCombo(), genreCombo()})
        connect(combo, &QComboBox::editTextChanged, this, &Tdefault::publishDefaults);
    connect(passwordEdit(), &QLineEdit::textChanged, this, &Tdefault::publishDefaults);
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
        fields_.set(field, cp932::decode(part), part);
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
        setSuggestions(*fields_.combo(field), list);
}

QByteArray Tdefault::defaultsLine() const
{
    return fieldBytes(Login) + ',' + fieldBytes(Password) + ',' + fieldBytes(Mail) + ',' +
           fieldBytes(Genre);
}

void Tdefault::rememberDefaults()
{
    for (int field = 0; field < fieldCount; ++field)
        remembered_[field] = {fields_.text(field), fields_.loaded(field)};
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
        fields_.set(field, remembered_[field].text, remembered_[field].bytes);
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
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    if (fields_.firstWithComma() >= 0) {
        dialogs.message(QStringLiteral("『,』（コンマ）は使用できません。"));
        event->ignore();
        return;
    }
    if (const std::optional<QString> message = fields_.firstUnstorableMessage()) {
        dialogs.message(*message);
        event->ignore();
        return;
    }
    // Every field holds a text that can be stored: these are the confirmed values now.
    for (int field = 0; field < fieldCount; ++field)
        confirmed_[field] = *fields_.bytes(field);
    publishDefaults();
    event->accept();
}

bool Tdefault::previewKey(int key, QWidget* target)
{
    return fields_.takeWindowKey(key, target,
                                 {.confirm = [this] { confirm(); },
                                  .cancel = [this] { cancel(); },
                                  .focusNext = [this] { focusNextChild(); }});
}
