#pragma once

#include "app/program.h"
#include "platform/fake/fake_platform.h"
#include "store/security/encrypted_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

class QWidget;

// The key derivation's cost for the programs the tests start: small, so that
// encrypted saves and logins take milliseconds. The file format is the same.
inline constexpr encrypted_file::KdfParams testKdfParams{1, 8192};

// A fresh working folder in a temporary directory, removed afterwards.
class WorkFolder {
public:
    WorkFolder();
    // The folder path with a trailing separator, as the program takes it.
    QString path() const;
    // Path of a file inside ("data/data.tvl").
    QString file(const QString& relative) const;
    // Writes bytes to a file inside, creating folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;
    // Writes the data file for an unscrambled data text.
    void writeDataText(const QByteArray& text) const;
    // The unscrambled data text of the data file.
    QByteArray readDataText() const;
    // Writes the data file encrypted under `password`, with the tests' small
    // key derivation.
    void writeEncryptedDataText(const QByteArray& text, const QByteArray& password) const;
    // The data text of the encrypted data file as `password` opens it; a null
    // text when it does not open.
    QByteArray readEncryptedDataText(const QByteArray& password) const;

private:
    QTemporaryDir dir_;
};

// The whole program started on a work folder with fake platform services.
// When it ends, it hands the problems of its dialogs (boxes without a scripted
// answer, answers left over) to the check below.
struct ProgramRun {
    // `clipboard`, when given, stands in for the fake one (the system's, say);
    // `beforeStart` may prepare the fakes before the first window exists.
    explicit ProgramRun(const WorkFolder& folder, platform::Clipboard* clipboard = nullptr,
                        const std::function<void(platform::FakePlatform&)>& beforeStart = {});
    ~ProgramRun();

    platform::FakePlatform fakes;
    platform::Platform services;
    std::unique_ptr<Program> program;
    WindowContext& windows() { return program->windows(); }
    Vault& vault() { return program->vault(); }
    // Leaves the first-run window with OK and no start-up password, so the
    // main window is usable; false when there was no first-run window to leave.
    [[nodiscard]] bool passFirstRun();
};

// The whole program started on a fresh working folder as a later run (the
// task file of one) over a data file of this input defaults line and these
// entry lines, without a start-up password; as a first run, without any file,
// when `defaultsLine` is null.
struct ProgramOnFolder {
    ProgramOnFolder(const QByteArray& defaultsLine, const QList<QByteArray>& entryLines,
                    platform::Clipboard* clipboard = nullptr);

    WorkFolder folder;
    std::unique_ptr<ProgramRun> run;
};

// The dialog problems of every ProgramRun that ended since the last call and
// of those still running; the ended ones are forgotten.
QString takeDialogProblems();

// The one check that every box a test showed had its scripted answer and that
// no answer was left over. Every test class that runs the program calls it from
// its cleanup() slot, which QtTest runs after each test function (and data row),
// once the function's own runs have ended:
//     void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }
#define CHECK_EVERY_DIALOG_ANSWERED()                                                              \
    do {                                                                                           \
        const QString dialogProblems = takeDialogProblems();                                       \
        QVERIFY2(dialogProblems.isEmpty(), qPrintable(dialogProblems));                            \
    } while (false)

// Every text an accessibility client (a screen reader, say) can read from
// `window` and the widgets in it.
QStringList accessibleTexts(QWidget* window);

// "objectName caption" of each of `controls`: a button's or label's text, a
// window's title, nothing more for any other control. A window's test
// compares these with the names and captions the window must have.
QStringList namesAndCaptions(const QList<const QWidget*>& controls);

// Task file text for a later run (start-up flag "1").
QByteArray laterRunTaskFile();

// Shift-JIS bytes of a UTF-8 literal (fails the test when it has no Shift-JIS form).
QByteArray sjis(const char* utf8);
