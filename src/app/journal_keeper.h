#pragma once

#include "platform/platform.h"
#include "store/files/recovery_journal.h"
#include "store/security/secret_bytes.h"

#include <QObject>
#include <QSysInfo>

#include <memory>

class Vault;

// The recovery journal of one run on this computer: at start-up, offers the
// changes of a run that ended without saving; while the program runs, writes
// the journal within a second of every change of the data text, with the data
// file it is based on; at a clean end, removes it. Work taken in from a journal
// or a conflict copy that no data file holds yet is kept as a dated backup
// before a reload or an end without saving drops it.
class JournalKeeper : public QObject {
    Q_OBJECT
public:
    // `hostName`: the computer's; its journal is named after it.
    JournalKeeper(Vault& vault, platform::Platform& services,
                  const QString& hostName = QSysInfo::machineHostName());
    // A change not yet written is written before the program ends.
    ~JournalKeeper() override;

    // This computer's journal.
    const QString& path() const { return writer_.path(); }

    // After the login (right at start-up when there is none; after the
    // first-run window on a first run). A journal equal to the data text is
    // removed; one that differs is offered: Yes restores it through the vault
    // (merged with a data file that changed since its base), No keeps it as a
    // dated backup. On a first run over a data file that was not read, a
    // journal found is kept as a dated backup. The journal of earlier
    // versions, shared by every computer, is offered the same way when this
    // computer has none of its own. From here on every change of the data
    // text is journalled.
    void start(bool firstRun);

    // The run's changes are in the data file, or the user dropped them: the
    // journal goes (recovered work the data file lacks is kept first). A later
    // change writes it anew.
    void settle();

    // Waits until the changes counted down so far are on the disk (or their
    // failure is shown).
    void waitUntilWritten();

private:
    // Offers the journal at `path`; `shared`: an earlier version's, which
    // holds no base and is taken as based on the data file as read.
    void offer(const QString& path, bool shared);
    // Asks for the password the journal at `path` was sealed under until it
    // opens `sealed` into `text`, and returns it. Throws FileError when the
    // user gives none.
    SecretBytes askJournalPassword(const QByteArray& sealed, const QString& path, QByteArray& text);
    // What the run does after a journal was moved aside, for the message to say.
    enum class Then { Nothing, StartFromDataFile };
    // Moves the journal at `path` aside; tells where, after `messageBefore`
    // when given.
    void keepAsBackup(const QString& path, const QString& messageBefore, Then then);
    // Writes the data as they are to a dated backup of the journal and
    // returns its path. Throws FileError.
    QString keepDataAsBackup();
    void changed();
    void writeNow();
    void writeFailed(const QString& message);

    Vault& vault_;
    platform::Dialogs& dialogs_;
    platform::Clock& clock_;
    std::unique_ptr<platform::Countdown> countdown_;
    JournalWriter writer_;
    // An earlier version's journal restored in this run: it goes when ours does.
    QString restoredSharedJournal_;
    enum class State { NotStarted, Keeping, Off };
    State state_ = State::NotStarted;
    bool countingDown_ = false;
};
