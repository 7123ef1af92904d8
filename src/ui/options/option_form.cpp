/*
 * Builds the fixed-size options window from hand-placed controls and binds each control to a field
 * of the shared Options in windows_. Check boxes and checkable tool buttons pass through addSwitch
 * into switches_ as pointer-to-member pairs, so showOptions fills all of them in one loop and
 * takeControls reads them back in another. Any toggle or spin change runs takeControls, which
 * writes every control back and then sets the vault's protection again. showing_ makes those calls
 * return at once while showOptions is filling the controls. The symbol set has a path of its own
 * (takeSymbolSet, checkedSymbolSet) because it is kept as cp932 bytes.
 */
#include "option_form.h"

#include "store/text/cp932.h"
#include "store/vault/vault.h"
#include "ui/common/error_guard.h"
#include "ui/common/input_method.h"
#include "ui/common/key_preview.h"
#include "ui/common/placed_label.h"
#include "ui/common/shadow_label.h"
#include "ui/common/shared_steps.h"
#include "ui/common/window_flags.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/window_context.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace {
const QColor headingColor(0, 0, 128);

// Sized to its own hint, since the label is placed by hand and no layout sizes it.
void heading(const QString& text, QWidget* parent, int x, int y)
{
    auto* label = new ShadowLabel(text, headingColor, parent);
    label->move(x, y);
    label->resize(label->sizeHint());
}

// lower() puts the frame at the bottom of the parent's stacking order, so it lies behind the
// controls drawn inside its rectangle whichever of them was created first.
void frame(QWidget* parent, const QRect& geometry)
{
    auto* box = new QFrame(parent);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    box->setGeometry(geometry);
    box->lower();
}

QCheckBox* checkBox(const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(geometry);
    return box;
}
} // namespace

// No parent, so it is a top-level window; fixedWindowFlags comes with it.
TOption::TOption(WindowContext& windows) : QWidget(nullptr, fixedWindowFlags), windows_(windows)
{
    setObjectName(QStringLiteral("Option"));
    input_method::watchCompositions();
    setWindowTitle(QStringLiteral("オプション"));
    // Every hand-placed geometry fits this size, e.g. the health frame ends at 439 + 29 = 468 <
    // 473 and the lock frame at 3 + 518 = 521 < 524.
    setFixedSize(524, 473);

    buildSecurityArea();
    buildGeneralArea();
    buildMouseArea();
    buildBatchArea();
    buildGeneratorArea();
    buildClipboardArea();
    buildLockArea();
    buildHealthArea();
    buildToolBar();
    // showOptions must come after every build step: it dereferences the button group, the edit and
    // each spin box, which stay null until their area is built.
    showOptions();
    // Symbols and numbers are typed as they are: the input method would turn
    // them full-width.
    for (QWidget* field :
         std::initializer_list<QWidget*>{symbolSetEdit_, flashMillisSpin_, genLengthSpin_,
                                         clipboardClearSpin_, lockIdleSpin_, healthMaxAgeSpin_})
        input_method::keepOff(field);

    // Esc anywhere in the window cancels it, also inside the symbol-set edit.
    new KeyPreview(this, QEvent::KeyPress, [this](QKeyEvent* event, QWidget*) {
        // Only Esc is claimed (true is returned); every other key gives false.
        if (event->key() != Qt::Key_Escape)
            return false;
        // close() runs closeEvent, which reloads the option file, so Esc drops unsaved changes
        // just as "ｷｬﾝｾﾙ" does.
        close();
        return true;
    });
}

// Registers a two-state control with the Options bool it mirrors; showOptions and takeControls
// walk switches_ in this registration order. Returns the button so a caller can keep it, as
// encryptBox_ does.
QAbstractButton* TOption::addSwitch(QAbstractButton* button, const char* name,
                                    bool Options::*member)
{
    button->setObjectName(QString::fromLatin1(name));
    switches_.push_back({button, member});
    // toggled is also emitted by the program's setChecked, so showOptions depends on showing_ to
    // silence these calls.
    connect(button, &QAbstractButton::toggled, this, &TOption::takeControls);
    return button;
}

