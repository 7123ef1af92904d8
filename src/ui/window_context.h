#pragma once

#include "platform/platform.h"

class Vault;
struct Options;

#include <QString>

class TMainForm;
class TAllEdit;
class TEditing;
class TAbout;
class TOption;
class Tsetpass;
class Tdefault;
class Tkidoupass;
class Tchkidoupass;
class Tsuccess;

// What every window reaches: the platform services, the working folder, the
// user's data and the ten windows. The windows are created in this order at start-up and live
// until the program ends; a pointer is null until its window exists.
// The data file of the working folder `workFolder` (as workFolderFrom gives it).
QString dataFilePathIn(const QString& workFolder);

struct WindowContext {
    WindowContext(platform::Platform& services, QString workFolder, Vault& vault, Options& options);

    platform::Platform& platform;
    // The current folder at start-up with native separators, always ending
    // with one separator.
    const QString workFolder;
    // The entries, the input defaults and the start-up password; windows show
    // and change them only through it.
    Vault& vault;
    // The options in force; the options window changes them.
    Options& options;

    TMainForm* mainForm = nullptr;
    TAllEdit* allEdit = nullptr;
    TEditing* editing = nullptr;
    TAbout* about = nullptr;
    TOption* option = nullptr;
    Tsetpass* setpass = nullptr;
    Tdefault* defaults = nullptr;
    Tkidoupass* kidoupass = nullptr;
    Tchkidoupass* chkidoupass = nullptr;
    Tsuccess* success = nullptr;

    // Whether this run told that CSV files hold the passwords in clear.
    bool clearTextCsvTold = false;
    // The same for PDF files of the batch list.
    bool clearTextPdfTold = false;

    // workFolder + relative, with native separators ("data/data.tvl").
    QString path(const QString& relative) const;

    QString dataFilePath() const { return dataFilePathIn(workFolder); }
    QString taskFilePath() const { return path(QStringLiteral("data/task.tvl")); }
    QString optionFilePath() const { return path(QStringLiteral("data/option.tvl")); }
    QString copySoundPath() const { return path(QStringLiteral("data/cp.wav")); }
    QString helpFilePath() const { return path(QStringLiteral("tvlx.hlp")); }
};

// The working folder for a folder path: native separators and exactly one
// separator at the end (a root such as "/" or "C:\" already has it).
QString workFolderFrom(const QString& folder);
