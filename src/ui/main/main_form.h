#pragma once

#include "platform/clipboard.h"
#include "store/settings/task_settings.h"
#include "ui/common/clipboard_copy.h"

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
class THealthReport;
class TitleList;
struct Options;
struct WindowContext;

// The main window: the title list over the entry store, the detail panel, the
// menu bar and tool bar, and the start-up and shutdown of the program.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(WindowContext& windows);
    ~TMainForm() override;

    // Creation handler: task file, always-on-top, the data file read into the
    // vault, entry counter, search buffer.
    void FormCreate();

    // The title list (object name "Reg1").
    QListView* titleList() const;
    // The selected index of the title list, or -1.
    int selectedIndex() const;
    // Selects index `index` of the title list (-1: nothing); the detail panel
    // is not redrawn (showSelectedEntry does that).
    void selectIndex(int index);
    // The detail panel (object name "Panel1").
    DetailPanel* detailPanel() const { return detailPanel_; }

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
    // Ends the hold: this window is enabled and the list uncovered. Ending a
    // start-up window's hold lets the user in (afterLetIn).
    void release();
    // Whether a window holds this one.
    bool isHeld() const { return holder_ != nullptr; }
    // The user is in (no start-up password, or a start-up window let the user
    // in): tells userLetIn, then offers the sync services' conflict copies of
    // the data file for merging into the data.
    void afterLetIn();
    // The cover over the list and the detail panel (object name "Panel6").
    QWidget* coverPanel() const { return coverPanel_; }
    // Brings the start-up window holding this window to the front, shortly
    // after the hold began.
    QTimer& focusTimer() { return focusTimer_; }
    // Ends the password display of F1 (object name "Timer2").
    QTimer& passwordFlashTimer() { return passwordFlashTimer_; }

    // A menu command by its object name ("new1", "exit1", ...); null for an
    // unknown name.
    QAction* action(const QString& name) const;

    // Shows the number of entries in the counter above the list.
    void updateEntryCounter();

    // Shows the selected entry in the detail panel.
    void showSelectedEntry();
    // Clears the detail panel.
    void clearDetail();
    // Masks the detail panel's password with "*" or shows it in clear.
    void setPasswordShown(bool shown);
    // The double-click action (also Enter in the title list).
    void runDoubleClickAction();

    // Menu commands.
    // The always-on-top switch of the File menu took effect.
    void toggleAlwaysOnTop();
    // Closes this window, which ends the program with the shutdown steps.
    void exitProgram();
    // Asks for the program to be locked at once (lockRequested).
    void lockProgram();
    // The key that locks the program from any of its windows; the lock
    // itself watches for it, so it works while this window is disabled too.
    static constexpr QKeyCombination lockKey{Qt::CTRL | Qt::SHIFT | Qt::Key_L};
    // The program's copies to the clipboard; locking takes the last one off.
    ClipboardCopy& clipboardCopy() { return clipboardCopy_; }
    // Ends the program at once, writing nothing (Process::endProgram). While
    // copies are cleared after a time, the program's copy leaves the clipboard
    // first, as the countdown that ends with the program would have taken it.
    void endProgram();
    // After a confirmation, the entries and defaults as this run read them.
    void reloadToStartUp();
    // Entry list, copies, jump, reordering, deletion and search.
    // Deletes the selected entry while the title list has the focus.
    void deleteEntry();
    // After one or two confirmations, removes every entry.
    void discardAllEntries();
    void moveEntryUp();
    void moveEntryDown();
    // Opens the shown entry's URL, asking first when confirmations are on.
    void jumpToSite();
    // Asks for a search text and finds the first title holding it; the
    // previous and next searches step from the selection with that text,
    // which showSearchText shows.
    void searchTitles();
    void findPrevious();
    void findNext();
    void showSearchText();
    void copyLogin();
    void copyPassword();
    void copyUrl();
    void copyMail();
    // Entry editing and input defaults: the editor for a new entry, the
    // editor for the selected entry, the input-defaults window.
    void addEntry();
    void changeEntry();
    void editInputDefaults();
    // Batch list, printing it, and the program's own CSV form.
    void openBatchList();
    void printBatchList();
    void saveCsv();
    void loadCsv();
    // Import from and export for other password managers and browsers.
    void importFromOtherSoftware();
    void exportForOtherSoftware();
    // The password health report, made anew at each opening.
    void openHealthReport();
    // Selects and shows the entry with `id`; tells when it is gone.
    void showEntryWithId(quint64 id);
    // Predecessor import, options, About box, the help contents and the help
    // topic on software support.
    void inheritFromPredecessor();
    void openOptions();
    void showAbout();
    void showHelpContents();
    void showSupportHelp();

    // The entry counter's text ("・登録件数 >> n 件").
    QString counterText() const;

Q_SIGNALS:
    // The user is in; what is offered first at start-up listens here.
    void userLetIn();
    // The user asked to lock the program (menu command or key).
    void lockRequested();
    // At the end: this run's changes are in the data file, or the user chose
    // to drop them, so nothing of the run is left to recover.
    void changesSettled();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildClientArea();
    void buildToolBar(QWidget* client);
    const Options& options() const;
    EntryStore& entries() const;
    // Copies a detail panel box to the clipboard, with the copy sound.
    void copyField(QLineEdit* edit);
    // Every copy by the program goes here: it (re)starts the count after
    // which the copy is taken off the clipboard, when the options ask for it.
    void putOnClipboard(const QString& text, platform::Clipboard::Content content);
    // F1 released: shows the password for the flash period.
    void flashPassword();
    void endPasswordFlash();
    // Selects and shows the first title in [from, to] (stepping towards `to`)
    // that contains the search buffer; tells when there is none.
    void findTitle(int from, int to);
    void applyAlwaysOnTop();
    // Places `form` at the centre of this window, frames included.
    void placeOver(QWidget* form) const;
    bool heldByStartUpWindow() const;
    // Before the shutdown: edits of the batch list not written back are
    // written back or dropped as the user says; false to stay.
    bool settleBatchListEdits();
    enum class ShutdownSave { Saved, DataFileUnchanged, TaskFileNotSaved };
    // Shutdown steps 2 to 5; each failure is shown and stops the steps there.
    ShutdownSave saveAtShutdown();
    // Merges a data file written elsewhere since this run read it, and tells
    // the user what came in. Throws FileError.
    void takeInChangesOnDisk();
    // After a failed shutdown save: asks whether to end anyway (default: stay).
    bool endAfterFailedSave(ShutdownSave failure);
    // Disables this window while the entry editor is open; the editor's
    // reports (connected at its first opening) end the wait.
    void waitForEditor();
    // The editor stored an entry: the counter and the detail panel show it.
    void editorStoredEntry();
    void editorClosed();

    WindowContext& windows_;
    TaskSettings task_;
    QByteArray searchBuffer_;
    QPointer<QWidget> holder_;
    HeldBy heldBy_ = HeldBy::ImportWindow;
    QTimer focusTimer_;
    QTimer passwordFlashTimer_; // object name "Timer2"
    ClipboardCopy clipboardCopy_;
    QHash<QString, QAction*> actions_;
    TitleList* titleList_ = nullptr;       // object name "Reg1"
    DetailPanel* detailPanel_ = nullptr;   // object name "Panel1"
    QWidget* coverPanel_ = nullptr;        // object name "Panel6"
    ShadowLabel* entryCounter_ = nullptr;  // object name "Label1"
    ShadowLabel* detailHeading_ = nullptr; // object name "Label2"
    // Made at its first opening; a window of its own, owned by this one.
    THealthReport* healthReport_ = nullptr;
};