void TOption::buildSecurityArea()
{
    heading(QStringLiteral("・一般セキュリティ"), this, 3, 8);
    frame(this, {3, 24, 281, 105});

    // The password button is not a switch: it only opens the start-up password window.
    auto* password = new QToolButton(this);
    password->setObjectName(QStringLiteral("ToolButton4"));
    password->setText(QStringLiteral("起動時のﾊﾟｽﾜｰﾄﾞの設定／変更"));
    password->setGeometry(25, 28, 230, 20);
    connect(password, &QToolButton::clicked, this, &TOption::changeStartupPassword);

    addSwitch(checkBox(QStringLiteral("ﾒｲﾝﾌｫｰﾑのﾊﾟｽﾜｰﾄﾞを表示する"), this, {11, 50, 268, 18}),
              "CheckBox2", &Options::showPasswordInMain);
    addSwitch(checkBox(QStringLiteral("F1で一瞬ﾊﾟｽﾜｰﾄﾞ表示 →"), this, {11, 69, 150, 18}),
              "CheckBox5", &Options::flashPasswordOnF1);
    flashMillisSpin_ = new QSpinBox(this);
    flashMillisSpin_->setObjectName(QStringLiteral("UpDown2"));
    // setValue clamps a stored value that lies outside this range, and the next takeControls
    // writes the clamped value back into Options.
    flashMillisSpin_->setRange(Options::minFlashMillis, Options::maxFlashMillis);
    flashMillisSpin_->setSingleStep(Options::flashMillisStep);
    flashMillisSpin_->setWrapping(false);
    flashMillisSpin_->setGeometry(163, 68, 70, 20);
    // valueChanged fires on every step or typed digit, so the value is in force at once.
    connect(flashMillisSpin_, &QSpinBox::valueChanged, this, &TOption::takeControls);
    newLabel(QStringLiteral("msec"), this, {237, 69, 40, 18});
    addSwitch(checkBox(QStringLiteral("編集時はﾊﾟｽﾜｰﾄﾞを表示する"), this, {11, 88, 268, 18}),
              "CheckBox3", &Options::showPasswordInEditor);
    encryptBox_ =
        addSwitch(checkBox(QStringLiteral("データファイルを暗号化する"), this, {11, 107, 268, 18}),
                  "EncryptDataFile", &Options::encryptDataFile);
    // clicked comes only from the user (or click()), never from setChecked, so showOptions does
    // not open the dialogs. On a click, toggled (from addSwitch) comes before clicked:
    // takeControls has already put the new state into force when encryptionClicked runs.
    connect(encryptBox_, &QAbstractButton::clicked, this, &TOption::encryptionClicked);
}

void TOption::buildGeneralArea()
{
    heading(QStringLiteral("・一般オプション"), this, 3, 144);
    frame(this, {3, 160, 281, 81});
    addSwitch(checkBox(QStringLiteral("念押しのための確認ﾀﾞｲｱﾛｸﾞを出す（削除時など）"), this,
                       {11, 166, 268, 18}),
              "CheckBox4", &Options::confirmActions);
    addSwitch(checkBox(QStringLiteral("ﾃﾞｰﾀが表示されると同時にﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰする"), this,
                       {11, 190, 268, 18}),
              "CheckBox6", &Options::copyPasswordOnShow);
    addSwitch(
        checkBox(QStringLiteral("ﾊﾟｽﾜｰﾄﾞｺﾋﾟｰの際には軽い音を鳴らす"), this, {11, 214, 268, 18}),
        "CheckBox1", &Options::beepOnPasswordCopy);
}

void TOption::buildMouseArea()
{
    heading(QStringLiteral("・マウスイベント（リスト内をダブルクリック時）"), this, 3, 251);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    group->setGeometry(3, 267, 282, 54);
    auto* layout = new QGridLayout(group);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setVerticalSpacing(0);
    // An exclusive group, so checking one radio button unchecks the one that was checked.
    doubleClickChoice_ = new QButtonGroup(this);
    const QStringList items = {QStringLiteral("内容変更"), QStringLiteral("削除"),
                               QStringLiteral("ｻｲﾄへｼﾞｬﾝﾌﾟ"), QStringLiteral("何もしない")};
    // Index 0 goes to row 0, column 0, index 1 to row 1, column 0, and index 2 to row 0, column 1;
    // the id given to each button is the same index.
    for (int index = 0; index < items.size(); ++index) {
        auto* button = new QRadioButton(items[index], group);
        // Two columns, filled top to bottom.
        layout->addWidget(button, index % 2, index / 2);
        doubleClickChoice_->addButton(button, index);
    }
    // idToggled fires for the button turned off as well as the one turned on, so one choice can
    // run takeControls twice; each run reads the id that is checked at that moment.
    connect(doubleClickChoice_, &QButtonGroup::idToggled, this, &TOption::takeControls);
}

