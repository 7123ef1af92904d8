#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct WindowContext;

// The first-run window: sets the start-up password on the very first start,
// and can hand over to the predecessor import.
class Tsetpass : public QWidget {
    Q_OBJECT
public:
    explicit Tsetpass(WindowContext& windows);

    // Creation handler: on a first run (start-up flag "0") disables the main
    // window, shows itself over it and sets the flag to "1".
    void FormCreate();

    // Sets the start-up password when both fields agree (OK, "Button1").
    void setPassword();
    // Ends the program; nothing is written (Cancel, "Button2").
    void endProgram();
    // Help topic 10 (Help, "Button3").
    void showHelp();

    // The password field ("Edit1") and its confirmation ("Edit2").
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QLineEdit* confirmationEdit() const { return confirmationEdit_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    // Hands over to the predecessor import after OK ("CheckBox1").
    QCheckBox* predecessorBox() const { return predecessorBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowContext& windows_;
    QLineEdit* passwordEdit_ = nullptr;
    QLineEdit* confirmationEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QCheckBox* predecessorBox_ = nullptr;
};
