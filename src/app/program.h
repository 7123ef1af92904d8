#pragma once

#include "ui/window_context.h"

#include <QString>

// The running program: the ten windows, created once in their fixed order, each
// running its creation handler before the next exists, and destroyed together.
class Program {
public:
    // Creates every window for the working folder `folder`.
    Program(platform::Platform& services, const QString& folder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Windows& windows() { return windows_; }

private:
    Windows windows_;
};
