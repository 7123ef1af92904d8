#include "editing_form.h"

#include "field_bytes.h"
#include "store/cp932.h"
#include "store/day_text.h"
#include "store/entry.h"
#include "store/vault.h"
#include "ui/common/key_preview.h"
#include "ui/common/shadow_label.h"
#include "ui/common/window_flags.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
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

#include <algorithm>

namespace {

const QString newModeCaption = QStringLiteral("登録フォーム（新規）");
const QString changeModeCaption = QStringLiteral("登録フォーム（変更）");

// The captions of the fields, which the messages name too.
const std::array<QString, TEditing::fieldCount> fieldNames = {
    QStringLiteral("登録名"), QStringLiteral("ログイン名"),     QStringLiteral("パスワード"),
    QStringLiteral("URL"),    QStringLiteral("メールアドレス"), QStringLiteral("ジャンル")};

constexpr int fieldTop = 42;
constexpr int fieldPitch = 50;
constexpr int buttonWidth = 55;

} // namespace

TEditing::TEditing(Windows& windows)
    : QWidget(nullptr, fixedWindowFlags | Qt::WindowStaysOnTopHint), windows_(windows)
{
    setObjectName(QStringLiteral("Editing"));
    setWindowTitle(newModeCaption);
    setFixedSize(254, 347);
    buildToolBar();
    buildFields();

    runTimer_.setInterval(0);
    connect(&runTimer_, &QTimer::timeout, this, &TEditing::generationPass);
}

void TEditing::buildToolBar()
{
    toolBar1_ = new QWidget(this);
    toolBar1_->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(toolBar1_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetFixedSize);
    const auto addButton = [&](const char* name, const QString& caption,
                               void (TEditing::*handler)()) {
        auto* button = new QToolButton(toolBar1_);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setFixedSize(buttonWidth, 36);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, handler);
        row->addWidget(button);
        return button;
    };
    toolButton1_ = addButton("ToolButton1", QStringLiteral("決定"), &TEditing::ToolButton1Click);
    toolButton5_ =
        addButton("ToolButton5", QStringLiteral("連続登録"), &TEditing::ToolButton5Click);
    toolButton3_ = addButton("ToolButton3", QStringLiteral("初期値"), &TEditing::ToolButton3Click);
    toolButton2_ =
        addButton("ToolButton2", QStringLiteral("キャンセル"), &TEditing::ToolButton2Click);
    toolBar1_->move(27, 0);
}

void TEditing::buildFields()
{
    regName1_ = new QLineEdit(this);
    login1_ = new QComboBox(this);
    password1_ = new QLineEdit(this);
    url1_ = new QLineEdit(this);
    mail1_ = new QComboBox(this);
    genre1_ = new QComboBox(this);
    regName1_->setObjectName(QStringLiteral("RegName1"));
    login1_->setObjectName(QStringLiteral("Login1"));
    password1_->setObjectName(QStringLiteral("Password1"));
    url1_->setObjectName(QStringLiteral("URL1"));
    mail1_->setObjectName(QStringLiteral("Mail1"));
    genre1_->setObjectName(QStringLiteral("Genre1"));
    for (QComboBox* combo : {login1_, mail1_, genre1_}) {
        combo->setEditable(true);
        // The list grows only by the commit, never by Enter in the field.
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    for (QLineEdit* required : {regName1_, password1_}) {
        QPalette palette = required->palette();
        palette.setColor(QPalette::Base, QColor(255, 255, 225));
        required->setPalette(palette);
    }

    for (int field = 0; field < fieldCount; ++field) {
        const int top = fieldTop + field * fieldPitch;
        auto* label =
            new ShadowLabel(QStringLiteral("・") + fieldNames[field], QColor(0, 0, 128), this);
        label->move(8, top);
        QWidget* widget = fieldWidget(Field(field));
        widget->setGeometry(8, top + 16, 238, 22);
    }
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* event, QWidget* target) {
        return FormKeyDown(*event, target);
    });
    setTabOrder(regName1_, login1_);
    setTabOrder(login1_, password1_);
    setTabOrder(password1_, url1_);
    setTabOrder(url1_, mail1_);
    setTabOrder(mail1_, genre1_);

    panel2_ = new QPushButton(QStringLiteral("Auto"), this);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    panel2_->setGeometry(200, fieldTop + Password * fieldPitch - 2, 46, 17);
    panel2_->setCursor(Qt::PointingHandCursor);
    panel2_->setFocusPolicy(Qt::NoFocus);
    connect(panel2_, &QPushButton::clicked, this, &TEditing::Panel2Click);

    regDay1_ = new QLabel(this);
    regDay1_->setObjectName(QStringLiteral("RegDay1"));
    regDay1_->hide();
}