void TOption::buildBatchArea()
{
    heading(QStringLiteral("・一括リストで表示するもの"), this, 296, 8);
    frame(this, {296, 24, 225, 105});
    // One row per batch-list switch: object name, UTF-16 caption, top-left corner and the Options
    // bool it mirrors; every box is 100 by 18.
    const struct {
        const char* name;
        const char16_t* caption;
        QPoint at;
        bool Options::*member;
    } elements[] = {
        {"element1", u"ﾛｸﾞｲﾝ名", {304, 32}, &Options::batchShowLogin},
        {"element2", u"ﾊﾟｽﾜｰﾄﾞ", {304, 56}, &Options::batchShowPassword},
        {"element3", u"URL", {304, 80}, &Options::batchShowURL},
        {"element4", u"ﾒｰﾙｱﾄﾞﾚｽ", {304, 104}, &Options::batchShowMail},
        {"element5", u"ｼﾞｬﾝﾙ", {414, 32}, &Options::batchShowGenre},
        {"element6", u"登録日", {414, 56}, &Options::batchShowRegDay},
        {"element7", u"更新日", {414, 80}, &Options::batchShowRefDay},
    };
    // Two columns at x 304 and 414, rows 24 apart.
    for (const auto& element : elements) {
        addSwitch(checkBox(QString::fromUtf16(element.caption), this, {element.at, QSize(100, 18)}),
                  element.name, element.member);
    }
}

