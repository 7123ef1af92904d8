#pragma once

// The steps of an atomic save that go to the disk and can fail there.
// saveWholeFile takes every save through the steps in use: in the program
// the disk's own, below. A test puts in its own steps that fail where a full
// disk, a failing device or a killed program would, and takes them out again;
// nothing of that is part of the program.

#include <QString>

class QByteArray;
class QFileDevice;
class QTemporaryFile;

class SaveSteps {
public:
    virtual ~SaveSteps() = default;

    // Opens the new temporary `file` that is to take the place of `target`.
    virtual bool create(QTemporaryFile& file, const QString& target);
    // Writes all of `bytes` to `file`; on a failure, false with the reason.
    virtual bool write(QFileDevice& file, const QByteArray& bytes, const QString& target,
                       QString& reason);
    // Flushes `file` and waits until its bytes are on the disk.
    virtual bool flush(QFileDevice& file, const QString& target, QString& reason);
    // Puts the closed file `temporary` in the place of `target` in one step.
    virtual bool replace(const QString& temporary, const QString& target, QString& reason);
};

// The steps in use.
SaveSteps& saveSteps();
// Makes every later save take `steps`, which stay the caller's; null brings
// back the disk's own.
void useSaveSteps(SaveSteps* steps);
