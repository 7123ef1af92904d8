/*
 * Keeps one set of disk-backed save steps and a pointer to the steps in use, which saveSteps
 * returns and useSaveSteps swaps; each step reports a failure as false with the device's error
 * text as the reason.
 */
#include "store/files/save_steps.h"

#include "store/files/disk_io.h"

#include <QByteArray>
#include <QTemporaryFile>

namespace {

SaveSteps diskSteps;
SaveSteps* stepsInUse = &diskSteps;

} // namespace

bool SaveSteps::create(QTemporaryFile& file, const QString&)
{
    return file.open();
}

bool SaveSteps::write(QFileDevice& file, const QByteArray& bytes, const QString&, QString& reason)
{
    // A short write counts as a failure too, not only a result of -1.
    if (file.write(bytes) == bytes.size())
        return true;
    reason = file.errorString();
    return false;
}

bool SaveSteps::flush(QFileDevice& file, const QString&, QString& reason)
{
    if (!file.flush()) {
        reason = file.errorString();
        return false;
    }
    return disk_io::syncToDisk(file, reason);
}

bool SaveSteps::replace(const QString& temporary, const QString& target, QString& reason)
{
    return disk_io::replaceFile(temporary, target, reason);
}

SaveSteps& saveSteps()
{
    return *stepsInUse;
}

void useSaveSteps(SaveSteps* steps)
{
    // Null puts back the disk steps, so saveSteps never hands out a null reference.
    stepsInUse = steps ? steps : &diskSteps;
}