void TOption::buildGeneratorArea()
{
    heading(QStringLiteral("・パスワード自動生成"), this, 296, 144);
    frame(this, {296, 160, 225, 161});
    addSwitch(checkBox(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ自動生成ﾎﾞﾀﾝを表示する"), this, {304, 165, 212, 18}),
              "CheckBox11", &Options::showGenerateButton);
    newLabel(QStringLiteral("（変更／追加時に自動生成ボタンを表示）"), this, {308, 183, 210, 16});
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(304, 203, 209, 2);
    addSwitch(
        checkBox(QStringLiteral("新規作成時に自動的にﾊﾟｽﾜｰﾄﾞ生成"), this, {304, 209, 212, 18}),
        "CheckBox12", &Options::autoGenerateOnNew);

    // A row without tool-bar margins, so that all four buttons fit beside the
    // length field.
    auto* classes = new QWidget(this);
    classes->setGeometry(304, 232, 150, 24);
    auto* classesRow = new QHBoxLayout(classes);
    classesRow->setContentsMargins(0, 0, 0, 0);
    classesRow->setSpacing(0);
    const struct {
        const char* name;
        const char* caption;
        bool Options::*member;
    } toggles[] = {
        {"LCB", "a-z", &Options::genLower},
        {"UCB", "A-Z", &Options::genUpper},
        {"NumB", "0-9", &Options::genDigits},
        {"MarkB", "Mark", &Options::genSymbols},
    };
    // The buttons are checkable, so addSwitch can treat them like the check boxes, through toggled
    // and isChecked; addSwitch also gives them their object names.
    for (const auto& toggle : toggles) {
        auto* button = new QToolButton(classes);
        button->setText(QString::fromLatin1(toggle.caption));
        button->setCheckable(true);
        button->setAutoRaise(true);
        classesRow->addWidget(button);
        addSwitch(button, toggle.name, toggle.member);
    }
    genLengthSpin_ = new QSpinBox(this);
    genLengthSpin_->setObjectName(QStringLiteral("UpDown1"));
    genLengthSpin_->setRange(Options::minGenLength, Options::maxGenLength);
    genLengthSpin_->setSingleStep(1);
    genLengthSpin_->setWrapping(false);
    genLengthSpin_->setGeometry(458, 233, 44, 21);
    connect(genLengthSpin_, &QSpinBox::valueChanged, this, &TOption::takeControls);
    newLabel(QStringLiteral("桁"), this, {504, 235, 14, 18});

    newLabel(QStringLiteral("・使用する記号："), this, {304, 264, 96, 18});
    symbolSetEdit_ = new QLineEdit(this);
    symbolSetEdit_->setObjectName(QStringLiteral("Edit2"));
    symbolSetEdit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    symbolSetEdit_->setGeometry(400, 262, 113, 21);
    // Not takeControls: the text must be converted to bytes, and a failed conversion must not
    // overwrite what is stored.
    connect(symbolSetEdit_, &QLineEdit::textChanged, this, &TOption::takeSymbolSet);
    auto* note = newLabel(QStringLiteral("※記号は「Mark」を選択している時に有効です。"), this,
                          {304, 288, 213, 30});
    note->setWordWrap(true);
}

void TOption::buildClipboardArea()
{
    auto* label =
        newLabel(QStringLiteral("コピー後にクリップボードを消去するまでの秒数（0＝消去しない）"),
                 this, {3, 327, 208, 36});
    label->setWordWrap(true);
    clipboardClearSpin_ = new QSpinBox(this);
    clipboardClearSpin_->setObjectName(QStringLiteral("ClipboardClearSeconds"));
    // The lower bound 0 is the "do not clear" value named in the label.
    clipboardClearSpin_->setRange(0, Options::maxClipboardClearSeconds);
    clipboardClearSpin_->setWrapping(false);
    clipboardClearSpin_->setGeometry(213, 335, 64, 21);
    label->setBuddy(clipboardClearSpin_);
    connect(clipboardClearSpin_, &QSpinBox::valueChanged, this, &TOption::takeControls);
}

void TOption::buildLockArea()
{
    heading(QStringLiteral("・ロック（起動時のパスワードが必要）"), this, 3, 369);
    frame(this, {3, 385, 518, 50});
    auto* label = newLabel(QStringLiteral("操作がない時にロックするまでの分数（0＝ロックしない）"),
                           this, {11, 390, 330, 18});
    lockIdleSpin_ = new QSpinBox(this);
    lockIdleSpin_->setObjectName(QStringLiteral("LockIdleMinutes"));
    lockIdleSpin_->setRange(0, Options::maxLockIdleMinutes);
    lockIdleSpin_->setWrapping(false);
    lockIdleSpin_->setGeometry(343, 388, 64, 21);
    label->setBuddy(lockIdleSpin_);
    connect(lockIdleSpin_, &QSpinBox::valueChanged, this, &TOption::takeControls);
    addSwitch(
        checkBox(QStringLiteral("画面がロックされた時にロックする"), this, {11, 412, 330, 18}),
        "LockOnScreenLock", &Options::lockOnScreenLock);
}

void TOption::buildHealthArea()
{
    frame(this, {3, 439, 518, 29});
    addSwitch(
        checkBox(QStringLiteral("登録ﾌｫｰﾑにﾊﾟｽﾜｰﾄﾞの強さを表示する"), this, {11, 444, 250, 18}),
        "ShowStrengthMeter", &Options::showStrengthMeter);
    auto* label =
        newLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ診断で古いとする日数"), this, {296, 444, 160, 18});
    healthMaxAgeSpin_ = new QSpinBox(this);
    healthMaxAgeSpin_->setObjectName(QStringLiteral("HealthMaxAgeDays"));
    healthMaxAgeSpin_->setRange(Options::minHealthMaxAgeDays, Options::maxHealthMaxAgeDays);
    healthMaxAgeSpin_->setWrapping(false);
    healthMaxAgeSpin_->setGeometry(458, 442, 56, 21);
    label->setBuddy(healthMaxAgeSpin_);
    connect(healthMaxAgeSpin_, &QSpinBox::valueChanged, this, &TOption::takeControls);
}

void TOption::buildToolBar()
{
    // Placed by hand at the right of the clipboard row; setMovable(false) keeps the user from
    // dragging it.
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setGeometry(282, 333, 240, 28);
    const struct {
        const char* name;
        const char16_t* caption;
        // Pointer to a no-argument member; connect drops the bool that clicked carries.
        void (TOption::*handler)();
    } buttons[] = {
        {"ToolButton1", u"決定", &TOption::acceptOptions},
        {"ToolButton2", u"　ﾃﾞﾌｫﾙﾄ　", &TOption::resetToDefaults},
        {"ToolButton3", u"ｷｬﾝｾﾙ", &TOption::cancel},
        {"ToolButton5", u"ﾍﾙﾌﾟ", &TOption::showOptionsHelp},
    };
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(QString::fromUtf16(entry.caption));
        bar->addWidget(button);
        connect(button, &QToolButton::clicked, this, entry.handler);
    }
}

