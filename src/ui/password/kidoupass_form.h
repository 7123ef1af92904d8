#pragma once

#include <QWidget>

class QLabel;
class SecretBytes;
class QLineEdit;
class QToolButton;
struct WindowContext;

// The login window: asks for the start-up password before the list is uncovered.
class Tkidoupass : public QWidget {
    Q_OBJECT
public:
    explicit Tkidoupass(WindowContext& windows);

    // Creation handler: with no start-up password uncovers the list at once;
    // otherwise disables the main window and shows itself over it.
    void FormCreate();

    // Shows the window alone, over where the main window was, to unlock the
    // program; the right password hides it and reports `unlocked`.
    void showForUnlock();

    // Lets the user in when the typed password is the start-up password; over
    // an encrypted data file, when it opens the file ("ToolButton1").
    void checkPassword();
    // Ends the program; nothing is written ("ToolButton2").
    void endProgram();

    // The password field ("Edit2").
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    // "LOGIN INCORRECT" ("Label2").
    QLabel* incorrectLabel() const { return incorrectLabel_; }
    QToolButton* enterButton() const { return enterButton_; }
    QToolButton* endButton() const { return endButton_; }

Q_SIGNALS:
    // The right password was typed while locked: every window comes back.
    void unlocked();

protected:
    // Esc anywhere in the window ends the program; Enter released in the field
    // checks it; any character typed hides "LOGIN INCORRECT".
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Closed by the window manager while unlocking, it ends the program as the
    // end button does: hidden, it would leave no way back to the windows.
    void closeEvent(QCloseEvent* event) override;

private:
    // Opens the encrypted data file with `password`, under a wait cursor.
    bool unlock(SecretBytes password);

    WindowContext& windows_;
    QLineEdit* passwordEdit_ = nullptr;
    QLabel* incorrectLabel_ = nullptr;
    QToolButton* enterButton_ = nullptr;
    QToolButton* endButton_ = nullptr;
    bool unlocking_ = false;
};
