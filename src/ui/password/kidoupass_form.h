#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
struct Windows;

// The login window: asks for the start-up password before the list is uncovered.
class Tkidoupass : public QWidget {
    Q_OBJECT
public:
    explicit Tkidoupass(Windows& windows);

    // Creation handler: with no start-up password uncovers the list at once;
    // otherwise disables the main window and shows itself over it.
    void FormCreate();

    // Lets the user in when the typed password is the start-up password.
    void ToolButton1Click();
    // Ends the program; nothing is written.
    void ToolButton2Click();

Q_SIGNALS:
    // The right password was typed: the list is uncovered.
    void loggedIn();

protected:
    // Esc anywhere in the window ends the program; Enter released in the field
    // checks it; any character typed hides "LOGIN INCORRECT".
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Windows& windows_;
    QLineEdit* edit2_ = nullptr;
    QLabel* label2_ = nullptr;
};
