// The settings files: the INI reader keeps what it read through a rewrite,
// and the option and task files load, save and load again to the same values;
// a second save writes the same bytes as the first.
#include "fuzz_check.h"

#include "store/files/save_steps.h"
#include "store/settings/ini_document.h"
#include "store/settings/options.h"
#include "store/settings/task_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The scratch file lives in memory and dies with the run: the save keeps all
// its steps (temporary file, write, flush, rename) but does not wait for a disk.
class ScratchSaveSteps : public SaveSteps {
public:
    bool flush(QFileDevice& file, const QString&, QString& reason) override
    {
        if (file.flush())
            return true;
        reason = file.errorString();
        return false;
    }
};

const QString& scratchFile()
{
    // In memory where the system offers it: every save waits for the disk.
    static QTemporaryDir folder((QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm")
                                     : QDir::tempPath()) +
                                QStringLiteral("/fuzz_settings-XXXXXX"));
    static const QString path = folder.filePath(QStringLiteral("settings.tvl"));
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Unbuffered: the bytes go to the file in one call, without a buffer of its own.
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    return file.readAll();
}

template <typename Record, typename Load, typename Save>
void checkRoundTrip(const QByteArray& bytes, Load load, Save save)
{
    const QString& path = scratchFile();
    writeFile(path, bytes);
    Record loaded;
    load(path, loaded);
    save(path, loaded);
    const QByteArray saved = readFile(path);
    Record reloaded;
    load(path, reloaded);
    if constexpr (std::is_same_v<Record, Options>) {
        FUZZ_CHECK(reloaded == loaded);
    } else {
        FUZZ_CHECK(reloaded.left == loaded.left && reloaded.top == loaded.top &&
                   reloaded.startupFlag == loaded.startupFlag &&
                   reloaded.alwaysOnTop == loaded.alwaysOnTop &&
                   reloaded.formStyle == loaded.formStyle);
    }
    save(path, reloaded);
    FUZZ_CHECK(readFile(path) == saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    static ScratchSaveSteps steps;
    useSaveSteps(&steps);
    const QByteArray bytes = fuzzBytes(data, size);
    const QByteArray once = IniDocument::parse(bytes).serialize();
    FUZZ_CHECK(IniDocument::parse(once).serialize() == once);

    checkRoundTrip<Options>(bytes, loadOptions, saveOptions);
    checkRoundTrip<TaskSettings>(bytes, loadTaskSettings, saveTaskSettings);
    return 0;
}
