#pragma once

#include <QWidget>

struct Windows;

// The About box; it also opens addresses in the browser for the main window.
class TAbout : public QWidget {
    Q_OBJECT
public:
    explicit TAbout(Windows& windows);

private:
    Windows& windows_;
};
