/*
 * Builds the fixed-size, frameless, navy import window and takes entries from a predecessor's
 * data.dat into the entry store. Both show methods first have the main form hold for this window,
 * and every exit goes through leave, which releases the main form and hides the window. importFile
 * checks the path, reads the file and parses its records by the chosen version. It then appends
 * them to the current list, or with the add box unticked builds a new list. Titles already present
 * are skipped, and records that cannot form an entry line are refused and reported.
 */
#include "success_form.h"

#include "store/entries/title_set.h"
#include "store/exchange/predecessor_file.h"
#include "store/files/whole_file.h"
#include "store/text/cp932.h"
#include "store/text/day_text.h"
#include "store/vault/vault.h"
#include "ui/common/error_guard.h"
#include "ui/common/shadow_label.h"
#include "ui/common/shared_steps.h"
#include "ui/main/main_form.h"
#include "ui/window_context.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace {
const QColor navy(0, 0, 128);
const QColor lightYellow(255, 255, 192);

// Only the text colour changes, so radio buttons and the check box read white on the navy window
// background.
void paintWhiteOnNavy(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
}
} // namespace

Tsuccess::Tsuccess(WindowContext& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), windows_(windows)
{
    setObjectName(QStringLiteral("success"));
    setWindowTitle(QStringLiteral("前バージョンからの引き続き"));
    setFixedSize(358, 161);
    // Without auto-fill the navy window colour set here would not be painted behind the children.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, navy);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* explanation = new ShadowLabel(
        QStringLiteral("・拙作「Tovalune」を御利用の方は、データを引き続き反映させる事ができます。"
                       "前回使用していた「Tovalune」のディレクトリを指定して下さい。"
                       "リストに追加してくれます。"),
        lightYellow, this);
    explanation->setWordWrap(true);
    explanation->setGeometry(9, 4, 340, 44);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(8, 50, 342, 2);

    auto* prompt =
        new ShadowLabel(QStringLiteral("※「data.dat」の位置を指定して下さい。"), lightYellow, this);
    prompt->setGeometry(8, 62, 240, 16);

    pathEdit_ = new QLineEdit(this);
    pathEdit_->setObjectName(QStringLiteral("Edit1"));
    pathEdit_->setReadOnly(true);
    pathEdit_->setGeometry(8, 80, 321, 20);

    chooseButton_ = new QToolButton(this);
    chooseButton_->setObjectName(QStringLiteral("SpeedButton1"));
    chooseButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    chooseButton_->setGeometry(331, 80, 21, 21);
    connect(chooseButton_, &QToolButton::clicked, this, &Tsuccess::choosePath);

    auto* radioGroup = new QGroupBox(this);
    radioGroup->setObjectName(QStringLiteral("RadioGroup1"));
    radioGroup->setGeometry(8, 104, 153, 49);
    auto* radioLayout = new QGridLayout(radioGroup);
    radioLayout->setContentsMargins(2, 2, 2, 2);
    radioLayout->setHorizontalSpacing(2);
    versionGroup_ = new QButtonGroup(this);
    const struct {
        PredecessorVersion version;
        const char16_t* caption;
    } versions[] = {{PredecessorVersion::Ver148, u"～ver1.48"},
                    {PredecessorVersion::Ver150, u"ver1.50"}};
    int column = 0;
    for (const auto& choice : versions) {
        auto* button = new QRadioButton(QString::fromUtf16(choice.caption), radioGroup);
        paintWhiteOnNavy(button);
        radioLayout->addWidget(button, 0, column++);
        // The button id is the enum value, so checkedId() converts straight back to a
        // PredecessorVersion in importFile.
        versionGroup_->addButton(button, static_cast<int>(choice.version));
        // Ver150 starts ticked, so the exclusive group always has a checked button and checkedId()
        // is never -1.
        button->setChecked(choice.version == PredecessorVersion::Ver150);
    }

    addToListBox_ = new QCheckBox(QStringLiteral("既存のリストに追加して登録する"), this);
    addToListBox_->setObjectName(QStringLiteral("CheckBox1"));
    paintWhiteOnNavy(addToListBox_);
    addToListBox_->setGeometry(166, 108, 190, 17);

    const struct {
        const char* name;
        const char* caption;
        QRect geometry;
        void (Tsuccess::*handler)();
    } buttons[] = {
        {"Button1", "OK", {166, 131, 57, 23}, &Tsuccess::importFile},
        {"Button2", "Cancel", {223, 131, 75, 23}, &Tsuccess::cancel},
        {"Button3", "Help", {298, 131, 53, 23}, &Tsuccess::showHelp},
    };
    // made keeps the order of `buttons`, so indexes 0, 1 and 2 are OK, Cancel and Help.
    QList<QPushButton*> made;
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setGeometry(entry.geometry);
        // With auto-default, Return presses whichever of these buttons has focus.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, entry.handler);
        made.append(button);
    }
    okButton_ = made[0];
    cancelButton_ = made[1];
    helpButton_ = made[2];
}

