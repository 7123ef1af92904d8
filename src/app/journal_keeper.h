#pragma once

#include "platform/platform.h"
#include "store/recovery_journal.h"

#include <QObject>

#include <memory>

class Vault;

// The recovery journal of one run: at start-up, offers the changes of a run
// that ended without saving; while the program runs, writes the journal within
// a second of every change of the data text; at a clean end, removes it.
class JournalKeeper : public QObject {
    Q_OBJECT
public:
    JournalKeeper(Vault& vault, platform::Platform& services);
    // A change not yet written is written before the program ends.
    ~JournalKeeper() override;

    // After the login (right at start-up when there is none). A journal equal
    // to the data text is removed; one that differs is offered: Yes puts its
    // text in the vault, No keeps it as a dated backup. On a first run, when
    // the data file was not read, a journal found is kept as a dated backup.
    // From here on every change of the data text is journalled.
    void start(bool firstRun);

    // The run's changes are in the data file, or the user dropped them: the
    // journal goes. A later change writes it anew.
    void settle();

    // Waits until the changes counted down so far are on the disk (or their
    // failure is shown).
    void waitUntilWritten();

private:
    void offer();
    // Moves the journal aside; tells where, after `messageBefore` when given.
    void keepAsBackup(const QString& messageBefore, bool startsFromDataFile);
    void changed();
    void writeNow();
    void writeFailed(const QString& message);

    Vault& vault_;
    platform::Dialogs& dialogs_;
    platform::Clock& clock_;
    std::unique_ptr<platform::Countdown> countdown_;
    JournalWriter writer_;
    enum class State { NotStarted, Keeping, Off };
    State state_ = State::NotStarted;
    bool countingDown_ = false;
};
