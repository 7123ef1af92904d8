#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
struct Windows;

// The predecessor import: takes over the entries of the predecessor's data.dat
// into the entry store, added to the list or replacing it. While it is shown
// the main window is disabled; every way out enables it and uncovers the list.
class Tsuccess : public QWidget {
    Q_OBJECT
public:
    explicit Tsuccess(Windows& windows);

    // From the main menu: disables the main window, shows this window over it
    // with "add to the list" ticked and offered.
    void showFromMenu();
    // From the first-run window (the main window is already disabled): the
    // add box is hidden and left as it is.
    void showOnFirstRun();

    // Opens the file chooser; the chosen path goes into Edit1.
    void SpeedButton1Click();
    // Imports the file named in Edit1.
    void Button1Click();
    // Leaves without importing.
    void Button2Click();
    // Help topic 2.
    void Button3Click();

private:
    void leave();

    Windows& windows_;
    QLineEdit* edit1_ = nullptr;
    QButtonGroup* radioGroup1_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
};