void Tsuccess::showFromMenu()
{
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::ImportWindow);
    // The box is ticked again on each showing from the menu, so adding is the default there.
    addToListBox_->setChecked(true);
    addToListBox_->show();
    show();
}

void Tsuccess::showOnFirstRun()
{
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::ImportWindow);
    // Hidden, the box keeps its state; if showFromMenu never ticked it, it stays unticked and the
    // import replaces the list.
    addToListBox_->hide();
    show();
}

void Tsuccess::choosePath()
{
    const QString chosen = windows_.platform.dialogs.openFileName(
        QStringLiteral("「data.dat」を開く"),
        {{QStringLiteral("data.datファイル"), {QStringLiteral("data.dat")}}},
        pathEdit_->text().isEmpty() ? QString() : QFileInfo(pathEdit_->text()).path());
    if (!chosen.isEmpty())
        pathEdit_->setText(chosen);
}

void Tsuccess::importFile()
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    const QString path = pathEdit_->text();
    // isFile() is false for an empty path and for a directory; the empty case gets its own prompt.
    if (!QFileInfo(path).isFile()) {
        dialogs.message(path.isEmpty() ? QStringLiteral("「data.dat」のあるパスを指定して下さい。")
                                       : QStringLiteral("『%1』は存在しません。").arg(path));
        return;
    }
    QByteArray bytes;
    // When the read fails, guarded returns false and the window stays open for another try.
    if (!guarded(dialogs, [&] { bytes = readWholeFile(path); }))
        return;

    const auto version = static_cast<PredecessorVersion>(versionGroup_->checkedId());
    const QByteArray today = dayText(windows_.platform.clock.today());

    EntryStore& store = windows_.vault.entries();
    std::vector<EntryStore::Item> items;
    // Unticked, the list starts empty, so the store is replaced by the file's records alone.
    if (addToListBox_->isChecked())
        items = store.items();
    // The set folds case, so titles that differ only in case count as one, both against the list
    // and among the file's own records.
    TitleSet listed(TitleSet::Rule::CaseFolded, static_cast<qsizetype>(items.size()));
    for (size_t row = 0; row < items.size(); ++row)
        listed.insert(items[row].title(), static_cast<int>(row));

    QStringList refused;
    for (const PredecessorRecord& record : readPredecessorRecords(bytes, version)) {
        if (listed.contains(record.title))
            continue;
        if (!record.fitsEntryLine()) {
            refused.append(cp932::decode(record.title));
            continue;
        }
        // Registering each new title skips later duplicates in the file; the value is the record's
        // position in items.
        listed.insert(record.title, static_cast<int>(items.size()));
        items.push_back({record.title, predecessorEntryLine(record, today)});
    }
    // Replacing the list with nothing would only lose it.
    const bool nothingToReplaceWith = !addToListBox_->isChecked() && items.empty();
    if (!nothingToReplaceWith)
        store.assign(std::move(items));

    if (!refused.isEmpty()) {
        dialogs.message(
            QStringLiteral("次のデータは項目にカンマ（,）などリストに登録できない文字を含むため、"
                           "引き継ぎませんでした。\n") +
            refused.join(QLatin1Char('\n')));
    }
    if (nothingToReplaceWith)
        dialogs.message(QStringLiteral("引き継げるデータが1件もありませんでした。"
                                       "リストは変更していません。"));
    // The closing message is shown in every case that reaches here, including after the
    // nothing-to-take-over message.
    dialogs.message(QStringLiteral("処理は終了しました。"));
    leave();
}

void Tsuccess::cancel()
{
    leave();
}

void Tsuccess::showHelp()
{
    showHelpTopic(windows_, 2);
}

void Tsuccess::leave()
{
    windows_.mainForm->release();
    hide();
}
