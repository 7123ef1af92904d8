#pragma once

#include "platform/dialogs.h"
#include "store/files/file_error.h"

// The general error handler: runs `action`; when a file helper inside it fails,
// shows the failure in an error box and returns false, so the action stops
// there and the program goes on.
template <typename Action> bool guarded(platform::Dialogs& dialogs, Action&& action)
{
    try {
        action();
        return true;
    } catch (const FileError& failure) {
        dialogs.error(failure.message());
        return false;
    }
}
