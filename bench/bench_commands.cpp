// Every user command the window thread runs, timed as the user waits for it:
// the command itself and the events it leaves behind (layout, painting), at
// 10,000 and 100,000 entries. The commands run on the real windows with the
// platform fakes answering the dialogs. Also prints the resident size with
// 100,000 entries loaded and the batch list open, against the data text.
#include "app/program.h"
#include "platform/fake/fake_platform.h"
#include "store/files/data_file.h"
#include "store/vault/vault.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/editing_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Every field distinct, as a heavy user's list is.
QByteArray dataText(int entries)
{
    QByteArray text = "login,pass,mail@example.jp,genre\r\n\r\n";
    for (int index = 0; index < entries; ++index) {
        const QByteArray n = QByteArray::number((index * 7919LL) % entries);
        text += (index % 2 ? "Site-" : "site-") + n + ",login" + n + ",pw" + n +
                ",https://example.com/" + n + ",user" + n + "@example.jp,genre" + n +
                ",2024/01/10," + (index % 3 ? "2024/02/01\r\n" : "\r\n");
    }
    return text;
}

// Resident size in bytes, read from the kernel.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLongLong() * 4096 : -1;
}

struct Command {
    std::string name;
    std::function<void()> run;
};

class Session {
public:
    explicit Session(int entries)
    {
        folder_ = QDir(dir_.path()).absolutePath() + QLatin1Char('/');
        QDir().mkpath(folder_ + QStringLiteral("data"));
        QFile task(folder_ + QStringLiteral("data/task.tvl"));
        task.open(QIODevice::WriteOnly);
        task.write("[Kidou1]\r\nCaption=1\r\n");
        task.close();
        // Only the size is kept, so that the resident size is the program's.
        const QByteArray text = dataText(entries);
        textSize_ = text.size();
        writeDataFile(folder_ + QStringLiteral("data/data.tvl"), text);
    }

    qsizetype textSize() const { return textSize_; }

    // Starts the program on the folder and shows its main window.
    void start()
    {
        program_ = std::make_unique<Program>(fakes_.services(), folder_);
        Options options = windows().option->options();
        options.confirmActions = false;
        windows().option->setOptions(options);
        main().show();
        QApplication::setActiveWindow(&main());
        QApplication::processEvents();
    }

    WindowContext& windows() { return program_->windows(); }
    TMainForm& main() { return *windows().mainForm; }
    TAllEdit& list() { return *windows().allEdit; }
    platform::FakePlatform& fakes() { return fakes_; }
    QString file(const char* name) const { return folder_ + QLatin1String(name); }

private:
    QTemporaryDir dir_;
    QString folder_;
    qsizetype textSize_ = 0;
    platform::FakePlatform fakes_;
    std::unique_ptr<Program> program_;
};

