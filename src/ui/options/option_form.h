#pragma once

#include "store/options.h"

#include <QWidget>

struct Windows;

// The options window. It owns the Options in force: every other window asks it
// for them at the moment of use.
class TOption : public QWidget {
    Q_OBJECT
public:
    explicit TOption(Windows& windows);

    // Creation handler: loads the option file.
    void FormCreate();

    const Options& options() const { return options_; }
    void setOptions(const Options& options) { options_ = options; }

private:
    Windows& windows_;
    Options options_;
};
