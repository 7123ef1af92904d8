/*
 * Implements the entry editor, which builds its tool bar, six fields, generator button and
 * strength meter at construction and then is reused through openNew() or openChange(). Both paths
 * end in commit(), which reads every field, runs all checks, joins the bytes into one
 * comma-separated line and hands it to storeLine(), which appends or replaces in the vault's store
 * and then emits entryStored(). Two caches follow the vault: the title set for duplicate checks
 * and the starting suggestion lists, both dropped on any Vault::changed. Continuous generation is
 * a zero-interval timer whose every pass writes a new password into the Password field.
 */
#include "editing_form.h"

#include "defaults_form.h"
#include "editor_tool_bar.h"
#include "field_bytes.h"
#include "store/entries/entry.h"
#include "store/settings/options.h"
#include "store/text/cp932.h"
#include "store/text/day_text.h"
#include "store/vault/vault.h"
#include "strength_meter.h"
#include "suggestion_lists.h"
#include "ui/common/input_method.h"
#include "ui/common/key_preview.h"
#include "ui/common/window_flags.h"
#include "ui/window_context.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>

#include <array>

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

// In the order of TEditing::Field.
constexpr std::array<EntryFields::Field, TEditing::fieldCount> fieldsShown = {{
    {0, EntryFields::Kind::Line, "RegName1"},
    {1, EntryFields::Kind::Suggestions, "Login1"},
    {2, EntryFields::Kind::Password, "Password1"},
    {3, EntryFields::Kind::Line, "URL1"},
    {4, EntryFields::Kind::Suggestions, "Mail1"},
    {5, EntryFields::Kind::Suggestions, "Genre1"},
}};

// The Password row's top is fieldTop + Password * fieldPitch, 42 + 2 * 50 = 142, so the generator
// button sits at y 140 and the strength meter at y 141, on that row.
constexpr int fieldTop = 42;
constexpr int fieldPitch = 50;

} // namespace

TEditing::TEditing(WindowContext& windows)
    : QWidget(nullptr, fixedWindowFlags | Qt::WindowStaysOnTopHint), windows_(windows),
      fields_(*this, fieldsShown, {.top = fieldTop, .pitch = fieldPitch, .width = 238})
{
    setObjectName(QStringLiteral("Editing"));
    input_method::watchCompositions();
    setMode(Mode::New);
    setFixedSize(254, 347);
    buildToolBar();
    buildFields();
    buildComboLists();

    // With interval 0 the timer fires whenever the event loop has no pending events, so each pass
    // replaces the password while typing and clicks still get through.
    runTimer_.setInterval(0);
    connect(&runTimer_, &QTimer::timeout, this, &TEditing::generationPass);
    // The title set is only marked stale and rebuilt at the next duplicate check; dropping the
    // starting lists makes startingSuggestions() null, so the defaults window builds its own lists
    // from the changed data.
    connect(&windows_.vault, &Vault::changed, this, [this] {
        takenTitlesStale_ = true;
        startingSuggestions_.reset();
    });
}

void TEditing::buildToolBar()
{
    toolBar_ = newEditorToolBar(this);
    const auto addButton = [&](const char* name, const QString& caption,
                               void (TEditing::*handler)()) {
        QToolButton* button = addEditorToolButton(toolBar_, name, caption);
        connect(button, &QToolButton::clicked, this, handler);
        return button;
    };
    confirmButton_ = addButton("ToolButton1", QStringLiteral("決定"), &TEditing::confirm);
    continueButton_ =
        addButton("ToolButton5", QStringLiteral("連続登録"), &TEditing::confirmAndContinue);
    defaultsButton_ =
        addButton("ToolButton3", QStringLiteral("初期値"), &TEditing::fillWithDefaults);
    cancelButton_ = addButton("ToolButton2", QStringLiteral("キャンセル"), &TEditing::cancel);
    // New-mode position; openChange() shifts the bar to x 85 because the continuous-registration
    // button is hidden there.
    toolBar_->move(27, 0);
}

void TEditing::buildFields()
{
    // The pale yellow background marks the two fields commit() refuses when empty.
    for (QLineEdit* required : {titleEdit(), passwordEdit()}) {
        QPalette palette = required->palette();
        palette.setColor(QPalette::Base, QColor(255, 255, 225));
        required->setPalette(palette);
    }
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* event, QWidget* target) {
        return previewKey(*event, target);
    });

    generatorButton_ = new QPushButton(textOf(autoRun_), this);
    generatorButton_->setObjectName(QStringLiteral("Panel2"));
    generatorButton_->setGeometry(200, fieldTop + Password * fieldPitch - 2, 46, 17);
    generatorButton_->setCursor(Qt::PointingHandCursor);
    // NoFocus keeps the button out of the tab order and keeps the focus in the field being typed
    // into when it is clicked.
    generatorButton_->setFocusPolicy(Qt::NoFocus);
    connect(generatorButton_, &QPushButton::clicked, this, &TEditing::toggleAutoRun);

    // Between the password's caption and the generator button.
    strengthMeter_ = new StrengthMeter(this);
    strengthMeter_->setGeometry(96, fieldTop + Password * fieldPitch - 1, 100, 16);
    // Every change of the text, each generation pass included, rates the password again.
    connect(passwordEdit(), &QLineEdit::textChanged, this, &TEditing::updateStrengthMeter);

    regDayLabel_ = new QLabel(this);
    regDayLabel_->setObjectName(QStringLiteral("RegDay1"));
    // Hidden, but openChange() still sets its text to the entry's registration day.
    regDayLabel_->hide();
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
    fields_.set(field, text, bytes);
}

void TEditing::setField(Field field, const QByteArray& bytes)
{
    setField(field, cp932::decode(bytes), bytes);
}