QWidget* TEditing::fieldWidget(Field field) const
{
    const std::array<QWidget*, fieldCount> widgets = {regName1_, login1_, password1_,
                                                      url1_,     mail1_,  genre1_};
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

bool TEditing::isNewMode() const
{
    return windowTitle() == newModeCaption;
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

void TEditing::setComboItems(Field field, const QList<QByteArray>& items)
{
    auto* combo = qobject_cast<QComboBox*>(fieldWidget(field));
    const QString text = combo->currentText();
    combo->clear();
    for (const QByteArray& item : items)
        combo->addItem(cp932::decode(item), item);
    combo->setEditText(text);
}

void TEditing::focusTitle()
{
    activateWindow();
    regName1_->setFocus();
}

void TEditing::openNew()
{
    setWindowTitle(newModeCaption);
    editIndex_ = -1;
    windows_.mainForm->defout();
    regDay_.clear();
    regDay1_->clear();
    toolButton5_->show();
    toolBar1_->move(27, 0);
    const Options& options = windows_.option->options();
    panel2_->setVisible(options.showGenerateButton);
    if (options.autoGenerateOnNew)
        RandOut2();
}

void TEditing::openChange(int index)
{
    editIndex_ = index;
    setWindowTitle(changeModeCaption);
    toolButton5_->hide();
    toolBar1_->move(85, 0);
    const EntryStore& store = windows_.vault.entries();
    openedTitle_ = store.title(index);
    openedLine_ = store.line(index);
    // Taken apart from the left: a value without a comma after it reads as
    // empty, and so does every value after it. RefDay is not loaded.
    const Entry entry = parseEntryLine(openedLine_);
    for (int field = 0; field < fieldCount; ++field)
        setField(Field(field), entry.field(field));
    regDay_ = entry.regDay;
    regDay1_->setText(cp932::decode(regDay_));
    panel2_->setVisible(windows_.option->options().showGenerateButton);
}

bool TEditing::commit()
{
    stopGeneration();
    const QByteArray today = dayText(windows_.platform.clock.today());
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    EntryStore& store = windows_.vault.entries();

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
        regName1_->setFocus();
        failed = true;
    } else if (texts[Password].isEmpty()) {
        dialogs.message(QStringLiteral("パスワードは必ず記入して下さい。"));
        password1_->setFocus();
        failed = true;
    }
    if (isNewMode() && bytes[Title] && !bytes[Title]->isEmpty()) {
        const QByteArray& title = *bytes[Title];
        const auto& items = store.items();
        const bool exists = std::any_of(items.begin(), items.end(), [&](const auto& item) {
            return cp932::equalsIgnoreCase(item.title, title);
        });
        if (exists) {
            dialogs.message(QStringLiteral("『%1』はすでに存在します。別の名前にして下さい。")
                                .arg(texts[Title]));
            failed = true;
        }
    }
    for (int field = 0; field < fieldCount; ++field) {
        if (texts[field].contains(QLatin1Char(','))) {
            dialogs.message(
                QStringLiteral("『%1』の欄に「,（コンマ）」があります。この文字は使えません。")
                    .arg(fieldNames[field]));
            failed = true;
            break;
        }
    }
    // Texts the data file cannot hold as they stand: the first such field.
    for (int field = 0; field < fieldCount; ++field) {
        if (hasLineBreak(texts[field]) || !bytes[field]) {
            dialogs.message(hasLineBreak(texts[field])
                                ? lineBreakMessage(fieldNames[field])
                                : unencodableMessage(fieldNames[field], texts[field]));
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

    learnComboValue(*login1_, *bytes[Login]);
    learnComboValue(*mail1_, *bytes[Mail]);
    learnComboValue(*genre1_, *bytes[Genre]);
    storeLine(*bytes[Title], line);
    windows_.mainForm->setEnabled(true);
    return true;
}

void TEditing::storeLine(const QByteArray& title, const QByteArray& line)
{
    TMainForm& main = *windows_.mainForm;
    EntryStore& store = windows_.vault.entries();
    if (isNewMode()) {
        store.append(title, line);
        main.updateEntryCounter();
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
    main.updateEntryCounter();
    windows_.platform.dialogs.message(
        QStringLiteral("変更中の項目は一括リストで書き換えられたため、"
                       "変更した内容を新しい項目として末尾に登録しました。"));
}

void TEditing::learnComboValue(QComboBox& combo, const QByteArray& value)
{
    if (!value.isEmpty() && !holdsIgnoringCase(combo, value))
        insertItemKeepingText(combo, 0, value);
}

void TEditing::ToolButton1Click()
{
    if (!commit())
        return;
    hide();
    windows_.mainForm->showSelectedEntry();
}

void TEditing::ToolButton5Click()
{
    if (!commit())
        return;
    // Ready for the next entry, still in new mode.
    windows_.mainForm->defout();
    regName1_->setFocus();
    windows_.mainForm->showSelectedEntry();
}

void TEditing::ToolButton3Click()
{
    stopGeneration();
    windows_.mainForm->defout();
}

void TEditing::ToolButton2Click()
{
    close();
}

void TEditing::closeEvent(QCloseEvent* event)
{
    stopGeneration();
    windows_.mainForm->setEnabled(true);
    event->accept();
}

void TEditing::stopGeneration()
{
    stopFlag_ = 1;
    runTimer_.stop();
}

void TEditing::RandOut2()
{
    password1_->clear();
    stopFlag_ = 0;
    setField(Password, generatePassword(windows_.option->options()));
}

void TEditing::RandOut()
{
    password1_->clear();
    const Options& options = windows_.option->options();
    runPool_ = PasswordPool::fromOptions(options);
    runLength_ = options.genLength;
    stopFlag_ = 0;
    runTimer_.start();
}

void TEditing::generationPass()
{
    if (stopFlag_ == 1) {
        runTimer_.stop();
        return;
    }
    setField(Password, runPool_.generate(runLength_, *QRandomGenerator::system()));
}

void TEditing::Panel2Click()
{
    if (panel2_->text() == QLatin1String("Auto")) {
        panel2_->setText(QStringLiteral("Stop"));
        stopFlag_ = 0;
        RandOut();
    } else {
        stopGeneration();
        panel2_->setText(QStringLiteral("Auto"));
    }
}

bool TEditing::FormKeyDown(const QKeyEvent& key, QWidget* target)
{
    switch (key.key()) {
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
    case Qt::Key_Insert:
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (isNewMode())
            ToolButton5Click();
        return true;
    default:
        return false;
    }
}
