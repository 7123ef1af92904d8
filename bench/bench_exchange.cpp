// The import of a browser's password export (Chrome's layout, and Firefox's,
// which also takes every title from the URL's host and converts two times per
// row) against the Shift-JIS CSV import of the same entries, each as a ratio
// to a plain pass over the file's bytes, and how each grows when the number
// of rows doubles.
#include "bench_support.h"

#include "app/program.h"
#include "platform/fake/fake_platform.h"
#include "store/files/data_file.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

QByteArray quoted(const QByteArray& value)
{
    return '"' + QByteArray(value).replace('"', "\"\"") + '"';
}

// Rows as the browsers write them: every tenth site has a Japanese name, some
// passwords hold double quotes, some rows carry a note over two lines.
QByteArray chromeExport(int rows)
{
    QByteArray file = "name,url,username,password,note\n";
    for (int index = 0; index < rows; ++index) {
        const QByteArray n = QByteArray::number(index);
        const QByteArray name = index % 10 == 0 ? QStringLiteral("サイト%1").arg(index).toUtf8()
                                                : "site" + n + ".example";
        file += name + ",https://site" + n + ".example/login,user" + n + "@example.com," +
                (index % 7 == 0 ? quoted("pw\"" + n + "\"x") : "Pw" + n + "xQ9!zr") + "," +
                (index % 13 == 0 ? quoted("note line\nsecond, line") : QByteArray()) + "\n";
    }
    return file;
}

QByteArray firefoxExport(int rows)
{
    QByteArray file = "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\","
                      "\"guid\",\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\r\n";
    for (int index = 0; index < rows; ++index) {
        const QByteArray n = QByteArray::number(index);
        const QByteArray time = QByteArray::number(1700000000000LL + index * 60000LL);
        const QByteArray url = "https://site" + n + ".example";
        file += quoted(url) + "," + quoted("user" + n + "@example.com") + "," +
                quoted("Pw" + n + "xQ9!zr") + ",\"\"," + quoted(url) + "," +
                quoted("{00000000-0000-4000-8000-" + n.rightJustified(12, '0') + "}") + "," +
                quoted(time) + "," + quoted(time) + "," + quoted(time) + "\r\n";
    }
    return file;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

double passOver(const QByteArray& bytes)
{
    volatile long sink = 0;
    return bestMillis(3, [&] {
        long commas = 0;
        for (const char byte : bytes)
            commas += byte == ',';
        sink = commas;
    });
}

// Times in milliseconds for one number of rows.
std::map<std::string, double> measure(int rows)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath() + QLatin1Char('/');
    QDir().mkpath(folder + QStringLiteral("data"));
    write(folder + QStringLiteral("data/task.tvl"), "[Kidou1]\r\nCaption=1\r\n");
    writeDataFile(folder + QStringLiteral("data/data.tvl"), "dl,dp,dm,dg\r\n\r\n");

    platform::FakePlatform fakes;
    Program program(fakes.services(), folder);
    WindowContext& windows = program.windows();
    Options options;
    options.confirmActions = false;
    windows.option->setOptions(options);
    TMainForm& main = *windows.mainForm;
    Vault& vault = windows.vault;

    const QByteArray chrome = chromeExport(rows);
    const QByteArray firefox = firefoxExport(rows);
    const QString chromePath = folder + QStringLiteral("chrome.csv");
    const QString firefoxPath = folder + QStringLiteral("firefox.csv");
    const QString shiftJisPath = folder + QStringLiteral("entries.csv");
    write(chromePath, chrome);
    write(firefoxPath, firefox);

    // Each import replaces the list, so every run starts from the same state.
    const auto importFrom = [&](const QString& path) {
        fakes.dialogs.queueText(path);
        fakes.dialogs.queueAnswer(platform::Answer::No);
        main.importFromOtherSoftware();
    };
    std::map<std::string, double> times;
    times["chrome baseline"] = passOver(chrome);
    times["firefox baseline"] = passOver(firefox);
    times["firefox import"] = bestMillis(3, [&] { importFrom(firefoxPath); });
    times["chrome import"] = bestMillis(3, [&] { importFrom(chromePath); });
    if (vault.entries().size() != rows)
        std::fprintf(stderr, "unexpected number of entries: %d\n", vault.entries().size());

    // The same entries as the Shift-JIS CSV file, through its own import.
    fakes.dialogs.queueText(shiftJisPath);
    main.saveCsv();
    const QByteArray shiftJis = [&] {
        QFile file(shiftJisPath);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    times["csv baseline"] = passOver(shiftJis);
    times["csv import"] = bestMillis(3, [&] {
        fakes.dialogs.queueAnswer(platform::Answer::No);
        fakes.dialogs.queueText(shiftJisPath);
        main.loadCsv();
    });
    if (vault.entries().size() != rows || !fakes.dialogs.problems().isEmpty())
        std::fprintf(stderr, "unexpected state after the run\n");
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int rows = 100000;
    const auto single = measure(rows);
    const auto doubled = measure(2 * rows);
    std::printf("%d rows; one pass over the bytes: Chrome file %.1f ms, Firefox file %.1f ms, "
                "Shift-JIS CSV %.1f ms\n",
                rows, single.at("chrome baseline"), single.at("firefox baseline"),
                single.at("csv baseline"));
    std::printf("%-16s %10s %14s %18s %20s\n", "import", "ms", "x its pass", "x Shift-JIS import",
                "time(2n) / time(n)");
    const std::pair<const char*, const char*> imports[] = {{"chrome import", "chrome baseline"},
                                                           {"firefox import", "firefox baseline"},
                                                           {"csv import", "csv baseline"}};
    for (const auto& [name, baseline] : imports) {
        std::printf("%-16s %10.1f %14.1f %18.2f %20.2f\n", name, single.at(name),
                    single.at(name) / single.at(baseline),
                    single.at(name) / single.at("csv import"), doubled.at(name) / single.at(name));
    }
    return 0;
}
