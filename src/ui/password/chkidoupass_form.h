#pragma once

#include <QWidget>

class QLineEdit;
struct Windows;

// The start-up password change window, opened from the options window. A
// change is in force at once and reaches the data file with the shutdown save.
class Tchkidoupass : public QWidget {
    Q_OBJECT
public:
    explicit Tchkidoupass(Windows& windows);

    // Changes the start-up password after checking the previous one and the
    // confirmation.
    void Button1Click();
    // Closes the window.
    void Button2Click();

protected:
    // Every closing empties the three fields.
    void closeEvent(QCloseEvent* event) override;
    // Key preview: sees every key of the window before its controls.

private:
    // Enter in Edit2 confirms, Enter elsewhere moves on, Esc cancels.
    bool FormKeyDown(QKeyEvent* event);
    void clearFields();

    Windows& windows_;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QLineEdit* edit3_ = nullptr;
};
