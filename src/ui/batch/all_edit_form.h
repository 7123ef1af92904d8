#pragma once

#include <QWidget>

struct Windows;

// The batch list: every entry as a row of a grid, edited in bulk and written back.
class TAllEdit : public QWidget {
    Q_OBJECT
public:
    explicit TAllEdit(Windows& windows);

private:
    Windows& windows_;
};
