#include "main_form.h"

#include "store/settings/options.h"
#include "store/vault/vault.h"
#include "ui/common/error_guard.h"
#include "ui/common/key_preview.h"
#include "ui/common/shadow_label.h"
#include "ui/common/wait_cursor.h"
#include "ui/common/window_flags.h"
#include "ui/main/detail_panel.h"
#include "ui/main/title_list.h"
#include "ui/window_context.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QListView>
#include <QScreen>

TMainForm::TMainForm(WindowContext& windows)
    : windows_(windows), clipboardCopy_(windows.platform.clipboard, windows.platform.clock)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tovalune EX"));
    setWindowFlags(fixedWindowFlags);
    buildMenus();
    buildClientArea();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The size is final before the window is first shown: the start-up
    // password windows centre themselves over it while it is still hidden.
    layout()->activate();

    focusTimer_.setSingleShot(true);
    focusTimer_.setInterval(200);
    connect(&focusTimer_, &QTimer::timeout, this, [this] {
        if (heldByStartUpWindow()) {
            holder_->activateWindow();
            holder_->setFocus();
        }
    });

    passwordFlashTimer_.setObjectName(QStringLiteral("Timer2"));
    connect(&passwordFlashTimer_, &QTimer::timeout, this, &TMainForm::endPasswordFlash);

    connect(titleList_, &TitleList::chosenByUser, this, &TMainForm::showSelectedEntry);
    connect(titleList_, &TitleList::doubleClicked, this, &TMainForm::runDoubleClickAction);
    connect(titleList_, &TitleList::enterPressed, this, &TMainForm::runDoubleClickAction);
    connect(detailPanel_, &DetailPanel::copyClicked, this, &TMainForm::copyField);
    // Whichever window changed the entries, the counter follows.
    connect(&windows_.vault, &Vault::changed, this, &TMainForm::updateEntryCounter);
    // The window sees every key before its controls: F1 released anywhere in it.
    new KeyPreview(this, QEvent::KeyRelease, [this](QKeyEvent* key, QWidget*) {
        if (key->key() != Qt::Key_F1 || key->isAutoRepeat())
            return false;
        flashPassword();
        return true; // handled once, not again by each parent the release passes to
    });
}

TMainForm::~TMainForm() = default;

void TMainForm::buildClientArea()
{
    auto* client = new QWidget(this);
    client->setFixedSize(459, 377);
    setCentralWidget(client);

    buildToolBar(client);

    const QColor maroon(128, 0, 0);
    entryCounter_ = new ShadowLabel(QString(), maroon, client);
    entryCounter_->setObjectName(QStringLiteral("Label1"));
    entryCounter_->move(1, 46);
    detailHeading_ = new ShadowLabel(QStringLiteral("・詳細データ"), maroon, client);
    detailHeading_->setObjectName(QStringLiteral("Label2"));
    detailHeading_->move(217, 46);
    detailHeading_->adjustSize();

    titleList_ = new TitleList(client);
    titleList_->setObjectName(QStringLiteral("Reg1"));
    titleList_->setGeometry(0, 59, 217, 319);
    titleList_->setModel(&entries());

    detailPanel_ = new DetailPanel(client);
    detailPanel_->setGeometry(216, 59, 243, 318);

    coverPanel_ = new QWidget(client);
    coverPanel_->setObjectName(QStringLiteral("Panel6"));
    coverPanel_->setAutoFillBackground(true);
    coverPanel_->setGeometry(0, 41, 459, 336);
    // The cover lies over the list and the detail panel, while the login holds.
    coverPanel_->raise();
    coverPanel_->hide();
}

QListView* TMainForm::titleList() const
{
    return titleList_;
}

int TMainForm::selectedIndex() const
{
    return titleList_->selectedRow();
}

void TMainForm::selectIndex(int index)
{
    titleList_->selectRow(index);
}

const Options& TMainForm::options() const
{
    return windows_.options;
}

EntryStore& TMainForm::entries() const
{
    return windows_.vault.entries();
}

QAction* TMainForm::action(const QString& name) const
{
    return actions_.value(name, nullptr);
}

void TMainForm::FormCreate()
{
    loadTaskSettings(windows_.taskFilePath(), task_);
    move(task_.left, task_.top);
    action(QStringLiteral("mnuWindows"))->setChecked(task_.alwaysOnTop);
    applyAlwaysOnTop();

    Vault& vault = windows_.vault;
    vault.setStartupFlag(task_.startupFlag);
    guarded(windows_.platform.dialogs, [&vault] { vault.openAtStartUp(); });
    // An encrypted data file that cannot be read: the message named it; the
    // program ends before anything could be written over it.
    if (vault.access() == Vault::Access::Refused)
        endProgram();

    updateEntryCounter();
    searchBuffer_.clear();
}

void TMainForm::applyAlwaysOnTop()
{
    const bool onTop = action(QStringLiteral("mnuWindows"))->isChecked();
    task_.alwaysOnTop = onTop;
    task_.formStyle = onTop ? TaskSettings::stayOnTopStyle : TaskSettings::normalStyle;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing the flags hides a shown window; show it again where it was.
    if (wasVisible)
        show();
    if (onTop && wasVisible)
        raise();
}

void TMainForm::toggleAlwaysOnTop()
{
    applyAlwaysOnTop();
}

void TMainForm::exitProgram()
{
    close();
}

void TMainForm::lockProgram()
{
    Q_EMIT lockRequested();
}

QString TMainForm::counterText() const
{
    return QStringLiteral("・登録件数 >> %1 件").arg(entries().size());
}

