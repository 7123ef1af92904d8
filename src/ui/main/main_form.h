#pragma once

#include "store/task_settings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class DetailPanel;
class EntryStore;
class QAction;
class QLineEdit;
class QListView;
class ShadowLabel;
class TitleList;
struct Options;
struct Windows;

// The main window: the title list over the entry store, the detail panel, the
// menu bar and tool bar, and the start-up and shutdown of the program.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(Windows& windows);
    ~TMainForm() override;

    // Creation handler: task file, always-on-top, the data file read into the
    // vault, entry counter, search buffer.
    void FormCreate();

    QListView* Reg1() const;
    // The selected index of the title list, or -1.
    int selectedIndex() const;
    // Selects index `index` of the title list (-1: nothing); the detail panel
    // is not redrawn (Reg1Click does that).
    void selectIndex(int index);
    // The detail panel.
    DetailPanel* Panel1() const { return panel1_; }

    // Who holds this window while it waits for another window.
    enum class HeldBy {
        Login,        // the start-up password is asked: the list is covered
        FirstRun,     // the first-run window sets the start-up password
        ImportWindow, // a window that imports into the list
    };
    // Disables this window and centres `holder` over it (frames included).
    // The list is covered while the login holds. The start-up windows are
    // brought to the front by the focus timer once this window is up.
    void holdFor(QWidget* holder, HeldBy by);
    // Ends the hold: this window is enabled and the list uncovered.
    void release();
    // The cover over the list and the detail panel (object name "Panel6").
    QWidget* coverPanel() const { return coverPanel_; }
    // Brings the start-up window holding this window to the front, shortly
    // after the hold began.
    QTimer& focusTimer() { return focusTimer_; }
    // The flash timer of the F1 password display.
    QTimer& Timer2() { return timer2_; }

    // A menu command by its name ("new1", "exit1", ...); null for an unknown name.
    QAction* action(const QString& name) const;

    void SetCounter();
    // Centres `form` on the screen, shows it and brings it to the front.
    void CenterShow(QWidget* form);
    // Shows help topic `topic` of the help file, or tells that it is missing;
    // topic 0 shows the contents.
    void Helper(int topic);

    // Shows the selected entry in the detail panel.
    void Reg1Click();
    // Clears the detail panel.
    void Eraser();
    // Masks the detail panel's password with "*" or shows it in clear.
    void setPasswordShown(bool shown);
    // The double-click action (also Enter in the title list).
    void Reg1DblClick();
    // Removes column k of the batch grid (1 <= k < column count).
    void DeleteCol(int k);
    // The CSV file choosers: a chosen path, empty when cancelled.
    QString SaveDialog1();
    QString OpenDialog1();

    // Menu commands, each named after its menu item.
    void mnuWindowsClick();
    void exit1Click();
    void N4Click();
    // Entry list, copies, jump, reordering, deletion and search.
    void Delete1Click();
    void alldelete1Click();
    void up1Click();
    void down1Click();
    void suite1Click();
    void Search1Click();
    void FindPre1Click();
    void FindNext1Click();
    void SearchBuffer1Click();
    void LoginCopy1Click();
    void PasswordCopy1Click();
    void URLCopy1Click();
    void MailCopy1Click();
    // Entry editing and input defaults.
    void new1Click();
    void change1Click();
    void default1Click();
    // Batch list, printing and CSV.
    void alllist1Click();
    void print1Click();
    void CSV1Click();
    void CSV2Click();
    // Import from and export for other password managers and browsers.
    void Import1Click();
    void Export1Click();
    // Predecessor import, options, help and About box.
    void success1Click();
    void option1Click();
    void About1Click();
    void Help2Click();
    void N7Click();

    // The entry counter's text ("・登録件数 >> n 件").
    QString counterText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void connectMenus();
    void buildClientArea();
    void buildToolBar(QWidget* client);
    const Options& options() const;
    EntryStore& entries() const;
    // Copies a detail panel box to the clipboard, with the copy sound.
    void CP(QLineEdit* edit);
    void FormKeyUp();
    void Timer2Timer();
    // Selects and shows the first title in [from, to] (stepping towards `to`)
    // that contains the search buffer; tells when there is none.
    void findTitle(int from, int to);
    void applyAlwaysOnTop();
    // Places `form` at the centre of this window, frames included.
    void placeOver(QWidget* form) const;
    bool heldByStartUpWindow() const;
    enum class ShutdownSave { Saved, DataFileUnchanged, TaskFileNotSaved };
    // Shutdown steps 2 to 5; each failure is shown and stops the steps there.
    ShutdownSave saveAtShutdown();
    // After a failed shutdown save: asks whether to end anyway (default: stay).
    bool endAfterFailedSave(ShutdownSave failure);
    // Puts a single space on the clipboard, over a copied password.
    void clearClipboard();
    // Disables this window while the entry editor is open; the editor's
    // reports (connected at its first opening) end the wait.
    void waitForEditor();
    // The editor stored an entry: the counter and the detail panel show it.
    void editorStoredEntry();
    void editorClosed();

    Windows& windows_;
    TaskSettings task_;
    QByteArray searchBuffer_;
    QPointer<QWidget> holder_;
    HeldBy heldBy_ = HeldBy::ImportWindow;
    QTimer focusTimer_;
    QTimer timer2_;
    QHash<QString, QAction*> actions_;
    TitleList* reg1_ = nullptr;
    DetailPanel* panel1_ = nullptr;
    QWidget* coverPanel_ = nullptr;
    ShadowLabel* counter_ = nullptr;
    ShadowLabel* heading_ = nullptr;
};
