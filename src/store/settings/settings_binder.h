#pragma once

#include "store/settings/ini_document.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <climits>
#include <span>
#include <variant>

// Persistence of a record's members to an INI-style settings file, driven by a
// table of bindings {section, key, kind, member}. The record's member
// initialisers are the form defaults: a load changes only the members whose key
// the file holds.
enum class SettingKind {
    Switch,      // "1" on, "0" off
    Integer,     // decimal, "-" when negative
    WindowStyle, // the style's ordinal in decimal
    Text,        // the bytes as they stand, up to the end of the line
};

// A member stored as an integer but held as another type (an enum): its value
// as the integer, and the setting of it from one already clamped to the range.
template <typename Record> struct IntegerAccess {
    int (*get)(const Record&);
    void (*set)(Record&, int);
};

template <typename Record> struct SettingBinding {
    const char* section;
    const char* key;
    SettingKind kind;
    std::variant<bool Record::*, int Record::*, QByteArray Record::*, IntegerAccess<Record>> member;
    // Range of an integer; a stored value outside it is taken as the nearest bound.
    int minimum = INT_MIN;
    int maximum = INT_MAX;
};

namespace settings_text {
// "0x"/"0X" followed by at least one digit is hexadecimal, anything else an
// optionally signed decimal; a text that does not convert gives 0.
int toInteger(QByteArrayView text);
QByteArray fromInteger(int value);
} // namespace settings_text

// Sets every bound member whose key the settings file's text `bytes` holds.
template <typename Record>
void loadSettingsFrom(const QByteArray& bytes, std::span<const SettingBinding<Record>> bindings,
                      Record& record)
{
    const IniDocument document = IniDocument::parse(bytes);
    for (const auto& binding : bindings) {
        const auto stored = document.value(binding.section, binding.key);
        if (!stored)
            continue;
        if (auto text = std::get_if<QByteArray Record::*>(&binding.member)) {
            record.*(*text) = stored->toByteArray();
            continue;
        }
        const int number = settings_text::toInteger(*stored);
        if (auto flag = std::get_if<bool Record::*>(&binding.member))
            record.*(*flag) = number != 0;
        else if (auto integer = std::get_if<int Record::*>(&binding.member))
            record.*(*integer) = std::clamp(number, binding.minimum, binding.maximum);
        else if (auto access = std::get_if<IntegerAccess<Record>>(&binding.member))
            access->set(record, std::clamp(number, binding.minimum, binding.maximum));
    }
}

// The settings file's text `existing` with every binding's key set to the
// member's value. Content no binding names survives in place.
template <typename Record>
QByteArray settingsSavedOver(const QByteArray& existing,
                             std::span<const SettingBinding<Record>> bindings, const Record& record)
{
    IniDocument document = IniDocument::parse(existing);
    for (const auto& binding : bindings) {
        QByteArray number; // only a number's text is made anew
        QByteArrayView value;
        if (auto text = std::get_if<QByteArray Record::*>(&binding.member))
            value = record.*(*text);
        else if (auto flag = std::get_if<bool Record::*>(&binding.member))
            value = record.*(*flag) ? "1" : "0";
        else if (auto integer = std::get_if<int Record::*>(&binding.member))
            value = number = settings_text::fromInteger(record.*(*integer));
        else if (auto access = std::get_if<IntegerAccess<Record>>(&binding.member))
            value = number = settings_text::fromInteger(access->get(record));
        document.setValue(binding.section, binding.key, value);
    }
    return document.serialize();
}

// The settings file's bytes as they are now; a missing or unreadable file
// reads as empty. A load takes its values from them, and a save keeps in them
// what no binding names before it writes the whole file anew.
QByteArray settingsFileText(const QString& path);
