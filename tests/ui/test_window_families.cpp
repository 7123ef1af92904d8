// Window families meet only through what they share. A file of a family (a
// folder under src/ui) includes the headers of its own family, the shared
// ones (src/ui/common, src/ui/window_context.h), the store and the platform;
// never another family's window, the program above it, or the fakes of the
// tests, except through the doors listed below by name.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

struct CrossInclude {
    const char* file;   // below src/ui
    const char* header; // below src
};

// The doors: each include across families below is a window's narrow way in
// for another one, named beside it. Any other include across families fails
// the test, and so does an entry that is no longer needed.
const CrossInclude doors[] = {
    // The main window is the hub: its commands open the other windows, and
    // its end settles the batch list's edits (settleBeforeProgramEnds).
    {"main/main_commands_batch.cpp", "ui/batch/all_edit_form.h"},         // open, openAndPrint
    {"main/main_commands_editing.cpp", "ui/editor/defaults_form.h"},      // rememberDefaults
    {"main/main_commands_editing.cpp", "ui/editor/editing_form.h"},       // openNew, entryStored
    {"main/main_commands_exchange.cpp", "ui/exchange/column_map_form.h"}, // the column map
    {"main/main_commands_health.cpp", "ui/health/health_report_form.h"},  // entryChosen
    {"main/main_commands_other.cpp", "ui/about/about_form.h"},            // the About box
    {"main/main_commands_other.cpp", "ui/import/success_form.h"},         // showFromMenu
    {"main/main_commands_other.cpp", "ui/options/option_form.h"},         // the options window
    {"main/main_commands_sync.cpp", "ui/options/option_form.h"}, // setOptions: encryption on
    // Start-up and import windows hold the main window: holdFor / release.
    {"exchange/column_map_form.cpp", "ui/main/main_form.h"},
    {"import/success_form.cpp", "ui/main/main_form.h"},
    {"password/kidoupass_form.cpp", "ui/main/main_form.h"},
    {"password/setpass_form.cpp", "ui/main/main_form.h"},
    // The first-run window hands over to the import (showOnFirstRun), and the
    // options window opens the start-up password change.
    {"password/setpass_form.cpp", "ui/import/success_form.h"},
    {"options/option_form.cpp", "ui/password/chkidoupass_form.h"},
};

const QString sourceRoot = QStringLiteral(TOVALUNE_SOURCE_DIR "/src");
const QString uiRoot = sourceRoot + QStringLiteral("/ui");

// The family of a path below src/ui: its first folder, or empty for the
// shared files beside the folders.
QString familyOf(const QString& pathBelowUi)
{
    const qsizetype slash = pathBelowUi.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : pathBelowUi.left(slash);
}

// The project headers `file` (below src/ui) includes, as paths below src:
// quoted names are looked up beside the file first, then below src; names in
// angle brackets only below src (the rest are Qt's and the system's).
QStringList projectIncludes(const QString& file)
{
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*([<"])([^">]+)[">])"),
        QRegularExpression::MultilineOption);
    QFile source(uiRoot + QLatin1Char('/') + file);
    if (!source.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    const QString text = QString::fromUtf8(source.readAll());
    const QDir src(sourceRoot);
    QStringList headers;
    for (auto match = include.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const QString name = found.captured(2);
        QStringList candidates{QDir::cleanPath(sourceRoot + QLatin1Char('/') + name)};
        if (found.captured(1) == QStringLiteral("\""))
            candidates.prepend(
                QDir::cleanPath(QFileInfo(source.fileName()).path() + QLatin1Char('/') + name));
        for (const QString& candidate : candidates) {
            if (QFileInfo(candidate).isFile()) {
                headers.append(src.relativeFilePath(candidate));
                break;
            }
        }
    }
    return headers;
}

// Whether a file of `family` may include `header` (below src) without a
// door: its own family, what the windows share, the store and the platform.
bool includeAllowed(const QString& family, const QString& header)
{
    if (header.startsWith(QStringLiteral("platform/fake/")))
        return false;
    if (header.startsWith(QStringLiteral("store/")) ||
        header.startsWith(QStringLiteral("platform/")) ||
        header.startsWith(QStringLiteral("ui/common/")) ||
        header == QStringLiteral("ui/window_context.h"))
        return true;
    return header.startsWith(QStringLiteral("ui/")) && !family.isEmpty() &&
           familyOf(header.mid(3)) == family;
}

QStringList uiFiles()
{
    QStringList files;
    const QDir ui(uiRoot);
    QDirIterator found(uiRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(ui.relativeFilePath(found.next()));
    files.sort();
    return files;
}

} // namespace

class TestWindowFamilies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFamilyIsScanned()
    {
        QSet<QString> families;
        for (const QString& file : uiFiles())
            families.insert(familyOf(file));
        for (const char* family : {"main", "batch", "editor", "password", "import", "exchange",
                                   "options", "about", "health", "common"})
            QVERIFY2(families.contains(QLatin1String(family)), family);
    }

    void windowsIncludeNoOtherFamily_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString& file : uiFiles())
            QTest::newRow(qPrintable(file)) << file;
    }
    void windowsIncludeNoOtherFamily()
    {
        QFETCH(QString, file);
        QStringList crossing;
        for (const QString& header : projectIncludes(file)) {
            if (includeAllowed(familyOf(file), header))
                continue;
            const bool listed =
                std::any_of(std::begin(doors), std::end(doors), [&](const CrossInclude& entry) {
                    return file == QLatin1String(entry.file) &&
                           header == QLatin1String(entry.header);
                });
            if (!listed)
                crossing.append(header);
        }
        QVERIFY2(crossing.isEmpty(),
                 qPrintable(file + QStringLiteral(" includes another family's or layer's ") +
                            QStringLiteral("header; reach it through a door instead: ") +
                            crossing.join(QStringLiteral(", "))));
    }

    void everyListedCrossIncludeIsStillThere_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("header");
        for (const CrossInclude& entry : doors)
            QTest::addRow("%s includes %s", entry.file, entry.header)
                << QString::fromLatin1(entry.file) << QString::fromLatin1(entry.header);
    }
    void everyListedCrossIncludeIsStillThere()
    {
        QFETCH(QString, file);
        QFETCH(QString, header);
        QVERIFY2(!includeAllowed(familyOf(file), header),
                 "not a crossing include: remove it from the list");
        QVERIFY2(projectIncludes(file).contains(header),
                 "no longer included: remove it from the list in this test");
    }
};

QTEST_GUILESS_MAIN(TestWindowFamilies)
#include "test_window_families.moc"
