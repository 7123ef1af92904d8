/*
 * Sends saves through one file-scope FailingSteps object whenever a fault or an action is set.
 * inject() and atStep() fill in its fields and install it with useSaveSteps. clear() first empties
 * the action, then calls inject(None), which hands useSaveSteps a null pointer. Each override
 * first runs any pending one-shot action for its own step. It then either reports a failure, when
 * the injected step and path match, or defers to the base SaveSteps.
 */
#include "write_faults.h"

#include "store/files/file_error.h"
#include "store/files/save_steps.h"

#include <QByteArray>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace write_faults {

namespace {

class FailingSteps : public SaveSteps {
public:
    Step step = Step::None;
    qint64 bytesBeforeFailure = 0;
    QString onlyPath;
    Step actionStep = Step::None;
    std::function<void()> action;

    bool create(QTemporaryFile& file, const QString& target) override
    {
        runActionAt(Step::Create);
        return !failsAt(Step::Create, target) && SaveSteps::create(file, target);
    }

    bool write(QFileDevice& file, const QByteArray& bytes, const QString& target,
               QString& reason) override
    {
        runActionAt(Step::Write);
        if (!failsAt(Step::Write, target))
            return SaveSteps::write(file, bytes, target, reason);
        // The partial write leaves at most bytesBeforeFailure bytes in the temporary file before
        // the failure is reported: with 10 and a 4-byte text all 4 bytes land, and with the
        // default 0 none do.
        file.write(bytes.constData(), std::min<qint64>(bytes.size(), bytesBeforeFailure));
        reason = QStringLiteral("disk full");
        return false;
    }

    bool flush(QFileDevice& file, const QString& target, QString& reason) override
    {
        runActionAt(Step::Flush);
        if (!failsAt(Step::Flush, target))
            return SaveSteps::flush(file, target, reason);
        reason = QStringLiteral("flush failed");
        return false;
    }

    bool replace(const QString& temporary, const QString& target, QString& reason) override
    {
        runActionAt(Step::Rename);
        // A killed program runs nothing after this point, so the save's own
        // clean-up does not run either.
        if (failsAt(Step::Crash, target))
            throw FileError(QStringLiteral("ファイル %1 に書き込めません。(killed)")
                                .arg(QDir::toNativeSeparators(target)));
        if (!failsAt(Step::Rename, target))
            return SaveSteps::replace(temporary, target, reason);
        reason = QStringLiteral("rename failed");
        return false;
    }

private:
    void runActionAt(Step at)
    {
        // Crash and Rename are both checked inside replace(), so an action set for Crash fires at
        // the rename call too; actionStep is reset first, so the action runs once only.
        if (actionStep != at && !(at == Step::Rename && actionStep == Step::Crash))
            return;
        actionStep = Step::None;
        // std::exchange empties action before calling it, so an action that itself calls atStep()
        // or clear() keeps the setting it made instead of having it overwritten afterwards.
        std::exchange(action, {})();
    }

    bool failsAt(Step at, const QString& target) const
    {
        // An empty onlyPath matches every target; otherwise the two QFileInfo objects are
        // compared, not the raw strings, so another spelling of the same file's path still
        // matches.
        return step == at && (onlyPath.isEmpty() || QFileInfo(onlyPath) == QFileInfo(target));
    }
};

FailingSteps failingSteps;

} // namespace

void inject(Step step, qint64 bytesBeforeFailure, const QString& onlyPath)
{
    failingSteps.step = step;
    failingSteps.bytesBeforeFailure = bytesBeforeFailure;
    failingSteps.onlyPath = onlyPath;
    // The fault steps stay installed while an action is pending, even with step None, so a later
    // atStep() action is not dropped by inject(None).
    useSaveSteps(step == Step::None && !failingSteps.action ? nullptr : &failingSteps);
}

void atStep(Step step, std::function<void()> action)
{
    failingSteps.actionStep = step;
    failingSteps.action = std::move(action);
    useSaveSteps(&failingSteps);
}

void clear()
{
    failingSteps.actionStep = Step::None;
    failingSteps.action = {};
    // The action is emptied before inject(None), so inject finds none and passes a null pointer to
    // useSaveSteps.
    inject(Step::None);
}

} // namespace write_faults
