#pragma once

#include <QWidget>

struct Windows;

// The About box.
class TAbout : public QWidget {
    Q_OBJECT
public:
    // Made with the other windows, it needs nothing of their context.
    explicit TAbout(Windows&);

    // "OK": hides the box.
    void Button1Click();

protected:
    // Enter presses "OK" wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;
};
