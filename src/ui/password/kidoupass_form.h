#pragma once

#include <QWidget>

struct Windows;

// The login window: asks for the start-up password before the list is uncovered.
class Tkidoupass : public QWidget {
    Q_OBJECT
public:
    explicit Tkidoupass(Windows& windows);

    // Creation handler: with no start-up password uncovers the list at once;
    // otherwise disables the main window and shows itself over it.
    void FormCreate();

private:
    Windows& windows_;
};
