#pragma once

#include <QString>

namespace platform {

// Opens an address with the desktop's handler (a web page in the browser).
class Shell {
public:
    virtual ~Shell() = default;
    // The whole text is the address; one without a scheme, such as
    // "www.example.com", opens as a web address. Failures are not reported.
    virtual void openAddress(const QString& address) = 0;
};

} // namespace platform
