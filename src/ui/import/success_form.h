#pragma once

#include <QWidget>

struct Windows;

// The predecessor import: takes over the entries of the predecessor's data.dat.
class Tsuccess : public QWidget {
    Q_OBJECT
public:
    explicit Tsuccess(Windows& windows);

private:
    Windows& windows_;
};
