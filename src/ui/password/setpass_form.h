#pragma once

#include <QWidget>

struct Windows;

// The first-run window: sets the start-up password on the very first start.
class Tsetpass : public QWidget {
    Q_OBJECT
public:
    explicit Tsetpass(Windows& windows);

    // Creation handler: on a first run (start-up flag "0") disables the main
    // window, shows itself over it and sets the flag to "1".
    void FormCreate();

private:
    Windows& windows_;
};
