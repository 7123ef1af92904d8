#pragma once

// A seeded random walk over what a user and the outside world do to the
// program: the real Program with its windows, offscreen, on the platform fakes,
// driven through key events, clicks and menu commands, with every question
// answered by the walk. After every step the program is checked against the
// reference model (walk_model.h) and the program's guarantees.

#include "walk_model.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class ProgramRun;
class WorkFolder;
namespace platform {
class FakeDialogs;
enum class Answer;
} // namespace platform

namespace walk {

enum class StepKind {
    Add,           // the editor's new mode, ended by 決定, 連続登録 or キャンセル
    Change,        // an entry clicked, the editor's change mode
    Delete,        // an entry clicked, Del in the list
    Move,          // an entry clicked, Ctrl+Up or Ctrl+Down
    Search,        // the search command with a typed text
    Reload,        // "ﾃﾞｰﾀを起動時に戻す"
    DiscardAll,    // "ﾃﾞｰﾀ全破棄"
    Shutdown,      // the main window closed; the question answered at random
    Crash,         // the program object destroyed without a save
    OtherPc,       // another PC's save arrives through the sync folder
    Symlink,       // the data file becomes a link into a synced folder
    Clock,         // time passes
    Password,      // the start-up password set, changed or removed in its window
    Encrypt,       // the options window's encryption switch clicked, 決定 or ｷｬﾝｾﾙ
    Lock,          // Ctrl+Shift+L, time passing, a wrong and the right password
    Copy,          // an entry clicked, its password copied
    Batch,         // the batch list: cells typed into, written back or cancelled
    CsvImport,     // a CSV file imported, adding or replacing
    CsvExport,     // the list saved as a CSV file
    ImportOther,   // another program's export imported
    Defaults,      // the editor's input defaults changed
    ConflictCopy,  // a sync service's conflict copy of the data file appears
    SaveFails,     // a save step fails through the write-fault seam
    SecondStart,   // the program started again while it runs, locked or not
    BatchLeftOpen, // the batch list left open while the main list changes
    LockOverBox,   // a lock while a box of the program is open
    ClearTimer,    // the seconds until a copy is taken off the clipboard, in the options
};

// One step: what it is and the seed of every choice in it, so that a walk
// without some of its steps makes the same choices in the others.
struct Step {
    StepKind kind;
    std::uint64_t seed;
};

// The steps of walk `seed`, `count` of them.
std::vector<Step> stepsOf(std::uint64_t seed, int count);

struct Failure {
    int step = -1;     // the index of the step after which a check failed
    QString check;     // which guarantee
    QString detail;    // what was seen against what the model holds
    QStringList steps; // the walk up to the failing step, as readable lines
};

// Runs `steps` from a fresh working folder; the first failure, if any.
std::optional<Failure> runWalk(const std::vector<Step>& steps);

// The shortest walk found by dropping steps that still fails the same check.
std::vector<Step> shrunk(const std::vector<Step>& steps, const Failure& failure);

// The steps as C++ to paste into a regression test.
QString asCode(const std::vector<Step>& steps);
// Steps back from that text (or without the braces); nothing when it does not read.
std::optional<std::vector<Step>> stepsFromCode(const QString& code);

// A failure with its seed (0: a replayed walk) and walk, ready to paste into a
// regression test.
QString describe(std::uint64_t seed, const Failure& failure);

} // namespace walk