void TMainForm::updateEntryCounter()
{
    entryCounter_->setText(counterText());
    entryCounter_->adjustSize();
}

void TMainForm::holdFor(QWidget* holder, HeldBy by)
{
    holder_ = holder;
    heldBy_ = by;
    setEnabled(false);
    coverPanel_->setVisible(by == HeldBy::Login);
    placeOver(holder);
    if (by != HeldBy::ImportWindow)
        focusTimer_.start();
}

void TMainForm::release()
{
    const bool letIn = holder_ && heldBy_ != HeldBy::ImportWindow;
    holder_ = nullptr;
    setEnabled(true);
    coverPanel_->hide();
    if (letIn)
        afterLetIn();
}

bool TMainForm::heldByStartUpWindow() const
{
    return holder_ && heldBy_ != HeldBy::ImportWindow && holder_->isVisible();
}

void TMainForm::placeOver(QWidget* form) const
{
    const QRect main = frameGeometry();
    const QRect own = form->frameGeometry();
    form->move(main.x() + (main.width() - own.width()) / 2,
               main.y() + (main.height() - own.height()) / 2);
}

void TMainForm::reloadToStartUp()
{
    if (windows_.platform.dialogs.confirm(QStringLiteral(
            "誤って削除しまった時などで修正が効かなくなった場合のみ利用して下さい。"
            "データを今回の起動時と同じ状況に戻しますがよろしいですか？")) != platform::Answer::Yes)
        return;
    Vault& vault = windows_.vault;
    bool reloaded = false;
    if (guarded(windows_.platform.dialogs, [&] { reloaded = vault.reloadToStartUp(); }) && reloaded)
        windows_.platform.dialogs.message(QStringLiteral("今回の起動時の状態に戻しました。"));
    updateEntryCounter();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Once shown, the window has its frame: then the open start-up window is
    // centred over the window as the user sees it.
    QTimer::singleShot(0, this, [this] {
        if (heldByStartUpWindow())
            placeOver(holder_);
    });
}

void TMainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateEntryCounter();
    QMainWindow::changeEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Disabled under a start-up password window, this window can still be
    // closed by the window manager (close box, Alt+F4): that ends the program
    // as the password window's own end button does, writing nothing.
    if (heldByStartUpWindow()) {
        event->ignore();
        endProgram();
        return;
    }
    // Edits in the batch list are written back or dropped as the user says
    // before the data are saved.
    if (!settleBatchListEdits()) {
        event->ignore();
        return;
    }
    if (windows_.options.confirmActions) {
        switch (windows_.platform.dialogs.confirmWithCancel(
            QStringLiteral("現在のデータを保存してから終了しますか？"))) {
        case platform::Answer::Cancel:
            event->ignore();
            return;
        case platform::Answer::No:
            event->accept();
            Q_EMIT changesSettled();
            endProgram();
            return;
        case platform::Answer::Yes:
            break;
        }
    }
    const ShutdownSave saved = saveAtShutdown();
    if (saved != ShutdownSave::DataFileUnchanged)
        Q_EMIT changesSettled();
    if (saved != ShutdownSave::Saved && !endAfterFailedSave(saved)) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

TMainForm::ShutdownSave TMainForm::saveAtShutdown()
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    // A version that arrives while the merge is shown or the file is written
    // is merged too, and the save runs again.
    for (auto saved = Vault::SaveResult::ChangedOnDisk; saved != Vault::SaveResult::Written;) {
        if (!guarded(dialogs, [this] { takeInChangesOnDisk(); }))
            return ShutdownSave::DataFileUnchanged;
        const bool dataSaved = guarded(dialogs, [this, &saved] {
            // An encrypted data file derives a new key, about a second.
            const WaitCursor waiting;
            saved = windows_.vault.save(windows_.platform.clock.today());
        });
        if (!dataSaved)
            return ShutdownSave::DataFileUnchanged;
    }
    task_.left = x();
    task_.top = y();
    task_.startupFlag = windows_.vault.startupFlag();
    if (!guarded(dialogs, [this] { saveTaskSettings(windows_.taskFilePath(), task_); }))
        return ShutdownSave::TaskFileNotSaved;
    clipboardCopy_.overwriteWithSpace();
    return ShutdownSave::Saved;
}

bool TMainForm::endAfterFailedSave(ShutdownSave failure)
{
    // A failure that lasts (read-only folder, full disk) would otherwise make
    // every close fail again. Staying open is the default: nothing is lost.
    const QString question =
        failure == ShutdownSave::DataFileUnchanged
            ? QStringLiteral("データを保存できなかったため、ディスク上のデータファイル（%1）は"
                             "変更されていません。今回の起動後の変更は保存されていません。\n\n"
                             "保存せずに終了しますか？\n"
                             "「いいえ」を選ぶと終了せずに戻ります。原因を取り除いてから"
                             "もう一度終了すると、保存できます。")
                  .arg(QDir::toNativeSeparators(windows_.dataFilePath()))
            : QStringLiteral("データファイルは保存しましたが、設定ファイル（%1）を保存できません"
                             "でした。ウィンドウの位置などの設定（起動時パスワードを設定済みか"
                             "どうかを含む）は、今回の内容が保存されていません。\n\n"
                             "設定を保存せずに終了しますか？\n"
                             "「いいえ」を選ぶと終了せずに戻ります。")
                  .arg(QDir::toNativeSeparators(windows_.taskFilePath()));
    if (windows_.platform.dialogs.confirmDefaultNo(question) != platform::Answer::Yes)
        return false;
    // Ending as a saving shutdown does: no password is left on the clipboard.
    clipboardCopy_.overwriteWithSpace();
    return true;
}