// Returns a reference to the live Options, so a caller sees later changes.
const Options& TOption::options() const
{
    return windows_.options;
}

void TOption::FormCreate()
{
    // The constructor has already shown whatever windows_.options held; this replaces it with the
    // file's values.
    loadOptionFile();
}

void TOption::loadOptionFile()
{
    // Fills windows_.options in place from the file at optionFilePath().
    loadOptions(windows_.optionFilePath(), windows_.options);
    // The data file decides: a lost, older or other PC's option file must not
    // turn the encryption off unasked.
    if (windows_.vault.dataFileIsEncrypted())
        windows_.options.encryptDataFile = true;
    showOptions();
}

void TOption::setOptions(const Options& options)
{
    // Replaces the whole record, genSymbolSet included; showOptions then clears symbolSetEdited_.
    windows_.options = options;
    showOptions();
}

void TOption::showOptions()
{
    // Without this flag the first setChecked would run takeControls, which would read the controls
    // not yet filled and write their old states over the new record. For example, setting switch 1
    // would write switch 2's old state into its Options member before switch 2 is shown.
    showing_ = true;
    for (const SwitchControl& control : switches_)
        control.button->setChecked(windows_.options.*control.member);
    // button() gives null for an id with no button, and then the checked radio button stays as it
    // was.
    if (QAbstractButton* button =
            doubleClickChoice_->button(static_cast<int>(windows_.options.doubleClickAction)))
        button->setChecked(true);
    genLengthSpin_->setValue(windows_.options.genLength);
    flashMillisSpin_->setValue(windows_.options.flashMillis);
    clipboardClearSpin_->setValue(windows_.options.clipboardClearSeconds);
    healthMaxAgeSpin_->setValue(windows_.options.healthMaxAgeDays);
    lockIdleSpin_->setValue(windows_.options.lockIdleMinutes);
    // The edit shows the stored bytes; they are taken back only when the user
    // edits them, so bytes that do not decode survive a load and a save.
    symbolSetEdit_->setText(cp932::decode(windows_.options.genSymbolSet));
    symbolSetEdited_ = false;
    showing_ = false;
    // The takeControls calls were skipped while filling, so the protection is brought in line with
    // the record here.
    applyProtection();
}

void TOption::takeControls()
{
    if (showing_)
        return;
    // Each signal writes every control back, not only the one that sent it, so one slot serves all
    // of them.
    for (const SwitchControl& control : switches_)
        windows_.options.*control.member = control.button->isChecked();
    windows_.options.doubleClickAction =
        static_cast<DoubleClickAction>(doubleClickChoice_->checkedId());
    windows_.options.genLength = genLengthSpin_->value();
    windows_.options.flashMillis = flashMillisSpin_->value();
    windows_.options.clipboardClearSeconds = clipboardClearSpin_->value();
    windows_.options.healthMaxAgeDays = healthMaxAgeSpin_->value();
    windows_.options.lockIdleMinutes = lockIdleSpin_->value();
    // The vault follows the encryption box on every change, before anything is stored.
    applyProtection();
}

void TOption::applyProtection()
{
    // false selects Scrambled and true selects Encrypted; there is no third state.
    windows_.vault.setProtection(windows_.options.encryptDataFile ? DataFileProtection::Encrypted
                                                                  : DataFileProtection::Scrambled);
}

void TOption::encryptionClicked(bool checked)
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    // With no start-up password the box is unchecked again. That setChecked emits toggled but not
    // clicked, so takeControls writes false and restores Scrambled without coming back here.
    if (checked && !windows_.vault.hasStartupPassword()) {
        dialogs.message(QStringLiteral(
            "データファイルは起動時のパスワードで暗号化します。先に「起動時のﾊﾟｽﾜｰﾄﾞの設定／"
            "変更」でパスワードを設定して下さい。"));
        encryptBox_->setChecked(false);
    } else if (checked) {
        dialogs.message(QStringLiteral(
            "次回の保存から、データファイルを起動時のパスワードで暗号化します。起動時の"
            "パスワードを忘れると、データを取り戻す方法はありません。"));
    } else if (dialogs.confirm(QStringLiteral(
                   "データファイルの暗号化をやめますか？次回の保存から、データファイルは"
                   "暗号化されずに（パスワードも含めて誰でも読める形で）保存されます。")) !=
               platform::Answer::Yes) {
        encryptBox_->setChecked(true);
    }
}

