#pragma once

#include "store/files/file_error.h"
#include "store/settings/settings_binder.h"

#include <QByteArray>
#include <QString>

// What the main window keeps in the task file "data/task.tvl". The member
// initialisers are the window's form defaults.
struct TaskSettings {
    int left = 264;
    int top = 121;
    QByteArray startupFlag = "0"; // "0" until the first-run window was shown
    bool alwaysOnTop = false;
    int formStyle = 0; // 0 normal window, 3 stays on top

    static constexpr int normalStyle = 0;
    static constexpr int stayOnTopStyle = 3;
};

std::span<const SettingBinding<TaskSettings>> taskSettingBindings();

// A missing file loads as empty; save writes atomically and throws FileError
// when it cannot.
void loadTaskSettings(const QString& path, TaskSettings& settings);
void saveTaskSettings(const QString& path, const TaskSettings& settings);

// The same on the task file's text, for the file functions above and for
// checks that need no file.
void loadTaskSettingsFrom(const QByteArray& text, TaskSettings& settings);
QByteArray taskSettingsSavedOver(const QByteArray& text, const TaskSettings& settings);
