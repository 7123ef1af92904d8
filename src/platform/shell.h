#pragma once

#include <QUrl>

namespace platform {

// Opens an address with the desktop's handler (a web page in the browser).
class Shell {
public:
    virtual ~Shell() = default;
    // Opens `address`, which the caller has checked. Failures are not reported.
    virtual void openAddress(const QUrl& address) = 0;
};

} // namespace platform
