#include "editing_form.h"

#include "defaults_form.h"
#include "field_bytes.h"
#include "field_captions.h"
#include "store/cp932.h"
#include "store/day_text.h"
#include "store/entry.h"
#include "store/options.h"
#include "store/vault.h"
#include "strength_meter.h"
#include "suggestion_lists.h"
#include "ui/common/input_method.h"
#include "ui/common/key_preview.h"
#include "ui/common/shadow_label.h"
#include "ui/common/window_flags.h"
#include "ui/window_context.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>

namespace {

QString captionOf(TEditing::Mode mode)
{
    return mode == TEditing::Mode::New ? QStringLiteral("登録フォーム（新規）")
                                       : QStringLiteral("登録フォーム（変更）");
}

QString textOf(TEditing::AutoRun state)
{
    return state == TEditing::AutoRun::Off ? QStringLiteral("Auto") : QStringLiteral("Stop");
}

// The defaults window's field for each field a new entry takes a default in.
constexpr std::array<std::pair<TEditing::Field, Tdefault::Field>, 4> defaultedFields = {
    std::pair{TEditing::Login, Tdefault::Login}, std::pair{TEditing::Password, Tdefault::Password},
    std::pair{TEditing::Mail, Tdefault::Mail}, std::pair{TEditing::Genre, Tdefault::Genre}};

constexpr int fieldTop = 42;
constexpr int fieldPitch = 50;
constexpr int buttonWidth = 55;

} // namespace

TEditing::TEditing(Windows& windows)
    : QWidget(nullptr, fixedWindowFlags | Qt::WindowStaysOnTopHint), windows_(windows)
{
    setObjectName(QStringLiteral("Editing"));
    input_method::watchCompositions();
    setMode(Mode::New);
    setFixedSize(254, 347);
    buildToolBar();
    buildFields();
    buildComboLists();

    runTimer_.setInterval(0);
    connect(&runTimer_, &QTimer::timeout, this, &TEditing::generationPass);
    connect(&windows_.vault, &Vault::changed, this, [this] {
        takenTitlesStale_ = true;
        startingSuggestions_.reset();
    });
}

void TEditing::buildToolBar()
{
    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(toolBar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetFixedSize);
    const auto addButton = [&](const char* name, const QString& caption,
                               void (TEditing::*handler)()) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setFixedSize(buttonWidth, 36);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, handler);
        row->addWidget(button);
        return button;
    };
    confirmButton_ = addButton("ToolButton1", QStringLiteral("決定"), &TEditing::confirm);
    continueButton_ =
        addButton("ToolButton5", QStringLiteral("連続登録"), &TEditing::confirmAndContinue);
    defaultsButton_ =
        addButton("ToolButton3", QStringLiteral("初期値"), &TEditing::fillWithDefaults);
    cancelButton_ = addButton("ToolButton2", QStringLiteral("キャンセル"), &TEditing::cancel);
    toolBar_->move(27, 0);
}