void TOption::takeSymbolSet()
{
    // showOptions' setText emits textChanged; that text must neither count as an edit nor be
    // re-encoded.
    if (showing_)
        return;
    // Set even when the encoding fails, so checkedSymbolSet later checks the text and reports the
    // character it cannot store.
    symbolSetEdited_ = true;
    // A text the option file cannot hold stays out of force; "決定" names it.
    if (auto bytes = cp932::encode(symbolSetEdit_->text()))
        windows_.options.genSymbolSet = *bytes;
}

std::optional<QByteArray> TOption::checkedSymbolSet()
{
    // Until the user edits the symbol set, the stored bytes are checked as
    // they are (the edit may only show a stand-in for bytes that do not decode).
    if (!symbolSetEdited_)
        return checkedBytes(windows_.options.genSymbolSet);
    // Encoded again because takeSymbolSet may have left an unencodable text out of Options.
    const QString text = symbolSetEdit_->text();
    const auto bytes = cp932::encode(text);
    if (!bytes) {
        windows_.platform.dialogs.message(
            QStringLiteral(
                "パスワード自動生成の記号の欄に、保存できない文字「%1」が含まれています。")
                .arg(cp932::firstUnencodable(text)));
        return std::nullopt;
    }
    return checkedBytes(*bytes);
}

std::optional<QByteArray> TOption::checkedBytes(const QByteArray& symbols)
{
    // Bytes that are acceptable to cp932 can still hold double-byte characters; they are refused
    // here after a message.
    if (cp932::hasDoubleByteCharacter(symbols)) {
        windows_.platform.dialogs.message(
            QStringLiteral("パスワード自動生成の記号の欄に不正な文字（2バイト文字：全角）が"
                           "含まれています。"));
        return std::nullopt;
    }
    return symbols;
}

void TOption::acceptOptions()
{
    input_method::commitComposition();
    const auto symbols = checkedSymbolSet();
    if (!symbols)
        return;
    // Either lock needs a start-up password to unlock. On refusal the window stays open and the
    // options stay in force, unsaved.
    const bool locking = windows_.options.lockIdleMinutes > 0 || windows_.options.lockOnScreenLock;
    if (locking && !windows_.vault.hasStartupPassword()) {
        windows_.platform.dialogs.message(
            QStringLiteral("ロックを使うには、先に起動時のパスワードを設定して下さい。"));
        return;
    }
    // The checked bytes go into Options only here, after every check has passed.
    windows_.options.genSymbolSet = *symbols;
    // Emitted before saving, so the main window applies the options even when the save below
    // fails.
    Q_EMIT optionsConfirmed();
    // When the save fails, the window stays open; closing it later reloads the file.
    if (!guarded(windows_.platform.dialogs,
                 [this] { saveOptions(windows_.optionFilePath(), windows_.options); }))
        return;
    // hide(), not close(): closeEvent would reload the file over the options just saved.
    hide();
}

void TOption::resetToDefaults()
{
    // Like the start-up password, the encryption is not a default to reset.
    Options defaults = Options::defaultsButtonValues();
    // Without this, the defaults could switch the encryption off without encryptionClicked's
    // confirmation.
    defaults.encryptDataFile = windows_.options.encryptDataFile;
    // setOptions runs showOptions, which also sets the vault's protection from the kept encryption
    // flag.
    setOptions(defaults);
}

void TOption::cancel()
{
    close();
}

void TOption::changeStartupPassword()
{
    // Opens the password window centred; it keeps its own flags and closes on its own.
    showCentred(windows_.chkidoupass);
}

void TOption::showOptionsHelp()
{
    showHelpTopic(windows_, 6);
}

void TOption::closeEvent(QCloseEvent* event)
{
    // Reloaded before the base close handler, so every way of closing but "決定" puts the file's
    // values (and the encryption rule in loadOptionFile) back into force.
    loadOptionFile();
    QWidget::closeEvent(event);
}
