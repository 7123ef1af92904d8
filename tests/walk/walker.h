#pragma once

// The walker: one walk's program, the reference model it is checked against,
// and its steps. Its parts live in walker.cpp (starting, ending, the checks)
// and walk_*_steps.cpp (the steps, by what they touch).

#include "walk.h"

#include "fixtures.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <random>
#include <vector>

class QWidget;
class TAllEdit;
class TMainForm;
namespace platform {
class FakeDialogs;
enum class Answer;
} // namespace platform

namespace walk {

class Walker {
public:
    Walker() = default;
    ~Walker();

    std::optional<Failure> run(const std::vector<Step>& steps);

private:
    // The model: the data file, what the running program read, the list it
    // should show, and a journal a crash left.
    struct Journal {
        List base;
        List mine;
        QByteArray basePassword;
        QByteArray minePassword;
        QByteArray baseDefaults;
        QByteArray mineDefaults;
    };
    List disk_;
    List read_;
    List mine_;
    QByteArray diskPassword_;
    QByteArray readPassword_;
    QByteArray minePassword_;
    // The input defaults line on each side, as the passwords.
    QByteArray diskDefaults_;
    QByteArray readDefaults_;
    QByteArray mineDefaults_;
    QByteArray diskText() const { return dataText(diskDefaults_, diskPassword_, disk_); }
    QByteArray readText() const { return dataText(readDefaults_, readPassword_, read_); }
    QByteArray mineText() const { return dataText(mineDefaults_, minePassword_, mine_); }
    // The options the walk changes: as the option file holds them (written
    // at every 決定, none before the first) and as the running program uses
    // them. Whether the data file on disk is encrypted, and whether it was
    // when the program last read it.
    struct WalkOptions {
        bool encryption = false;
        int clearSeconds = 0;
    };
    std::optional<WalkOptions> optionFile_;
    WalkOptions options_;
    bool diskEncrypted_ = false;
    bool readEncrypted_ = false;
    // Whether the data file as the program last saw it (read, merged or
    // written) was encrypted.
    bool knownEncrypted_ = false;
    QSet<QString> backupsBeforeEncryption_;
    // A merge placed entries where the model cannot see (a journal restore,
    // a merge before a failed save): the next list shown gives their order.
    bool orderUnknown_ = false;
    // The program's last copy to the clipboard.
    QString lastCopy_;
    // When it was made, by the walk's clock, and the seconds it was to stay.
    long long copiedAt_ = 0;
    int copyClearSeconds_ = 0;
    // The clipboard's count of copies when the walk last looked.
    int clipboardSets_ = 0;
    // Seconds the walk has let pass.
    long long seconds_ = 0;
    std::optional<Journal> journal_;
    // Every file the outside world wrote into the folder, as bytes.
    QSet<QByteArray> outsideBytes_;
    // The data text the journal restored at this start was based on.
    QByteArray restoredBase_;
    bool changedSinceStart_ = false;
    bool symlinked_ = false;
    int nextId_ = 1;
    // Conflict copies a sync service left in data/, offered at the next start.
    struct ConflictCopy {
        QString name;
        QByteArray bytes;
        List list;
    };
    std::vector<ConflictCopy> conflictCopies_;
    int copiesMade_ = 0;
    // Files under data/ the outside world wrote, and the backups the program
    // moved them to: not the program's writing, so not checked for secrets.
    QSet<QString> outsideFiles_;

    // The program and the step under way.
    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<ProgramRun> run_;
    std::mt19937_64 rng_;
    QStringList boxes_;
    QString typedSearch_;
    // The file the next open or save chooser is given; empty: it is cancelled.
    QString chooserPath_;
    // Whether this run said that a CSV file is written in clear.
    bool clearCsvTold_ = false;
    QString line_;
    std::optional<Failure> failure_;

