// Loading and saving an encrypted data file of 100,000 entries with a key
// already derived, against the scrambled data file of the same text; the key
// derivation, which opening and every save add once, is timed on its own.
#include "bench_support.h"

#include "store/entries/entry.h"
#include "store/entries/entry_store.h"
#include "store/files/data_file.h"
#include "store/files/whole_file.h"
#include "store/security/encrypted_file.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vector>

using namespace encrypted_file;

namespace {

// Shared by every build, so the legacy and sealed files hold the same text.
const QByteArray defaults = "login,pass,mail,genre";
const QByteArray startupPassword = "start-up";

void fillSample(EntryStore& store, int entries)
{
    store.assign(sampleEntries(entries));
}

// Aborts on any derivation error, so no timing rests on a failed key.
FileKey newKey()
{
    KeyResult made = deriveSealingKey(SecretBytes::copyOf(startupPassword));
    if (made.error != KeyError::None)
        std::abort();
    return std::move(made.key);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = 100000;
    const int runs = 5;
    QTemporaryDir dir;
    const QString legacyPath = dir.filePath(QStringLiteral("legacy/data.tvl"));
    const QString sealedPath = dir.filePath(QStringLiteral("sealed/data.tvl"));
    EntryStore sample;
    fillSample(sample, entries);
    const QByteArray text = buildDataText(defaults, startupPassword, sample);
    std::printf("data text: %d entries, %lld bytes\n", entries,
                static_cast<long long>(text.size()));

    // Every save seals with a key of its own (a new salt): derive them first.
    const double derivation = bestMillis(runs, [] { newKey(); });
    // runs + 1 keys: keys 0 to runs - 1 are used by the sealed saves in turn, and the last seals
    // the file that the loads open.
    std::vector<FileKey> keys;
    for (int i = 0; i <= runs; ++i)
        keys.push_back(newKey());
    writeDataFile(legacyPath, text);
    saveWholeFile(sealedPath, seal(text, keys.back()));
    const FileKey& openingKey = keys.back();

    // Baseline: the scrambled file read, split and stored, with the same entry-count check as the
    // sealed load.
    const double legacyLoad = bestMillis(runs, [&] {
        DataContent content = readDataFile(legacyPath);
        EntryStore store;
        store.assign(std::move(content.entries));
        if (store.size() != entries)
            std::abort();
    });
    // Opens with a key derived beforehand, so derivation, timed on its own above, stays out of
    // this figure; any open error aborts.
    const double sealedLoad = bestMillis(runs, [&] {
        const OpenResult opened = open(readWholeFile(sealedPath), openingKey);
        if (opened.error != OpenError::None)
            std::abort();
        DataContent content = parseDataText(opened.text);
        EntryStore store;
        store.assign(std::move(content.entries));
        if (store.size() != entries)
            std::abort();
    });
    // The text is rebuilt on every run, so the legacy and sealed saves both include building it.
    const double legacySave = bestMillis(
        runs, [&] { writeDataFile(legacyPath, buildDataText(defaults, startupPassword, sample)); });
    // Advanced by each sealed save, which takes the next fresh key; the saves must number at most
    // runs, since index runs is the opening key.
    int next = 0;
    const double sealedSave = bestMillis(runs, [&] {
        const QByteArray built = buildDataText(defaults, startupPassword, sample);
        saveWholeFile(sealedPath, seal(built, keys[static_cast<size_t>(next++)]));
    });

    // memLimit is in bytes; shifting right by 20 gives MiB, e.g. 268435456 >> 20 = 256.
    std::printf("key derivation (%u passes, %llu MiB): %.0f ms\n", kDefaultParams.opsLimit,
                static_cast<unsigned long long>(kDefaultParams.memLimit >> 20), derivation);
    printRatio("legacy load (baseline)", legacyLoad, "legacy load", legacyLoad);
    printRatio("encrypted load (read, open, split, store)", sealedLoad, "legacy load", legacyLoad);
    printRatio("legacy save (baseline)", legacySave, "legacy save", legacySave);
    printRatio("encrypted save (build, seal, atomic write)", sealedSave, "legacy save", legacySave);
    return 0;
}
