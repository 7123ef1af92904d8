#pragma once

#include <QWidget>

struct Windows;

// The About box; it also opens addresses in the browser for the main window.
class TAbout : public QWidget {
    Q_OBJECT
public:
    explicit TAbout(Windows& windows);

    // Asks `question` (Yes/No) and opens `address` on Yes.
    void JumpURL(const QString& question, const QString& address);
    // Opens `address` at once.
    void AutoJumpURL(const QString& address);

    // "OK": hides the box.
    void Button1Click();

protected:
    // Enter presses "OK" wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Windows& windows_;
};
