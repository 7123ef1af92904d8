#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct Windows;

// The first-run window: sets the start-up password on the very first start,
// and can hand over to the predecessor import.
class Tsetpass : public QWidget {
    Q_OBJECT
public:
    explicit Tsetpass(Windows& windows);

    // Creation handler: on a first run (start-up flag "0") disables the main
    // window, shows itself over it and sets the flag to "1".
    void FormCreate();

    // Sets the start-up password when both fields agree.
    void Button1Click();
    // Ends the program; nothing is written.
    void Button2Click();
    // Help topic 10.
    void Button3Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Windows& windows_;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QPushButton* button1_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
};
