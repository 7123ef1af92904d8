#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QSysInfo>

namespace platform {

// One program per working folder on this computer. A lock file in the data
// folder marks the folder as in use (the lock of a run that crashed is
// recognised and taken over), and a local socket named after the folder lets a
// second start ask the running program to come to the front. The lock file is
// named after the computer: a working folder that a sync service shares with
// another PC brings that PC's lock along, and the program there may run at the
// same time (what both change is merged when each ends).
class FolderClaim : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Taken,         // this run holds the folder until the claim goes
        HeldByAnother, // a running program holds it
        NotLockable,   // no lock can be made there (a read-only folder)
    };

    // Claims the working folder whose data folder is `dataFolder` for the
    // computer named `hostName`.
    explicit FolderClaim(const QString& dataFolder,
                         const QString& hostName = QSysInfo::machineHostName());
    ~FolderClaim() override;

    // Takes the folder, creating the data folder (private) when it is missing.
    // Once taken, every request of a later start arrives as showRequested();
    // a socket that cannot be opened is reported in the log.
    Outcome take();
    // Asks the program that holds the folder to come to the front.
    void askHolderToShow();

    // The socket name for a folder: a hash of its canonical path, as a file in
    // $XDG_RUNTIME_DIR where that folder exists.
    static QString serverNameFor(const QString& dataFolder);
    // The lock file's name for a computer: "tovalune.HOST.lock", with HOST
    // as hostTagFor gives it; "tovalune.lock" for a computer without a name.
    static QString lockFileNameFor(const QString& hostName);
    // A computer's name as the names of its own files in the data folder hold
    // it: any character but ASCII letters, digits, "-" and "." becomes "_".
    static QString hostTagFor(const QString& hostName);

Q_SIGNALS:
    // A second start in this folder asked for the main window.
    void showRequested();

private:
    const QString dataFolder_;
    QLockFile lock_;
    QLocalServer server_;
};

} // namespace platform
