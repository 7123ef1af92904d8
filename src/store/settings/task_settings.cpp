/*
 * Persists the main window's position, first-run flag, stay-on-top switch and window style in the
 * task file, through a five-entry binding table that the generic binder walks.
 */
#include "store/settings/task_settings.h"

#include "store/files/whole_file.h"

#include <array>

namespace {
const std::array<SettingBinding<TaskSettings>, 5> bindings{{
    {"MainForm", "Left", SettingKind::Integer, &TaskSettings::left},
    {"MainForm", "Top", SettingKind::Integer, &TaskSettings::top},
    {"Kidou1", "Caption", SettingKind::Text, &TaskSettings::startupFlag},
    {"mnuWindows", "Checked", SettingKind::Switch, &TaskSettings::alwaysOnTop},
    {"MainForm", "FormStyle", SettingKind::WindowStyle, &TaskSettings::formStyle},
}};
} // namespace

std::span<const SettingBinding<TaskSettings>> taskSettingBindings()
{
    return bindings;
}

void loadTaskSettings(const QString& path, TaskSettings& settings)
{
    loadTaskSettingsFrom(settingsFileText(path), settings);
}

void saveTaskSettings(const QString& path, const TaskSettings& settings)
{
    // The current bytes are read first so that content no binding names survives; the merged text
    // then goes to the whole-file writer.
    saveWholeFile(path, taskSettingsSavedOver(settingsFileText(path), settings));
}

void loadTaskSettingsFrom(const QByteArray& text, TaskSettings& settings)
{
    loadSettingsFrom(text, taskSettingBindings(), settings);
}

QByteArray taskSettingsSavedOver(const QByteArray& text, const TaskSettings& settings)
{
    return settingsSavedOver(text, taskSettingBindings(), settings);
}
