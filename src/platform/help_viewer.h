#pragma once

#include <QString>

namespace platform {

// Shows the program's help file. Returns at once.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void showTopic(const QString& helpFile, int topic) = 0;
    virtual void showContents(const QString& helpFile) = 0;
};

} // namespace platform
