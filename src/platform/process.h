#pragma once

namespace platform {

// Control over the running program.
class Process {
public:
    virtual ~Process() = default;
    // Stops the event loop at once: no window is closed, so no shutdown
    // sequence runs and nothing is saved.
    virtual void endProgram() = 0;
    // Handles pending events (used by loops that must keep the windows usable).
    virtual void processEvents() = 0;
};

} // namespace platform
