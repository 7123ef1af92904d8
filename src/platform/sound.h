#pragma once

#include <QString>

namespace platform {

// Short sounds played without waiting.
class Sound {
public:
    virtual ~Sound() = default;
    // Returns at once; a missing or unplayable file or no audio device is silent.
    virtual void playAsync(const QString& wavePath) = 0;
};

} // namespace platform