void TEditing::buildFields()
{
    titleEdit_ = new QLineEdit(this);
    loginCombo_ = new QComboBox(this);
    passwordEdit_ = new QLineEdit(this);
    urlEdit_ = new QLineEdit(this);
    mailCombo_ = new QComboBox(this);
    genreCombo_ = new QComboBox(this);
    titleEdit_->setObjectName(QStringLiteral("RegName1"));
    loginCombo_->setObjectName(QStringLiteral("Login1"));
    passwordEdit_->setObjectName(QStringLiteral("Password1"));
    urlEdit_->setObjectName(QStringLiteral("URL1"));
    mailCombo_->setObjectName(QStringLiteral("Mail1"));
    genreCombo_->setObjectName(QStringLiteral("Genre1"));
    for (QComboBox* combo : {loginCombo_, mailCombo_, genreCombo_}) {
        combo->setEditable(true);
        // The list grows only by the commit, never by Enter in the field.
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    // Passwords are typed as they are, never through the input method.
    input_method::keepOff(passwordEdit_);
    for (QLineEdit* required : {titleEdit_, passwordEdit_}) {
        QPalette palette = required->palette();
        palette.setColor(QPalette::Base, QColor(255, 255, 225));
        required->setPalette(palette);
    }

    for (int field = 0; field < fieldCount; ++field) {
        const int top = fieldTop + field * fieldPitch;
        auto* label =
            new ShadowLabel(QStringLiteral("・") + fieldCaption(field), QColor(0, 0, 128), this);
        label->move(8, top);
        QWidget* widget = fieldWidget(Field(field));
        widget->setGeometry(8, top + 16, 238, 22);
    }
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* event, QWidget* target) {
        return previewKey(*event, target);
    });
    setTabOrder(titleEdit_, loginCombo_);
    setTabOrder(loginCombo_, passwordEdit_);
    setTabOrder(passwordEdit_, urlEdit_);
    setTabOrder(urlEdit_, mailCombo_);
    setTabOrder(mailCombo_, genreCombo_);

    generatorButton_ = new QPushButton(textOf(autoRun_), this);
    generatorButton_->setObjectName(QStringLiteral("Panel2"));
    generatorButton_->setGeometry(200, fieldTop + Password * fieldPitch - 2, 46, 17);
    generatorButton_->setCursor(Qt::PointingHandCursor);
    generatorButton_->setFocusPolicy(Qt::NoFocus);
    connect(generatorButton_, &QPushButton::clicked, this, &TEditing::toggleAutoRun);

    // Between the password's caption and the generator button.
    strengthMeter_ = new StrengthMeter(this);
    strengthMeter_->setGeometry(96, fieldTop + Password * fieldPitch - 1, 100, 16);
    connect(passwordEdit_, &QLineEdit::textChanged, this, &TEditing::updateStrengthMeter);

    regDayLabel_ = new QLabel(this);
    regDayLabel_->setObjectName(QStringLiteral("RegDay1"));
    regDayLabel_->hide();
}

QWidget* TEditing::fieldWidget(Field field) const
{
    const std::array<QWidget*, fieldCount> widgets = {titleEdit_, loginCombo_, passwordEdit_,
                                                      urlEdit_,   mailCombo_,  genreCombo_};
    return widgets[field];
}

int TEditing::fieldOf(QWidget* widget) const
{
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        for (int field = 0; field < fieldCount; ++field) {
            if (fieldWidget(Field(field)) == w)
                return field;
        }
    }
    return -1;
}

void TEditing::setMode(Mode mode)
{
    mode_ = mode;
    setWindowTitle(captionOf(mode));
}

void TEditing::setAutoRun(AutoRun state)
{
    autoRun_ = state;
    generatorButton_->setText(textOf(state));
}

void TEditing::setField(Field field, const QString& text, const QByteArray& bytes)
{
    loaded_[field] = bytes;
    QWidget* widget = fieldWidget(field);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setEditText(text);
    else
        static_cast<QLineEdit*>(widget)->setText(text);
}

void TEditing::setField(Field field, const QByteArray& bytes)
{
    setField(field, cp932::decode(bytes), bytes);
}

QString TEditing::fieldText(Field field) const
{
    QWidget* widget = fieldWidget(field);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    return static_cast<QLineEdit*>(widget)->text();
}

void TEditing::buildComboLists()
{
    startingSuggestions_ =
        suggestionListsFrom(windows_.vault.defaultsLine(), windows_.vault.entries());
    const SuggestionLists& lists = *startingSuggestions_;
    for (const auto& [combo, list] :
         {std::pair{loginCombo_, lists.logins}, std::pair{mailCombo_, lists.mails},
          std::pair{genreCombo_, lists.genres}}) {
        setSuggestions(*combo, list);
        // The fields start empty rather than with the first item.
        combo->setEditText(QString());
    }
}

void TEditing::focusTitle()
{
    activateWindow();
    titleEdit_->setFocus();
}

