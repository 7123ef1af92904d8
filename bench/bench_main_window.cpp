// The main window with 100,000 entries: filling the list, selecting an entry
// and a full search over all titles, each timed against a plain pass over the
// same bytes measured in this run. Prints ratios; asserts nothing.
#include "app/program.h"
#include "platform/fake/fake_platform.h"
#include "store/entries/entry.h"
#include "store/entries/entry_store.h"
#include "store/settings/options.h"
#include "store/text/cp932.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int entryCount = 100000;

std::vector<EntryStore::Item> makeEntries()
{
    const QByteArray kanji = *cp932::encode(QStringLiteral("銀行口座"));
    std::vector<EntryStore::Item> items;
    items.reserve(entryCount);
    for (int i = 0; i < entryCount; ++i) {
        Entry entry;
        entry.title = "Site " + QByteArray::number(i) + " Account " + kanji;
        entry.login = "user" + QByteArray::number(i);
        entry.password = "Pw-" + QByteArray::number(i * 7919);
        entry.url = "https://www.example" + QByteArray::number(i % 977) + ".com/login";
        entry.mail = "user" + QByteArray::number(i) + "@example.com";
        entry.genre = kanji;
        entry.regDay = "2024/03/05";
        entry.refDay = i % 2 ? "2024/03/06" : "";
        items.push_back({entry.title, formatEntryLine(entry)});
    }
    return items;
}

// Median time in microseconds of `runs` calls.
double medianMicros(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<size_t>(runs / 2)];
}

// Keeps a result alive so the compiler cannot drop the baseline loops.
volatile std::size_t sink = 0;

void report(const char* what, double micros, double baselineMicros, const char* baseline)
{
    std::printf("%-44s %10.1f us   %-36s %10.1f us   ratio %7.2f\n", what, micros, baseline,
                baselineMicros, micros / baselineMicros);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("data"));
    QFile task(folder.filePath(QStringLiteral("data/task.tvl")));
    if (!task.open(QIODevice::WriteOnly))
        return 1;
    task.write("[Kidou1]\r\nCaption=1\r\n");
    task.close();

    platform::FakePlatform fakes;
    Program program(fakes.services(), folder.path());
    TMainForm& main = *program.windows().mainForm;
    Vault& vault = program.windows().vault;
    Options options = program.windows().option->options();
    options.confirmActions = false;
    program.windows().option->setOptions(options);
    main.show();
    QApplication::processEvents();

    const std::vector<EntryStore::Item> entries = makeEntries();
    std::size_t titleBytes = 0;
    std::size_t allBytes = 0;
    for (const EntryStore::Item& item : entries) {
        titleBytes += static_cast<std::size_t>(item.title().size());
        allBytes += static_cast<std::size_t>(item.title().size() + item.line.size());
    }
    std::printf("%d entries, %zu bytes of titles, %zu bytes of titles and lines\n\n", entryCount,
                titleBytes, allBytes);

    // Filling: the store takes a copy of the entries and the view lays out
    // and paints. Baseline: copying the same entries and reading every byte.
    const double fill = medianMicros(5, [&] {
        std::vector<EntryStore::Item> copy = entries;
        vault.entries().assign(std::move(copy));
        main.titleList()->doItemsLayout();
        main.titleList()->viewport()->repaint();
    });
    const double copyPass = medianMicros(5, [&] {
        std::vector<EntryStore::Item> copy = entries;
        for (const EntryStore::Item& item : copy) {
            sink = sink + (std::memchr(item.title().data(), '\n', item.title().size()) != nullptr);
            sink = sink + (std::memchr(item.line.constData(), '\n', item.line.size()) != nullptr);
        }
    });
    report("fill the list (assign + layout + paint)", fill, copyPass, "copy + pass over all bytes");

    // Selecting an entry must not depend on the list's length.
    const double titlePass = medianMicros(5, [&] {
        for (const EntryStore::Item& item : entries)
            sink = sink + (std::memchr(item.title().data(), '\n', item.title().size()) != nullptr);
    });
    int next = 0;
    const double select = medianMicros(201, [&] {
        next = (next + 48611) % entryCount;
        main.selectIndex(next);
        main.showSelectedEntry();
    });
    report("select and show one entry (showSelectedEntry)", select, titlePass,
           "one pass over all titles");

    // A full search that finds nothing tests every title. Baseline: memmem
    // over every title for the same text.
    const QByteArray needle = "no such title";
    const double search = medianMicros(9, [&] {
        fakes.dialogs.queueText(QString::fromLatin1(needle));
        main.searchTitles();
    });
    const double scan = medianMicros(9, [&] {
        for (const EntryStore::Item& item : entries)
            sink =
                sink + (memmem(item.title().data(), static_cast<size_t>(item.title().size()),
                               needle.constData(), static_cast<size_t>(needle.size())) != nullptr);
    });
    report("full search over all titles (Search1)", search, scan, "memmem over all titles");
    if (main.selectedIndex() != next)
        std::printf("unexpected: the search changed the selection\n");
    return 0;
}
