#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
struct WindowContext;

// The start-up password change window, opened from the options window. A
// change is in force at once and reaches the data file with the shutdown save.
class Tchkidoupass : public QWidget {
    Q_OBJECT
public:
    explicit Tchkidoupass(WindowContext& windows);

    // Changes the start-up password after checking the previous one and the
    // confirmation (OK, "Button1").
    void changePassword();
    // Closes the window (Cancel, "Button2").
    void cancel();

    // The previous password ("Edit3"), the new one ("Edit1") and its
    // confirmation ("Edit2").
    QLineEdit* previousEdit() const { return previousEdit_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QLineEdit* confirmationEdit() const { return confirmationEdit_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

protected:
    // Every closing empties the three fields.
    void closeEvent(QCloseEvent* event) override;

private:
    // Key preview, seeing every key of the window before its controls: Enter
    // in the confirmation confirms, Enter elsewhere moves on, Esc cancels.
    bool handleKey(QKeyEvent* event);
    void clearFields();

    WindowContext& windows_;
    QLineEdit* previousEdit_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QLineEdit* confirmationEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
