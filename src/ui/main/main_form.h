#pragma once

#include "store/entry_store.h"
#include "store/task_settings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QTimer>

class QAction;
class QListView;
class ShadowLabel;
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
    QListView* Reg1() const { return reg1_; }
    // The cover panel over the list and the detail panel.
    QWidget* Panel6() const { return panel6_; }
    // The focus timer started by the start-up password windows.
    QTimer& Timer1() { return timer1_; }

    // The start-up password (kidoupass1), the start-up flag (Kidou1) and the
    // text buffer (Temp1).
    QByteArray& startupPassword() { return kidoupass1_; }
    QByteArray& startupFlag() { return task_.startupFlag; }
    QList<QByteArray>& textBuffer() { return temp1_; }

    // A menu command by its name ("new1", "exit1", ...); null for an unknown name.
    QAction* action(const QString& name) const;

    void SetCounter();
    // Centres `form` on the screen and shows it.
    void CenterShow(QWidget* form);
    // Places `form` at the centre of this window (the start-up windows).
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
    // Fills the entry editor with the input defaults (Title and URL empty).
    void defout();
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
    // Predecessor import, options, help and About box.
    void success1Click();
    void option1Click();
    void About1Click();
    void Help2Click();
    void N7Click();

    // The entry counter's text ("・登録件数 >> n 件").
    QString counterText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void connectMenus();
    void buildClientArea();
    void applyAlwaysOnTop();
    // Reads the data file into the store, the text buffer and the start-up
    // password. Returns false (after showing the error) when it fails.
    bool loadDataFile();
    // Shutdown steps 2 to 5; false when the data file could not be written.
    bool saveAtShutdown();
    void keepUnreadDataFile();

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
    QHash<QString, QAction*> actions_;
    QListView* reg1_ = nullptr;
    QWidget* panel6_ = nullptr;
    ShadowLabel* counter_ = nullptr;
};