QString TEditing::fieldText(Field field) const
{
    return fields_.text(field);
}

void TEditing::buildComboLists()
{
    startingSuggestions_ =
        suggestionListsFrom(windows_.vault.defaultsLine(), windows_.vault.entries());
    const SuggestionLists& lists = *startingSuggestions_;
    for (const auto& [combo, list] :
         {std::pair{loginCombo(), lists.logins}, std::pair{mailCombo(), lists.mails},
          std::pair{genreCombo(), lists.genres}}) {
        setSuggestions(*combo, list);
        // The fields start empty rather than with the first item.
        combo->setEditText(QString());
    }
}

void TEditing::focusTitle()
{
    activateWindow();
    titleEdit()->setFocus();
}

void TEditing::openNew()
{
    setMode(Mode::New);
    strengthMeter_->setVisible(windows_.options.showStrengthMeter);
    editIndex_ = -1;
    // Defaults first, so the meter below rates the default password and a generated one replaces
    // it.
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
    // Snapshot of the entry as opened; storeLine() compares the store against it before replacing.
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
        texts[field] = fields_.text(field);
        bytes[field] = fields_.bytes(field);
    }

    // Every check after the Title/Password pair runs even when an earlier one failed, so the user
    // sees each problem in one commit.
    bool failed = false;
    if (texts[Title].isEmpty()) {
        dialogs.message(QStringLiteral("登録名は必ず記入して下さい。"));
        titleEdit()->setFocus();
        failed = true;
    } else if (texts[Password].isEmpty()) {
        dialogs.message(QStringLiteral("パスワードは必ず記入して下さい。"));
        passwordEdit()->setFocus();
        failed = true;
    }
    // Skipped when the title cannot be stored; firstUnstorableMessage() reports that case instead.
    if (isNewMode() && bytes[Title] && !bytes[Title]->isEmpty()) {
        if (titleTaken(*bytes[Title])) {
            dialogs.message(QStringLiteral("『%1』はすでに存在します。別の名前にして下さい。")
                                .arg(texts[Title]));
            failed = true;
        }
    }
    if (const int field = fields_.firstWithComma(); field >= 0) {
        dialogs.message(
            QStringLiteral("『%1』の欄に「,（コンマ）」があります。この文字は使えません。")
                .arg(fields_.caption(field)));
        failed = true;
    }
    if (const std::optional<QString> message = fields_.firstUnstorableMessage()) {
        dialogs.message(*message);
        failed = true;
    }
    if (failed)
        return false;

    // The dereferences below depend on the comma and unstorable checks having passed for every
    // field.
    QByteArray line;
    for (int field = 0; field < fieldCount; ++field)
        line += *bytes[field] + ',';
    // For fields "A,b,c,,d,e" a new entry gives "A,b,c,,d,e,<today>," and a changed one
    // "A,b,c,,d,e,<regDay_>,<today>": the first stored day is kept and today goes after it.
    line += isNewMode() ? today + ',' : regDay_ + ',' + today;

    learnComboValue(*loginCombo(), *bytes[Login]);
    learnComboValue(*mailCombo(), *bytes[Mail]);
    learnComboValue(*genreCombo(), *bytes[Genre]);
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
        // Rows are numbered in store order; only membership is used here.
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
    // The index must still be in range and both the title and the whole line must match the
    // snapshot; any difference means the position now holds something else.
    const bool unchanged = editIndex_ >= 0 && editIndex_ < store.size() &&
                           store.title(editIndex_) == openedTitle_ &&
                           store.line(editIndex_) == openedLine_;
    if (unchanged) {
        store.replace(editIndex_, title, line);
        // The snapshot follows the stored values, so a later commit from this opening compares
        // against what it wrote and replaces again.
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
    // Case is ignored, so "bank" is not added when "Bank" is listed; a new value goes to the top
    // without changing the edit text.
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
    // A failed commit leaves the fields as typed for correction.
    if (!commit())
        return;
    // Ready for the next entry, still in new mode.
    putDefaults();
    titleEdit()->setFocus();
}

void TEditing::fillWithDefaults()
{
    // The composition is committed before the refill so pending input does not land in a refilled
    // field, and a run is stopped so it does not overwrite the default password.
    input_method::commitComposition();
    stopRun();
    putDefaults();
}

void TEditing::putDefaults()
{
    // Empty bytes decode to empty text, clearing both the shown text and the stored bytes.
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
    // The run ends but autoRun_ is left, so the button still reads "Stop" at the next opening, and
    // a click there stops nothing and sets Off.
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
    passwordEdit()->clear();
    setField(Password, generatePassword(windows_.options));
}

void TEditing::startRun()
{
    passwordEdit()->clear();
    const Options& options = windows_.options;
    // Pool and length are taken once per run; option changes take effect at the next start.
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
    // With the meter turned off no rating is done at all; a password that cannot be stored clears
    // the meter.
    if (!windows_.options.showStrengthMeter)
        return;
    if (const auto bytes = fields_.bytes(Password))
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
    if (key.key() == Qt::Key_Insert) {
        // Only the keypad flag is ignored, so the keypad's Ins key counts, while Shift or Ctrl
        // with Insert goes on to the field.
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (isNewMode())
            confirmAndContinue();
        // Consumed in change mode too, where it does nothing, so Insert never reaches a field
        // unmodified.
        return true;
    }
    // Other keys go to the fields' common handling, with this window's confirm, cancel and focus
    // steps as its actions.
    return fields_.takeWindowKey(key.key(), target,
                                 {.confirm = [this] { confirm(); },
                                  .cancel = [this] { cancel(); },
                                  .focusNext = [this] { focusNextChild(); }});
}