void TEditing::openNew()
{
    setMode(Mode::New);
    strengthMeter_->setVisible(windows_.options.showStrengthMeter);
    editIndex_ = -1;
    putDefaults();
    updateStrengthMeter();
    regDay_.clear();
    regDayLabel_->clear();
    continueButton_->show();
    toolBar_->move(27, 0);
    const Options& options = windows_.options;
    generatorButton_->setVisible(options.showGenerateButton);
    if (options.autoGenerateOnNew)
        generateOnce();
}

void TEditing::openChange(int index)
{
    editIndex_ = index;
    setMode(Mode::Change);
    strengthMeter_->setVisible(windows_.options.showStrengthMeter);
    continueButton_->hide();
    toolBar_->move(85, 0);
    const EntryStore& store = windows_.vault.entries();
    openedTitle_ = store.title(index).toByteArray();
    openedLine_ = store.line(index);
    // Taken apart from the left: a value without a comma after it reads as
    // empty, and so does every value after it. RefDay is not loaded.
    const Entry entry = parseEntryLine(openedLine_);
    for (int field = 0; field < fieldCount; ++field)
        setField(Field(field), entry.field(field));
    updateStrengthMeter();
    regDay_ = entry.regDay;
    regDayLabel_->setText(cp932::decode(regDay_));
    generatorButton_->setVisible(windows_.options.showGenerateButton);
}

bool TEditing::commit()
{
    input_method::commitComposition();
    stopRun();
    const QByteArray today = dayText(windows_.platform.clock.today());
    platform::Dialogs& dialogs = windows_.platform.dialogs;

    std::array<QString, fieldCount> texts;
    std::array<std::optional<QByteArray>, fieldCount> bytes;
    for (int field = 0; field < fieldCount; ++field) {
        texts[field] = fieldText(Field(field));
        auto* combo = qobject_cast<QComboBox*>(fieldWidget(Field(field)));
        bytes[field] =
            combo ? comboBytes(*combo, loaded_[field]) : fieldBytes(texts[field], loaded_[field]);
    }

    bool failed = false;
    if (texts[Title].isEmpty()) {
        dialogs.message(QStringLiteral("登録名は必ず記入して下さい。"));
        titleEdit_->setFocus();
        failed = true;
    } else if (texts[Password].isEmpty()) {
        dialogs.message(QStringLiteral("パスワードは必ず記入して下さい。"));
        passwordEdit_->setFocus();
        failed = true;
    }
    if (isNewMode() && bytes[Title] && !bytes[Title]->isEmpty()) {
        if (titleTaken(*bytes[Title])) {
            dialogs.message(QStringLiteral("『%1』はすでに存在します。別の名前にして下さい。")
                                .arg(texts[Title]));
            failed = true;
        }
    }
    for (int field = 0; field < fieldCount; ++field) {
        if (texts[field].contains(QLatin1Char(','))) {
            dialogs.message(
                QStringLiteral("『%1』の欄に「,（コンマ）」があります。この文字は使えません。")
                    .arg(fieldCaption(field)));
            failed = true;
            break;
        }
    }
    // Texts the data file cannot hold as they stand: the first such field.
    for (int field = 0; field < fieldCount; ++field) {
        if (hasLineBreak(texts[field]) || !bytes[field]) {
            dialogs.message(hasLineBreak(texts[field])
                                ? lineBreakMessage(fieldCaption(field))
                                : unencodableMessage(fieldCaption(field), texts[field]));
            failed = true;
            break;
        }
    }
    if (failed)
        return false;

    QByteArray line;
    for (int field = 0; field < fieldCount; ++field)
        line += *bytes[field] + ',';
    line += isNewMode() ? today + ',' : regDay_ + ',' + today;

    learnComboValue(*loginCombo_, *bytes[Login]);
    learnComboValue(*mailCombo_, *bytes[Mail]);
    learnComboValue(*genreCombo_, *bytes[Genre]);
    storeLine(*bytes[Title], line);
    Q_EMIT entryStored();
    return true;
}

