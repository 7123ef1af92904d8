#pragma once

#include "clipboard.h"
#include "clock.h"
#include "dialogs.h"
#include "help_viewer.h"
#include "print_dialog.h"
#include "process.h"
#include "screen_lock.h"
#include "shell.h"
#include "sound.h"
#include "window_gate.h"

#include <memory>

namespace platform {

// The services every window reaches through its context.
struct Platform {
    Dialogs& dialogs;
    Clipboard& clipboard;
    Shell& shell;
    Sound& sound;
    HelpViewer& help;
    Clock& clock;
    Process& process;
    PrintDialog& printDialog;
    ScreenLockWatcher& screenLock;
    WindowGate& windowGate;
};

// The real services, on Qt.
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    Platform& services() { return *services_; }

private:
    // Before the services that ask it.
    std::unique_ptr<WindowGate> windowGate_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Sound> sound_;
    std::unique_ptr<HelpViewer> help_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Process> process_;
    std::unique_ptr<PrintDialog> printDialog_;
    std::unique_ptr<ScreenLockWatcher> screenLock_;
    std::unique_ptr<Platform> services_;
};

// Loads Qt's Japanese translations for the standard buttons (はい / いいえ /
// キャンセル), whatever the system locale is. Returns false when they are missing.
bool installJapaneseTranslations();

// The program's title, the caption of every message box.
inline constexpr char16_t programTitle[] = u"Tovalune EX";

} // namespace platform
