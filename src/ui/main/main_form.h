#pragma once

#include "store/entry_store.h"
#include "store/task_settings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QTimer>

class DetailPanel;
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

    // Creation handler: working folder, task file, always-on-top, data file,
    // entry counter, search buffer.
    void FormCreate();

    // The entry store (the title list Reg1 and the entry-line list PW1).
    EntryStore& store() { return store_; }
    QListView* Reg1() const;
    // The selected index of the title list, or -1.
    int selectedIndex() const;
    // Selects index `index` of the title list (-1: nothing); the detail panel
    // is not redrawn (Reg1Click does that).
    void selectIndex(int index);
    // The detail panel.
    DetailPanel* Panel1() const { return panel1_; }
    // The cover panel over the list and the detail panel.
    QWidget* Panel6() const { return panel6_; }
    // The focus timer started by the start-up password windows.
    QTimer& Timer1() { return timer1_; }
    // The flash timer of the F1 password display.
    QTimer& Timer2() { return timer2_; }

    // The start-up password (kidoupass1), the start-up flag (Kidou1) and the
    // text buffer (Temp1).
    QByteArray& startupPassword() { return kidoupass1_; }
    QByteArray& startupFlag() { return task_.startupFlag; }
    QList<QByteArray>& textBuffer() { return temp1_; }

    // A menu command by its name ("new1", "exit1", ...); null for an unknown name.
    QAction* action(const QString& name) const;

    void SetCounter();
    // Centres `form` on the screen, shows it and brings it to the front.
    void CenterShow(QWidget* form);
    // Places `form` at the centre of this window, frames included (the
    // start-up password windows).
    void placeOver(QWidget* form) const;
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
    // Fills the entry editor with the input defaults (Title and URL empty).
    void defout();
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
    // Copies a detail panel box to the clipboard, with the copy sound.
    void CP(QLineEdit* edit);
    void FormKeyUp();
    void Timer2Timer();
    // Selects and shows the first title in [from, to] (stepping towards `to`)
    // that contains the search buffer; tells when there is none.
    void findTitle(int from, int to);
    void applyAlwaysOnTop();
    // Reads the data file into the store, the text buffer and the start-up
    // password. Returns false (after showing the error) when it fails.
    bool loadDataFile();
    enum class ShutdownSave { Saved, DataFileUnchanged, TaskFileNotSaved };
    // Shutdown steps 2 to 5; each failure is shown and stops the steps there.
    ShutdownSave saveAtShutdown();
    // After a failed shutdown save: asks whether to end anyway (default: stay).
    bool endAfterFailedSave(ShutdownSave failure);
    // Puts a single space on the clipboard, over a copied password.
    void clearClipboard();

    Windows& windows_;
    EntryStore store_;
    TaskSettings task_;
    QByteArray kidoupass1_;
    QList<QByteArray> temp1_;
    QByteArray searchBuffer_;
    // Whether the data file on disk is what this run read (so writing over it
    // loses nothing).
    bool dataFileIsOurs_ = false;
    QTimer timer1_;
    QTimer timer2_;
    QHash<QString, QAction*> actions_;
    TitleList* reg1_ = nullptr;
    DetailPanel* panel1_ = nullptr;
    QWidget* panel6_ = nullptr;
    ShadowLabel* counter_ = nullptr;
    ShadowLabel* heading_ = nullptr;
};
