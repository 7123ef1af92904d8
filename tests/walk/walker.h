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
    explicit Walker(const QSet<KnownOpen>& leftOut) : leftOut_(leftOut) {}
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
    };
    List disk_;
    List read_;
    List mine_;
    QByteArray diskPassword_;
    QByteArray readPassword_;
    QByteArray minePassword_;
    // The encryption switch as the options window last confirmed it, and
    // whether the data file on disk is encrypted as the program wrote it.
    bool encryptionOn_ = false;
    bool diskEncrypted_ = false;
    QSet<QString> backupsBeforeEncryption_;
    // A merge placed entries where the model cannot see (saved encrypted, or
    // made at a journal restore): the next list shown gives their order.
    enum class UnseenOrder {
        None,
        OfMerge,    // a restore merged: this side's list
        OfDataFile, // an encrypted save of a merge: the data file too
    };
    UnseenOrder orderUnknown_ = UnseenOrder::None;
    // The program's last copy to the clipboard.
    QString lastCopy_;
    std::optional<Journal> journal_;
    bool changedSinceStart_ = false;
    bool symlinked_ = false;
    int nextId_ = 1;

    // The program and the step under way.
    QSet<KnownOpen> leftOut_;
    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<ProgramRun> run_;
    std::mt19937_64 rng_;
    QStringList boxes_;
    QString typedSearch_;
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
    void crash();
    void otherPc();
    void symlink();
    void changePassword();
    // Whether the options window may not be cancelled now (a move left out).
    bool mayNotCancelOptions() const
    {
        return diskEncrypted_ && leftOut_.contains(KnownOpen::OptionsCancelledOverEncryptedFile);
    }
    void switchEncryption();
    void lockAndUnlock();
    void copyPassword();
    void editBatchList();
    void importCsv();
    void exportCsv();
    void importFromOtherProgram();
    void changeInputDefaults();
    void dropConflictCopy();
    void failSave();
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
    void checkNoSecretsIn(const QString& file);

    QByteArray freshTitle();
    bool titleTaken(const QByteArray& title) const;
    bool clickRow(int row);
    void clickTool(const char* name);
    void writeWorldFile(const QString& relative, const QByteArray& bytes);

    void checkAfterStep();
    void checkList();
    void checkFiles();
    void checkDataFile(bool merged);
};

} // namespace walk
