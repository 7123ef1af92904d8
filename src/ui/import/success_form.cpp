#include "success_form.h"

#include "store/cp932.h"
#include "store/day_text.h"
#include "store/predecessor_file.h"
#include "store/vault.h"
#include "store/whole_file.h"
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
#include <QSet>
#include <QStyle>
#include <QToolButton>

namespace {
const QColor navy(0, 0, 128);
const QColor lightYellow(255, 255, 192);

void paintWhiteOnNavy(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
}
} // namespace

Tsuccess::Tsuccess(Windows& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), windows_(windows)
{
    setObjectName(QStringLiteral("success"));
    setWindowTitle(QStringLiteral("前バージョンからの引き続き"));
    setFixedSize(358, 161);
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

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setReadOnly(true);
    edit1_->setGeometry(8, 80, 321, 20);

    auto* speedButton1 = new QToolButton(this);
    speedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    speedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    speedButton1->setGeometry(331, 80, 21, 21);
    connect(speedButton1, &QToolButton::clicked, this, &Tsuccess::SpeedButton1Click);

    auto* radioGroup = new QGroupBox(this);
    radioGroup->setObjectName(QStringLiteral("RadioGroup1"));
    radioGroup->setGeometry(8, 104, 153, 49);
    auto* radioLayout = new QGridLayout(radioGroup);
    radioLayout->setContentsMargins(2, 2, 2, 2);
    radioLayout->setHorizontalSpacing(2);
    radioGroup1_ = new QButtonGroup(this);
    const QStringList versions = {QStringLiteral("～ver1.48"), QStringLiteral("ver1.50")};
    for (int index = 0; index < versions.size(); ++index) {
        auto* button = new QRadioButton(versions[index], radioGroup);
        paintWhiteOnNavy(button);
        radioLayout->addWidget(button, 0, index);
        radioGroup1_->addButton(button, index);
    }
    radioGroup1_->button(1)->setChecked(true);

    checkBox1_ = new QCheckBox(QStringLiteral("既存のリストに追加して登録する"), this);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    paintWhiteOnNavy(checkBox1_);
    checkBox1_->setGeometry(166, 108, 190, 17);

    const struct {
        const char* name;
        const char* caption;
        QRect geometry;
        void (Tsuccess::*handler)();
    } buttons[] = {
        {"Button1", "OK", {166, 131, 57, 23}, &Tsuccess::Button1Click},
        {"Button2", "Cancel", {223, 131, 75, 23}, &Tsuccess::Button2Click},
        {"Button3", "Help", {298, 131, 53, 23}, &Tsuccess::Button3Click},
    };
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setGeometry(entry.geometry);
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, entry.handler);
    }
}

void Tsuccess::showFromMenu()
{
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::ImportWindow);
    checkBox1_->setChecked(true);
    checkBox1_->show();
    show();
}

void Tsuccess::showOnFirstRun()
{
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::ImportWindow);
    checkBox1_->hide();
    show();
}

void Tsuccess::SpeedButton1Click()
{
    const QString chosen = windows_.platform.dialogs.openFileName(
        QStringLiteral("「data.dat」を開く"),
        {{QStringLiteral("data.datファイル"), {QStringLiteral("data.dat")}}},
        edit1_->text().isEmpty() ? QString() : QFileInfo(edit1_->text()).path());
    if (!chosen.isEmpty())
        edit1_->setText(chosen);
}

void Tsuccess::Button1Click()
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    const QString path = edit1_->text();
    if (!QFileInfo(path).isFile()) {
        dialogs.message(path.isEmpty() ? QStringLiteral("「data.dat」のあるパスを指定して下さい。")
                                       : QStringLiteral("『%1』は存在しません。").arg(path));
        return;
    }
    QByteArray bytes;
    if (!guarded(dialogs, [&] { bytes = LoadStringFromFile(path); }))
        return;

    const auto version =
        radioGroup1_->checkedId() == 0 ? PredecessorVersion::Ver148 : PredecessorVersion::Ver150;
    const QByteArray today = dayText(windows_.platform.clock.today());

    EntryStore& store = windows_.vault.entries();
    std::vector<EntryStore::Item> items;
    if (checkBox1_->isChecked())
        items = store.items();
    QSet<QByteArray> listed;
    listed.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& item : items)
        listed.insert(cp932::toLower(item.title()));

    QStringList refused;
    for (const PredecessorRecord& record : readPredecessorRecords(bytes, version)) {
        const QByteArray folded = cp932::toLower(record.title);
        if (listed.contains(folded))
            continue;
        if (!record.fitsEntryLine()) {
            refused.append(cp932::decode(record.title));
            continue;
        }
        listed.insert(folded);
        items.push_back({record.title, predecessorEntryLine(record, today)});
    }
    // Replacing the list with nothing would only lose it.
    const bool nothingToReplaceWith = !checkBox1_->isChecked() && items.empty();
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
    dialogs.message(QStringLiteral("処理は終了しました。"));
    leave();
}

void Tsuccess::Button2Click()
{
    leave();
}

void Tsuccess::Button3Click()
{
    showHelpTopic(windows_, 2);
}

void Tsuccess::leave()
{
    windows_.mainForm->release();
    hide();
}