// Milliseconds of one run of `work` and the events it posted.
double millis(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

std::vector<Command> commands(Session& s)
{
    const auto selectMiddle = [&s] {
        s.main().selectIndex(s.main().titleList()->model()->rowCount() / 2);
    };
    return {
        {"open the batch list", [&s] { s.main().openBatchList(); }},
        {"batch list: sort by title", [&s] { s.list().sortByField(TAllEdit::Field::Title); }},
        {"batch list: sort by login", [&s] { s.list().sortByField(TAllEdit::Field::Login); }},
        {"batch list: fit widths", [&s] { s.list().fitWidthsComfortable(); }},
        {"batch list: CSV save",
         [&s] {
             s.fakes().dialogs.queueText(s.file("grid.csv"));
             s.list().saveCsv();
         }},
        {"batch list: add a row", [&s] { s.list().addRow(); }},
        {"batch list: write back",
         [&s] {
             s.list().grid().setData(s.list().grid().index(s.list().grid().rowCount() - 1, 0),
                                     QStringLiteral("row added in the batch list"));
             s.list().writeBack();
         }},
        {"select and show an entry",
         [&s, selectMiddle] {
             selectMiddle();
             s.main().showSelectedEntry();
         }},
        {"search (no match)",
         [&s] {
             s.fakes().dialogs.queueText(QStringLiteral("no such title"));
             s.main().searchTitles();
         }},
        {"add an entry (editor opened and stored)",
         [&s] {
             s.main().addEntry();
             TEditing& editor = *s.windows().editing;
             editor.titleEdit()->setText(QStringLiteral("entry added in the editor"));
             editor.passwordEdit()->setText(QStringLiteral("pw"));
             editor.confirm();
         }},
        {"change an entry (editor opened and stored)",
         [&s, selectMiddle] {
             selectMiddle();
             s.main().changeEntry();
             TEditing& editor = *s.windows().editing;
             editor.urlEdit()->setText(QStringLiteral("https://changed.example/"));
             editor.confirm();
         }},
        {"move an entry up",
         [&s, selectMiddle] {
             selectMiddle();
             s.main().moveEntryUp();
         }},
        {"delete an entry",
         [&s, selectMiddle] {
             const auto before = s.windows().vault.entries().size();
             selectMiddle();
             // The key belongs to the list only while it has the focus.
             QApplication::setActiveWindow(&s.main());
             s.main().titleList()->setFocus();
             QApplication::processEvents();
             s.main().deleteEntry();
             if (s.windows().vault.entries().size() != before - 1)
                 std::fprintf(stderr, "unexpected: the deletion removed nothing\n");
         }},
        {"CSV export",
         [&s] {
             s.fakes().dialogs.queueText(s.file("export.csv"));
             s.main().saveCsv();
         }},
        {"CSV import, replacing the list",
         [&s] {
             s.fakes().dialogs.queueAnswer(platform::Answer::No);
             s.fakes().dialogs.queueText(s.file("export.csv"));
             s.main().loadCsv();
         }},
        {"back to the start-up data",
         [&s] {
             s.fakes().dialogs.queueAnswer(platform::Answer::Yes);
             s.main().reloadToStartUp();
         }},
        {"save the data file", [&s] { s.windows().vault.save(QDate(2024, 5, 1)); }},
    };
}

// The resident sizes of one run: right after the start, and with the batch
// list open.
struct Resident {
    qint64 afterStart = 0;
    qint64 withList = 0;
};

// Times in milliseconds by command, in the commands' order; `start` first.
// The resident sizes are read as the program has them, without giving freed
// memory back to the system first.
std::vector<std::pair<std::string, double>> measure(int entries, Resident* resident,
                                                    qsizetype* textSize)
{
    Session session(entries);
    std::vector<std::pair<std::string, double>> times;
    times.emplace_back("start (read the data file, build the windows)",
                       millis([&session] { session.start(); }));
    if (resident)
        resident->afterStart = residentBytes();
    for (const Command& command : commands(session)) {
        times.emplace_back(command.name, millis(command.run));
        if (command.name == "open the batch list" && resident)
            resident->withList = residentBytes();
    }
    *textSize = session.textSize();
    if (!session.fakes().dialogs.problems().isEmpty())
        std::fprintf(stderr, "unexpected dialogs: %s\n",
                     qPrintable(session.fakes().dialogs.problems()));
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What the process holds with no entries at the same points: Qt, the
    // fonts, the program's code and its windows, the batch list's among them.
    qsizetype emptySize = 0;
    Resident empty;
    measure(0, &empty, &emptySize);

    qsizetype smallSize = 0;
    qsizetype largeSize = 0;
    Resident large100k;
    // The larger list first, so that the resident size is not the smaller one's leftovers.
    const auto large = measure(100000, &large100k, &largeSize);
    const auto small = measure(10000, nullptr, &smallSize);

    std::printf("%-46s %12s %12s\n", "command", "10,000 (ms)", "100,000 (ms)");
    for (size_t index = 0; index < small.size(); ++index)
        std::printf("%-46s %12.1f %12.1f\n", small[index].first.c_str(), small[index].second,
                    large[index].second);
    std::printf("\nslowest command at 10,000 entries (start excluded): %.1f ms\n",
                std::max_element(small.begin() + 1, small.end(), [](const auto& a, const auto& b) {
                    return a.second < b.second;
                })->second);
    std::printf("data text of 100,000 entries: %.1f MB\n", largeSize / 1e6);
    const qint64 entriesPart = large100k.withList - empty.withList;
    std::printf("resident with 100,000 entries and the batch list open: %.1f MB (%.1f x the "
                "data text)\n",
                large100k.withList / 1e6, double(large100k.withList) / largeSize);
    std::printf("  with no entries and the batch list open: %.1f MB\n", empty.withList / 1e6);
    std::printf("  the entries' part: %.1f MB (%.1f x the data text)\n", entriesPart / 1e6,
                double(entriesPart) / largeSize);
    std::printf("  after the start, before the batch list opened: %.1f MB (%.1f MB with no "
                "entries)\n",
                large100k.afterStart / 1e6, empty.afterStart / 1e6);
    return 0;
}
