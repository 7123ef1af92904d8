#pragma once

#include <QWidget>

struct Windows;

// The entry editor: adds a new entry or changes the selected one.
class TEditing : public QWidget {
    Q_OBJECT
public:
    explicit TEditing(Windows& windows);

private:
    Windows& windows_;
};
