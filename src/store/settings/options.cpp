/*
 * Ties each Options field to a section and key of the settings file through one table of bindings.
 * The generic loadSettingsFrom and settingsSavedOver walk this table; the load and save functions
 * here only pass it along with the file text. Switch and Text bindings name a member. Integer
 * bindings also carry two limits, and the double-click action, an enum, goes through accessor
 * lambdas instead of a member. Saving reads the file's current text first and hands it to
 * settingsSavedOver along with the options.
 */
#include "store/settings/options.h"

#include "store/files/whole_file.h"

#include <array>

namespace {
using O = Options;
// The 28 must equal the number of entries. Too many fails to compile, and too few would leave
// trailing bindings value-initialized, so adding a binding means raising it.
const std::array<SettingBinding<Options>, 28> bindings{{
    {"CheckBox1", "Checked", SettingKind::Switch, &O::beepOnPasswordCopy},
    {"CheckBox2", "Checked", SettingKind::Switch, &O::showPasswordInMain},
    {"CheckBox3", "Checked", SettingKind::Switch, &O::showPasswordInEditor},
    {"CheckBox4", "Checked", SettingKind::Switch, &O::confirmActions},
    {"CheckBox5", "Checked", SettingKind::Switch, &O::flashPasswordOnF1},
    {"CheckBox6", "Checked", SettingKind::Switch, &O::copyPasswordOnShow},
    {"element5", "Checked", SettingKind::Switch, &O::batchShowGenre},
    {"element2", "Checked", SettingKind::Switch, &O::batchShowPassword},
    {"element4", "Checked", SettingKind::Switch, &O::batchShowMail},
    {"element3", "Checked", SettingKind::Switch, &O::batchShowURL},
    {"CheckBox11", "Checked", SettingKind::Switch, &O::showGenerateButton},
    {"CheckBox12", "Checked", SettingKind::Switch, &O::autoGenerateOnNew},
    {"RadioGroup1", "ItemIndex", SettingKind::Integer,
     IntegerAccess<Options>{
         [](const Options& options) { return static_cast<int>(options.doubleClickAction); },
         [](Options& options, int value) {
             // The enum is stored as its integer. The two limits that follow are ChangeEntry and
             // Nothing cast to int.
             options.doubleClickAction = static_cast<DoubleClickAction>(value);
         }},
     static_cast<int>(DoubleClickAction::ChangeEntry),
     static_cast<int>(DoubleClickAction::Nothing)},
    {"LCB", "Down", SettingKind::Switch, &O::genLower},
    {"UCB", "Down", SettingKind::Switch, &O::genUpper},
    {"NumB", "Down", SettingKind::Switch, &O::genDigits},
    {"MarkB", "Down", SettingKind::Switch, &O::genSymbols},
    {"Edit2", "Text", SettingKind::Text, &O::genSymbolSet},
    {"UpDown1", "Position", SettingKind::Integer, &O::genLength, Options::minGenLength,
     Options::maxGenLength},
    {"element6", "Checked", SettingKind::Switch, &O::batchShowRegDay},
    {"element7", "Checked", SettingKind::Switch, &O::batchShowRefDay},
    {"element1", "Checked", SettingKind::Switch, &O::batchShowLogin},
    {"ClipboardClear", "Seconds", SettingKind::Integer, &O::clipboardClearSeconds, 0,
     Options::maxClipboardClearSeconds},
    {"PasswordHealth", "MaxAgeDays", SettingKind::Integer, &O::healthMaxAgeDays,
     Options::minHealthMaxAgeDays, Options::maxHealthMaxAgeDays},
    {"PasswordHealth", "ShowMeter", SettingKind::Switch, &O::showStrengthMeter},
    {"Lock", "IdleMinutes", SettingKind::Integer, &O::lockIdleMinutes, 0,
     Options::maxLockIdleMinutes},
    {"Lock", "OnScreenLock", SettingKind::Switch, &O::lockOnScreenLock},
    {"Encryption", "Enabled", SettingKind::Switch, &O::encryptDataFile},
}};
} // namespace

bool Options::batchShowField(int field) const
{
    // The numbers match the table's element keys: element1 is Login, element2 Password, element3
    // URL, element4 Mail, element5 Genre, element6 RegDay and element7 RefDay. Any other number
    // counts as shown.
    switch (field) {
    case 1:
        return batchShowLogin;
    case 2:
        return batchShowPassword;
    case 3:
        return batchShowURL;
    case 4:
        return batchShowMail;
    case 5:
        return batchShowGenre;
    case 6:
        return batchShowRegDay;
    case 7:
        return batchShowRefDay;
    default:
        return true;
    }
}

Options Options::defaultsButtonValues()
{
    Options options;
    // Only this field differs from a default Options. "\\@" is a backslash then "@", so the set
    // has seven characters.
    options.genSymbolSet = "!#$%&\\@";
    return options;
}

std::span<const SettingBinding<Options>> optionBindings()
{
    // The span views the namespace-scope table, which lives as long as the program.
    return bindings;
}

void loadOptions(const QString& path, Options& options)
{
    loadOptionsFrom(settingsFileText(path), options);
}

void saveOptions(const QString& path, const Options& options)
{
    // The save starts from what the file holds now, and the whole result is written back by
    // saveWholeFile.
    saveWholeFile(path, optionsSavedOver(settingsFileText(path), options));
}

void loadOptionsFrom(const QByteArray& text, Options& options)
{
    loadSettingsFrom(text, optionBindings(), options);
}

QByteArray optionsSavedOver(const QByteArray& text, const Options& options)
{
    return settingsSavedOver(text, optionBindings(), options);
}
