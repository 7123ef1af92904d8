#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
struct WindowContext;

// The predecessor import: takes over the entries of the predecessor's data.dat
// into the entry store, added to the list or replacing it. While it is shown
// the main window is disabled; every way out enables it and uncovers the list.
class Tsuccess : public QWidget {
    Q_OBJECT
public:
    explicit Tsuccess(WindowContext& windows);

    // From the main menu: disables the main window, shows this window over it
    // with "add to the list" ticked and offered.
    void showFromMenu();
    // From the first-run window (the main window is already disabled): the
    // add box is hidden and left as it is.
    void showOnFirstRun();

    // Opens the file chooser; the chosen path goes into the path field
    // ("SpeedButton1").
    void choosePath();
    // Imports the file named in the path field (OK, "Button1").
    void importFile();
    // Leaves without importing (Cancel, "Button2").
    void cancel();
    // Help topic 2 (Help, "Button3").
    void showHelp();

    // The path of data.dat, read-only ("Edit1").
    QLineEdit* pathEdit() const { return pathEdit_; }
    QToolButton* chooseButton() const { return chooseButton_; }
    // The predecessor's version, a PredecessorVersion by id, in the group box
    // "RadioGroup1".
    QButtonGroup* versionGroup() const { return versionGroup_; }
    // Add to the list rather than replace it ("CheckBox1").
    QCheckBox* addToListBox() const { return addToListBox_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* helpButton() const { return helpButton_; }

private:
    void leave();

    WindowContext& windows_;
    QLineEdit* pathEdit_ = nullptr;
    QToolButton* chooseButton_ = nullptr;
    QButtonGroup* versionGroup_ = nullptr;
    QCheckBox* addToListBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
};
