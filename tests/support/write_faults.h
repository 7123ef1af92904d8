#pragma once

// Saves that fail at a chosen step, as a full disk, a failing device or a
// killed program would: test-only steps put in place of the disk's own.

#include <QString>

#include <functional>

namespace write_faults {

enum class Step {
    None,
    Create, // the temporary file cannot be created
    Write,  // the disk fills up after some bytes
    Flush,  // the bytes do not reach the disk
    Crash,  // the program dies right before the rename: the temporary file stays
    Rename, // the rename over the target fails
};

// Makes the next saves fail at `step`; for Write, after `bytesBeforeFailure`
// bytes. With `onlyPath`, only saves to that file fail and others go through.
void inject(Step step, qint64 bytesBeforeFailure = 0, const QString& onlyPath = QString());
// Makes the next save that reaches `step` run `action` there once (another
// program writing the file meanwhile, say), then go on. Create, Write and
// Flush come after any slow work before the save; Crash and Rename are the
// rename. Cleared by clear().
void atStep(Step step, std::function<void()> action);
// Saves go through again.
void clear();

} // namespace write_faults
