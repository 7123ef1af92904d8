// The password health report over 100,000 entries, against zxcvbn alone on
// one thread over the same passwords (already UTF-8, so no decoding either).
// zxcvbn is the cost of the report: a ratio near 1 means the report adds
// little; above 1, the report gains from estimating each distinct password
// once and from spreading them over the processor's cores.
//
// Then the report window over the same entries: making the report, filling
// its table model and sorting it for the view, the way the window opens,
// against the report alone (the ratio is what the window adds).
#include "bench_support.h"

#include "platform/fake/fake_platform.h"
#include "store/entries/entry.h"
#include "store/entries/password_generator.h"
#include "store/security/password_health.h"
#include "store/security/password_strength.h"
#include "store/settings/options.h"
#include "store/text/cp932.h"
#include "store/vault/vault.h"
#include "ui/health/health_model.h"
#include "ui/health/health_report_form.h"
#include "ui/window_context.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>

#include <zxcvbn.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int entryCount = 100'000;
constexpr int runs = 3;

// Passwords as a list holds them: mostly generated ones of 8 to 16
// characters, some words with digits, some Japanese (あいう + digits in
// Shift-JIS); `reusedPercent` of the entries repeat an earlier password.
std::vector<QByteArray> makePasswords(int reusedPercent)
{
    QRandomGenerator random(17);
    const PasswordPool pool("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const QList<QByteArray> words = {"password", "dragon", "sakura", "letmein", "monkey"};
    std::vector<QByteArray> passwords;
    passwords.reserve(entryCount);
    for (int i = 0; i < entryCount; ++i) {
        const int kind = static_cast<int>(random.bounded(100));
        if (i > 0 && kind < reusedPercent)
            passwords.push_back(passwords[random.bounded(static_cast<quint32>(i))]);
        else if (kind % 10 == 0)
            passwords.push_back(words[i % words.size()] + QByteArray::number(i));
        else if (kind % 10 == 1)
            passwords.push_back("\x82\xa0\x82\xa2\x82\xa4" + QByteArray::number(i));
        else
            passwords.push_back(pool.generate(8 + i % 9, random));
    }
    return passwords;
}

std::vector<EntryStore::Item> makeEntries(const std::vector<QByteArray>& passwords)
{
    std::vector<EntryStore::Item> items;
    items.reserve(passwords.size());
    for (size_t i = 0; i < passwords.size(); ++i) {
        Entry entry;
        entry.title = "site " + QByteArray::number(static_cast<qulonglong>(i));
        entry.login = "user";
        entry.password = passwords[i];
        entry.url = "https://example.jp/";
        entry.regDay = i % 3 ? "2022/05/01" : "2024/02/29";
        entry.refDay = i % 7 ? QByteArray() : QByteArray("2024/3/1");
        items.push_back({entry.title, formatEntryLine(entry), i + 1});
    }
    return items;
}

double perSecond(double millis)
{
    return entryCount * 1000.0 / millis;
}

// The report window over `entries`: the best time of opening it (report,
// model, sorted view), and how many rows it lists.
std::pair<double, int> timeReportWindow(std::vector<EntryStore::Item> entries, QDate today)
{
    platform::FakePlatform fakes;
    fakes.clock.date = today;
    QTemporaryDir folder;
    Vault vault(folder.filePath(QStringLiteral("data.tvl")));
    vault.entries().assign(std::move(entries));
    Options options;
    WindowContext windows(fakes.services(), folder.path(), vault, options);
    THealthReport window(windows, nullptr);
    const double millis = bestMillis(runs, [&] { window.refresh(); });
    return {millis, window.table()->model()->rowCount()};
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QDate today(2024, 4, 1);
    std::printf("%d entries, %u hardware threads\n", entryCount,
                std::thread::hardware_concurrency());

    const std::vector<QByteArray> distinct = makePasswords(0);
    std::vector<QByteArray> utf8;
    for (const QByteArray& password : distinct)
        utf8.push_back(cp932::decode(password).toUtf8());
    double sink = 0;
    const double alone = bestMillis(runs, [&] {
        for (const QByteArray& password : utf8)
            sink += ZxcvbnMatch(password.constData(), nullptr, nullptr);
    });
    std::printf("zxcvbn alone, one thread:             %8.0f passwords/s (baseline)\n",
                perSecond(alone));

    const auto measure = [&](const char* what, const std::vector<QByteArray>& passwords) {
        const std::vector<EntryStore::Item> entries = makeEntries(passwords);
        size_t listed = 0;
        const double millis = bestMillis(runs, [&] {
            const HealthReport report = buildHealthReport(entries, today);
            listed = report.rows.size();
        });
        std::printf("%-38s %8.0f passwords/s  ratio %.2f  (%.0f ms, %zu listed)\n", what,
                    perSecond(millis), alone / millis, millis, listed);
    };
    measure("report, every password distinct:", distinct);
    measure("report, 20% of the entries reused:", makePasswords(20));

    const std::vector<EntryStore::Item> reused = makeEntries(makePasswords(20));
    const double reportAlone = bestMillis(runs, [&] { buildHealthReport(reused, today); });
    const auto [windowMillis, windowRows] = timeReportWindow(reused, today);
    // What the window adds by itself: the model filled from a made report and
    // sorted for the view, against making the report.
    const HealthReport made = buildHealthReport(reused, today);
    HealthModel model;
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(HealthModel::sortRole);
    const double fill = bestMillis(runs, [&] {
        model.setReport(made, reused);
        sorted.sort(HealthModel::ReuseColumn);
    });
    std::printf("%-38s %8.1f ms  ratio %.3f to the report alone\n",
                "table model fill and sort alone:", fill, fill / reportAlone);
    std::printf("%-38s %8.0f ms  ratio %.2f to the report alone (%.0f ms, %d rows)\n",
                "report window opening, 20% reused:", windowMillis, windowMillis / reportAlone,
                reportAlone, windowRows);

    const double strengths =
        bestMillis(runs, [&] { sink += estimatePasswordStrengths(distinct).back().entropyBits; });
    std::printf("%-38s %8.0f passwords/s  ratio %.2f\n",
                "strengths alone, all threads:", perSecond(strengths), alone / strengths);
    // Printing the sum of the results keeps the compiler from dropping the work.
    std::printf("(check value %.0f)\n", sink);
    return 0;
}