bool TEditing::titleTaken(const QByteArray& title)
{
    // Folded as whole texts, blanks included: " Bank" is not "bank" here,
    // though the CSV import trims before it compares.
    if (takenTitlesStale_) {
        const EntryStore& store = windows_.vault.entries();
        takenTitles_ = TitleSet(TitleSet::Rule::CaseFolded, store.size());
        int row = 0;
        for (const EntryStore::Item& item : store.items())
            takenTitles_.insert(item.title(), row++);
        takenTitlesStale_ = false;
    }
    return takenTitles_.contains(title);
}

void TEditing::storeLine(const QByteArray& title, const QByteArray& line)
{
    EntryStore& store = windows_.vault.entries();
    if (isNewMode()) {
        store.append(title, line);
        return;
    }
    const bool unchanged = editIndex_ >= 0 && editIndex_ < store.size() &&
                           store.title(editIndex_) == openedTitle_ &&
                           store.line(editIndex_) == openedLine_;
    if (unchanged) {
        store.replace(editIndex_, title, line);
        openedTitle_ = title;
        openedLine_ = line;
        return;
    }
    // The list was rewritten (by the batch list) while this entry was open:
    // its position no longer designates it. Keep the user's work as an entry
    // of its own rather than overwrite whatever lies there now.
    store.append(title, line);
    windows_.platform.dialogs.message(
        QStringLiteral("変更中の項目は一括リストで書き換えられたため、"
                       "変更した内容を新しい項目として末尾に登録しました。"));
}

void TEditing::learnComboValue(QComboBox& combo, const QByteArray& value)
{
    // The combo boxes carry their suggestion models from the start.
    const auto& suggestions = static_cast<const SuggestionModel&>(*combo.model());
    if (!value.isEmpty() && !suggestions.holdsIgnoringCase(value))
        insertItemKeepingText(combo, 0, value);
}

void TEditing::confirm()
{
    if (commit())
        hide();
}

void TEditing::confirmAndContinue()
{
    if (!commit())
        return;
    // Ready for the next entry, still in new mode.
    putDefaults();
    titleEdit_->setFocus();
}

void TEditing::fillWithDefaults()
{
    input_method::commitComposition();
    stopRun();
    putDefaults();
}

void TEditing::putDefaults()
{
    setField(Title, QByteArray());
    setField(URL, QByteArray());
    const Tdefault& defaults = *windows_.defaults;
    for (const auto& [field, source] : defaultedFields)
        setField(field, defaults.fieldText(source), defaults.fieldBytes(source));
}

void TEditing::cancel()
{
    close();
}

void TEditing::closeEvent(QCloseEvent* event)
{
    stopRun();
    event->accept();
    Q_EMIT closed();
}

void TEditing::stopRun()
{
    runTimer_.stop();
}

void TEditing::generateOnce()
{
    passwordEdit_->clear();
    setField(Password, generatePassword(windows_.options));
}

void TEditing::startRun()
{
    passwordEdit_->clear();
    const Options& options = windows_.options;
    runPool_ = PasswordPool::fromOptions(options);
    runLength_ = options.genLength;
    runTimer_.start();
}

void TEditing::generationPass()
{
    setField(Password, runPool_.generate(runLength_, *QRandomGenerator::system()));
}

void TEditing::updateStrengthMeter()
{
    if (!windows_.options.showStrengthMeter)
        return;
    if (const auto bytes = fieldBytes(passwordEdit_->text(), loaded_[Password]))
        strengthMeter_->showStrengthOf(*bytes);
    else
        strengthMeter_->clearStrength();
}

void TEditing::toggleAutoRun()
{
    if (autoRun_ == AutoRun::Off) {
        setAutoRun(AutoRun::On);
        startRun();
    } else {
        stopRun();
        setAutoRun(AutoRun::Off);
    }
}

bool TEditing::previewKey(const QKeyEvent& key, QWidget* target)
{
    switch (key.key()) {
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
    case Qt::Key_Insert:
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (isNewMode())
            confirmAndContinue();
        return true;
    default:
        return false;
    }
}
