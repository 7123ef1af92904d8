#pragma once

#include <QWidget>

struct Windows;

// The start-up password change window, opened from the options window.
class Tchkidoupass : public QWidget {
    Q_OBJECT
public:
    explicit Tchkidoupass(Windows& windows);

private:
    Windows& windows_;
};
