#pragma once

#include <memory>

class QPrinter;

namespace platform {

// The printer-choice dialog.
class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    // Lets the user choose a printer and its settings: the printer to print
    // on, or null when the dialog was cancelled.
    virtual std::unique_ptr<QPrinter> choosePrinter() = 0;
};

} // namespace platform
