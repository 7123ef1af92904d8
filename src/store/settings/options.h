#pragma once

#include "store/files/file_error.h"
#include "store/settings/settings_binder.h"

#include <QByteArray>
#include <QString>

// What a double click (or Enter) in the main window's title list does. The
// values are the ones the option file stores.
enum class DoubleClickAction {
    ChangeEntry = 0,
    DeleteEntry = 1,
    JumpToSite = 2,
    Nothing = 3,
};

// The Options: what the user sets in the options window, stored in the option
// file "data/option.tvl". The member initialisers are the form defaults, in
// force when no option file exists.
struct Options {
    bool beepOnPasswordCopy = true;   // CheckBox1
    bool showPasswordInMain = false;  // CheckBox2
    bool showPasswordInEditor = true; // CheckBox3
    bool confirmActions = true;       // CheckBox4
    bool flashPasswordOnF1 = false;   // CheckBox5
    bool copyPasswordOnShow = true;   // CheckBox6
    bool batchShowGenre = true;       // element5
    bool batchShowPassword = true;    // element2
    bool batchShowMail = true;        // element4
    bool batchShowURL = true;         // element3
    bool showGenerateButton = true;   // CheckBox11
    bool autoGenerateOnNew = false;   // CheckBox12
    // RadioGroup1
    DoubleClickAction doubleClickAction = DoubleClickAction::ChangeEntry;
    bool genLower = true;                // LCB
    bool genUpper = true;                // UCB
    bool genDigits = true;               // NumB
    bool genSymbols = false;             // MarkB
    QByteArray genSymbolSet = "!#$%\\@"; // Edit2, single-byte characters only
    int genLength = 8;                   // UpDown1, 4 to 40
    bool batchShowRegDay = true;         // element6
    bool batchShowRefDay = true;         // element7
    bool batchShowLogin = true;          // element1
    int flashMillis = 500;               // UpDown2, 0 to 10000; never stored
    // Seconds after a copy by the program at which the clipboard is emptied
    // if it still holds that copy; 0 never empties it.
    int clipboardClearSeconds = 0;
    // The password health report lists a password as old when the later of
    // its entry's dates lies more than this many days before today.
    int healthMaxAgeDays = 365;
    // Whether the entry editor shows the strength meter beside the password.
    bool showStrengthMeter = true;
    // Minutes without keyboard or mouse input in the program after which it
    // locks; 0 never locks. Both ways of locking need a start-up password.
    int lockIdleMinutes = 0;
    // Locks when the desktop's screen locks.
    bool lockOnScreenLock = false;
    // Whether saves encrypt the data file under the start-up password.
    bool encryptDataFile = false;

    static constexpr int minGenLength = 4;
    static constexpr int maxGenLength = 40;
    static constexpr int minFlashMillis = 0;
    static constexpr int maxFlashMillis = 10000;
    static constexpr int flashMillisStep = 500;
    static constexpr int maxClipboardClearSeconds = 3600;
    static constexpr int minHealthMaxAgeDays = 1;
    static constexpr int maxHealthMaxAgeDays = 9999;
    static constexpr int maxLockIdleMinutes = 1440;

    // The batch list's switch of field k (1 = Login ... 7 = RefDay).
    bool batchShowField(int field) const;

    // What the options window's defaults button sets: the form defaults, but
    // a symbol set with "&"; the FlashMillis default too.
    static Options defaultsButtonValues();

    friend bool operator==(const Options&, const Options&) = default;
};

// The 28 persisted options in binding order (the order of the sections in a
// file written from nothing).
std::span<const SettingBinding<Options>> optionBindings();

// Load keeps flashMillis as it is: it is not part of the file. A missing file
// loads as empty; save writes atomically and throws FileError when it cannot.
void loadOptions(const QString& path, Options& options);
void saveOptions(const QString& path, const Options& options);

// The same on the option file's text, for the file functions above and for
// checks that need no file.
void loadOptionsFrom(const QByteArray& text, Options& options);
QByteArray optionsSavedOver(const QByteArray& text, const Options& options);
