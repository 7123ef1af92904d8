// The settings files: the INI reader keeps what it read through a rewrite,
// and the option and task files load, save and load again to the same values;
// a second save writes the same bytes as the first. The files' text goes
// through the same load and save the program's file functions run, in memory:
// the file steps around them read and write bytes they never look into.
#include "fuzz_check.h"

#include "store/settings/ini_document.h"
#include "store/settings/options.h"
#include "store/settings/task_settings.h"

#include <type_traits>

namespace {

template <typename Record, typename Load, typename Save>
void checkRoundTrip(const QByteArray& bytes, Load load, Save save)
{
    Record loaded;
    load(bytes, loaded);
    // A save reads the file as it is, here the input, and keeps what no binding names.
    const QByteArray saved = save(bytes, loaded);
    Record reloaded;
    load(saved, reloaded);
    if constexpr (std::is_same_v<Record, Options>) {
        FUZZ_CHECK(reloaded == loaded);
    } else {
        FUZZ_CHECK(reloaded.left == loaded.left && reloaded.top == loaded.top &&
                   reloaded.startupFlag == loaded.startupFlag &&
                   reloaded.alwaysOnTop == loaded.alwaysOnTop &&
                   reloaded.formStyle == loaded.formStyle);
    }
    FUZZ_CHECK(save(saved, reloaded) == saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QByteArray once = IniDocument::parse(bytes).serialize();
    FUZZ_CHECK(IniDocument::parse(once).serialize() == once);

    checkRoundTrip<Options>(bytes, loadOptionsFrom, optionsSavedOver);
    checkRoundTrip<TaskSettings>(bytes, loadTaskSettingsFrom, taskSettingsSavedOver);
    return 0;
}
