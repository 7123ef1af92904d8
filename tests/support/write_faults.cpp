#include "write_faults.h"

#include "store/file_error.h"
#include "store/save_steps.h"

#include <QByteArray>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>

namespace write_faults {

namespace {

class FailingSteps : public SaveSteps {
public:
    Step step = Step::None;
    qint64 bytesBeforeFailure = 0;
    QString onlyPath;

    bool create(QTemporaryFile& file, const QString& target) override
    {
        return !failsAt(Step::Create, target) && SaveSteps::create(file, target);
    }

    bool write(QFileDevice& file, const QByteArray& bytes, const QString& target,
               QString& reason) override
    {
        if (!failsAt(Step::Write, target))
            return SaveSteps::write(file, bytes, target, reason);
        file.write(bytes.constData(), std::min<qint64>(bytes.size(), bytesBeforeFailure));
        reason = QStringLiteral("disk full");
        return false;
    }

    bool flush(QFileDevice& file, const QString& target, QString& reason) override
    {
        if (!failsAt(Step::Flush, target))
            return SaveSteps::flush(file, target, reason);
        reason = QStringLiteral("flush failed");
        return false;
    }

    bool replace(const QString& temporary, const QString& target, QString& reason) override
    {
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
    bool failsAt(Step at, const QString& target) const
    {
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
    useSaveSteps(step == Step::None ? nullptr : &failingSteps);
}

void clear()
{
    inject(Step::None);
}

} // namespace write_faults
