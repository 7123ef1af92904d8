// The batch list and the CSV exchange over many entries: build and sizing,
// one sort by Title, a write-back, a CSV export and a CSV import, and a
// write-back that merges with an entry the main window added meanwhile, each
// as a ratio to a plain pass over the same bytes, and how each grows when the
// number of entries doubles. Each figure is the best of three runs.
#include "app/program.h"
#include "platform/fake/fake_platform.h"
#include "store/files/data_file.h"
#include "ui/batch/all_edit_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

QByteArray dataText(int entries)
{
    QByteArray text = "dl,dp,dm,dg\r\n\r\n";
    for (int index = 0; index < entries; ++index) {
        // Titles in scrambled order and mixed case, so the sort has work to do.
        const int key = static_cast<int>((index * 7919LL) % entries);
        text += (index % 2 ? "Site-" : "site-") + QByteArray::number(key) + ",login" +
                QByteArray::number(index) + ",pw" + QByteArray::number(index) +
                ",https://example.com/" + QByteArray::number(index) + ",user@example.com,genre" +
                QByteArray::number(index % 17) + ",2024/01/" + QByteArray::number(10 + index % 19) +
                (index % 3 ? ",2024/02/01\r\n" : ",\r\n");
    }
    return text;
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Times in seconds for one number of entries, one run.
std::map<std::string, double> measureOnce(int entries)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath() + QLatin1Char('/');
    QDir().mkpath(folder + QStringLiteral("data"));
    QFile task(folder + QStringLiteral("data/task.tvl"));
    task.open(QIODevice::WriteOnly);
    task.write("[Kidou1]\r\nCaption=1\r\n");
    task.close();
    const QByteArray text = dataText(entries);
    writeDataFile(folder + QStringLiteral("data/data.tvl"), text);

    platform::FakePlatform fakes;
    Program program(fakes.services(), folder);
    WindowContext& windows = program.windows();
    Options options;
    options.confirmActions = false;
    windows.option->setOptions(options);
    TMainForm& main = *windows.mainForm;
    Vault& vault = windows.vault;
    TAllEdit& list = *windows.allEdit;
    const QString csvPath = folder + QStringLiteral("out.csv");

    std::map<std::string, double> times;
    volatile long sink = 0;
    times["baseline"] = seconds([&] {
        long commas = 0;
        for (char byte : text)
            commas += byte == ',';
        sink = commas;
    });
    times["build+size"] = seconds([&] { main.openBatchList(); });
    times["sort by title"] = seconds([&] { list.sortByField(TAllEdit::Field::Title); });
    times["write-back"] = seconds([&] { list.writeBack(); });
    fakes.dialogs.queueText(csvPath);
    times["csv export"] = seconds([&] { main.saveCsv(); });
    fakes.dialogs.queueAnswer(platform::Answer::No);
    fakes.dialogs.queueText(csvPath);
    times["csv import"] = seconds([&] { main.loadCsv(); });
    main.openBatchList();
    list.sortByField(TAllEdit::Field::Title);
    vault.entries().appendLine("added in the main window,l,p,,,,2024/03/05,");
    times["write-back, merged"] = seconds([&] { list.writeBack(); });
    if (vault.entries().size() != entries + 1 || !fakes.dialogs.problems().isEmpty())
        std::fprintf(stderr, "unexpected state after the run\n");
    return times;
}

// The best of three runs of each operation, so that a moment of load on a
// shared machine does not decide the figure.
std::map<std::string, double> measure(int entries)
{
    std::map<std::string, double> best = measureOnce(entries);
    for (int run = 1; run < 3; ++run) {
        for (const auto& [name, time] : measureOnce(entries))
            best[name] = std::min(best[name], time);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int entries = 100000;
    const auto single = measure(entries);
    const auto doubled = measure(2 * entries);
    std::printf("%d entries; baseline (one pass over the data text) %.4f s\n", entries,
                single.at("baseline"));
    std::printf("%-20s %14s %22s\n", "operation", "x baseline", "time(2n) / time(n)");
    for (const char* name : {"build+size", "sort by title", "write-back", "csv export",
                             "csv import", "write-back, merged"}) {
        std::printf("%-20s %14.1f %22.2f\n", name, single.at(name) / single.at("baseline"),
                    doubled.at(name) / single.at(name));
    }
    std::printf("%-20s %14s %22.2f\n", "baseline", "1.0",
                doubled.at("baseline") / single.at("baseline"));
    return 0;
}