    int below(int n) { return n <= 0 ? 0 : int(rng_() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T& pick(const QList<T>& list) { return list[below(list.size())]; }

    void fail(const QString& check, const QString& detail)
    {
        if (!failure_)
            failure_ = Failure{-1, check, detail, {}};
    }
    bool running() const { return run_ != nullptr; }
    TMainForm* main() const;

    void prepareFolder();
    void answer(platform::FakeDialogs& dialogs, const QString& box);
    bool answered(const QString& box, platform::Answer answer) const;
    bool asked(const QString& box) const;

    // The running program has the data file as it is now as its base.
    void programReadsDataFile();
    void start();
    // Starts the program; the start as a readable line.
    QString startLogged();
    void end();
    void doStep(const Step& step);
    void addEntry();
    void changeEntry();
    void deleteEntry();
    void moveEntry();
    void search();
    void reload();
    void discardAll();
    void shutdown();
    // Another PC's save found at a saving shutdown: merged, or declined when
    // it is unencrypted while encryption is on; the base from then on.
    void takeArrival(bool diskMoved);
    bool diskMovedSinceRead() const;
    // A shutdown save refused while encryption is on without a start-up password.
    void refusedSave(const QByteArray& fileBefore, bool diskMoved);
    // The journal a run leaves when it ends without a save.
    void leaveJournal();
    void crash();
    // One change of another PC's to `theirs` (an addition, a password
    // changed, a deletion, a second entry of a title, a rename), its new
    // passwords starting with `mark`; the change as a readable line.
    QString changeOnAnotherPc(List& theirs, char mark);
    void otherPc();
    void symlink();
    void changePassword();
    void switchEncryption();
    void setClipboardClearing();
    // Leaves the options window with 決定 or ｷｬﾝｾﾙ.
    void leaveOptions(bool confirm);
    void lockAndUnlock();
    void copyPassword();
    void editBatchList();
    void importCsv();
    void exportCsv();
    void importFromOtherProgram();
    void changeInputDefaults();
    // Identities for entries a CSV import brings beside `kept`: an entry of
    // the list as read that is no longer there lends its identity to one with
    // its whole line, else to one with its title, as the merges match them.
    void giveIdentities(List& brought, const List& kept);
    // An import's entries into the model: added after the list, or the list anew.
    void takeImported(List brought, bool replace);
    // The editor's new mode checked against the defaults, then an entry
    // added with them or cancelled.
    void addWithDefaults();
    void dropConflictCopy();
    // The conflict-copy question of the start just made, and the merge.
    void takeConflictCopiesAtStart();
    void failSave();
    // The journal's write fails at a change, and the program crashes.
    void failJournalWrite();
    // After a data file's save failed and the question whether to end
    // without saving was answered: the checks and the model.
    void afterFailedDataSave(bool diskMoved);
    bool stillOpenAsAnswered(bool ended);
    // The model of a saving shutdown whose data file was written; `merged`:
    // what arrived was merged in.
    void modelDataFileSaved(bool merged);
    void startAgain();
    void workBesideBatchList();
    // Opens the batch list and makes it the active window: the list, or
    // null (and the walk failed) when it did not open with a row per entry.
    TAllEdit* openBatchList();
    // 「CSV からの読み込み」 making the list anew from a CSV file of it,
    // slightly changed; whether the list was replaced.
    bool replaceListFromCsv();
    void activate(QWidget* window);
    void lockOverOpenBox();
    // Sets the idle lock's minutes and the screen lock's switch in the
    // options window, 決定; false (and the walk failed) when it did not take.
    bool setLockOptions(int idleMinutes, bool onScreenLock);
    // Types into the login window's field, a key press for each character,
    // and Enter.
    void typeLogin(const QByteArray& password);
    void checkLocked();
    void checkClipboardCleared();
    void checkNoSecretsIn(const QString& file);

    // A title this run's list does not hold, nor `alsoFreeIn`.
    QByteArray freshTitle(const List& alsoFreeIn = {});
    bool titleTaken(const QByteArray& title) const;
    bool clickRow(int row);
    void clickTool(const char* name);
    // Lets time pass on the program's clock.
    void passTime(int seconds);
    void writeWorldFile(const QString& relative, const QByteArray& bytes);

    void checkAfterStep();
    void checkList();
    void checkFiles();
    void checkDataFile(bool merged);
    // Takes the order of the program's lines of a merge the model made too;
    // false when they are not the same lines.
    bool adoptMergedLines(const QList<QByteArray>& lines);
    // The running program's entry lines, in its order.
    QList<QByteArray> programLines() const;
};

} // namespace walk
