// Start-up as it happens: the ten windows come into existence in their fixed
// order, each window's creation handler acts before the next window exists,
// the three start-up paths, and window titles that stand as captioned.
#include "fixtures.h"

#include "app/application.h"
#include "store/text/cp932.h"
#include "ui/about/about_form.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/defaults_form.h"
#include "ui/editor/editing_form.h"
#include "ui/import/success_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"
#include "ui/password/setpass_form.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QTest>

namespace {

// Watches widgets come into existence from outside the program: a widget gets
// its first event while it is being constructed.
class BirthWatch : public QObject {
public:
    BirthWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~BirthWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Widgets born so far.
    int count() const { return int(born_.size()); }
    // Place of `widget` in the order of birth; -1 when never seen.
    int placeOf(const QObject* widget) const { return int(born_.lastIndexOf(widget)); }
    // Births counted when `window` was first shown; -1 when never shown.
    int countWhenShown(const QObject* window) const { return shownAt_.value(window, -1); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (!alive_.contains(watched)) {
            alive_.insert(watched);
            born_.append(watched);
            // A later widget may be born where a gone one lived.
            connect(watched, &QObject::destroyed, this,
                    [this](QObject* gone) { alive_.remove(gone); });
        }
        if (event->type() == QEvent::Show && !shownAt_.contains(watched))
            shownAt_.insert(watched, count());
        return false;
    }

private:
    QList<const QObject*> born_;
    QSet<const QObject*> alive_;
    QHash<const QObject*, int> shownAt_;
};

// The ten windows in their creation order, with their captions.
QList<std::pair<QWidget*, QString>> windowsInOrder(WindowContext& w)
{
    return {{w.mainForm, QStringLiteral("Tovalune EX")},
            {w.allEdit, QStringLiteral("一括リスト")},
            {w.editing, QStringLiteral("登録フォーム（新規）")},
            {w.about, QStringLiteral("このソフトについて")},
            {w.option, QStringLiteral("オプション")},
            {w.setpass, QStringLiteral("起動時パスワード設定")},
            {w.defaults, QStringLiteral("新規作成時初期値設定")},
            {w.kidoupass, QStringLiteral("ログインパスワード")},
            {w.chkidoupass, QStringLiteral("起動時パスワード変更")},
            {w.success, QStringLiteral("前バージョンからの引き続き")}};
}

const QByteArray entryLine = "Alpha,a-login,a-pass,,,,2024/01/01,";

enum class Path { FirstRun, LaterRunWithoutPassword, LaterRunWithPassword };

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CHECK_EVERY_DIALOG_ANSWERED(); }

    void tenWindowsComeIntoExistenceInTheirOrder()
    {
        WorkFolder folder;
        BirthWatch watch;
        ProgramRun run(folder);
        int previous = -1;
        for (const auto& [window, caption] : windowsInOrder(run.windows())) {
            QVERIFY2(window, qPrintable(caption));
            QCOMPARE(window->windowTitle(), caption);
            const int place = watch.placeOf(window);
            QVERIFY2(place > previous, qPrintable(caption + QStringLiteral(" came too early")));
            previous = place;
        }
    }

    // What a creation handler does shows before the next window is born.
    void eachCreationHandlerActsBeforeTheNextWindowExists_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<bool>("unreadableDataFile");
        QTest::newRow("first-run window shows itself") << Path::FirstRun << false;
        QTest::newRow("login window shows itself") << Path::LaterRunWithPassword << false;
        QTest::newRow("main window reports the unreadable data file")
            << Path::LaterRunWithoutPassword << true;
    }
    void eachCreationHandlerActsBeforeTheNextWindowExists()
    {
        QFETCH(Path, path);
        QFETCH(bool, unreadableDataFile);
        WorkFolder folder;
        if (path != Path::FirstRun)
            folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        if (path == Path::LaterRunWithPassword)
            folder.writeDataText(",,,\r\npw\r\n" + entryLine + "\r\n");
        if (unreadableDataFile)
            QVERIFY(QDir().mkpath(folder.file(QStringLiteral("data/data.tvl"))));
        BirthWatch watch;
        int countAtError = -1;
        ProgramRun run(folder, nullptr, [&](platform::FakePlatform& fakes) {
            fakes.dialogs.watcher = [&](const QString& box) {
                if (box.startsWith(QStringLiteral("error: ")) && countAtError < 0)
                    countAtError = watch.count();
            };
        });
        WindowContext& w = run.windows();
        switch (path) {
        case Path::FirstRun:
            QVERIFY(watch.countWhenShown(w.setpass) > watch.placeOf(w.setpass));
            QVERIFY(watch.countWhenShown(w.setpass) <= watch.placeOf(w.defaults));
            break;
        case Path::LaterRunWithPassword:
            QVERIFY(watch.countWhenShown(w.kidoupass) > watch.placeOf(w.kidoupass));
            QVERIFY(watch.countWhenShown(w.kidoupass) <= watch.placeOf(w.chkidoupass));
            break;
        case Path::LaterRunWithoutPassword:
            QCOMPARE(run.fakes.dialogs.shown().size(), 1);
            QVERIFY(countAtError > watch.placeOf(w.mainForm));
            QVERIFY(countAtError <= watch.placeOf(w.allEdit));
            break;
        }
    }

    void threeStartUpPaths_data()
    {
        QTest::addColumn<Path>("path");
        QTest::newRow("first run: first-run window") << Path::FirstRun;
        QTest::newRow("later run, no password: usable at once") << Path::LaterRunWithoutPassword;
        QTest::newRow("later run, password: login window") << Path::LaterRunWithPassword;
    }
    void threeStartUpPaths()
    {
        QFETCH(Path, path);
        WorkFolder folder;
        if (path != Path::FirstRun)
            folder.write(QStringLiteral("data/task.tvl"), laterRunTaskFile());
        // A data file exists on every path; a first run does not read it.
        const QByteArray password = path == Path::LaterRunWithPassword ? "pw" : "";
        folder.writeDataText(sjis("山田,,m@x,仕事\r\n") + password + "\r\n" + entryLine + "\r\n");
        ProgramRun run(folder);
        WindowContext& w = run.windows();
        TMainForm& main = *w.mainForm;
        Vault& vault = w.vault;

        QWidget* passwordWindow = nullptr;
        if (path == Path::FirstRun)
            passwordWindow = w.setpass;
        else if (path == Path::LaterRunWithPassword)
            passwordWindow = w.kidoupass;
        QCOMPARE(w.setpass->isVisible(), passwordWindow == w.setpass);
        QCOMPARE(w.kidoupass->isVisible(), passwordWindow == w.kidoupass);
        QCOMPARE(main.isEnabled(), passwordWindow == nullptr);
        // Only the login keeps the list covered.
        QCOMPARE(main.coverPanel()->isHidden(), path != Path::LaterRunWithPassword);
        QCOMPARE(vault.startupFlag(), QByteArray("1"));
        // What the later windows found: the store, the password, and the
        // defaults line, which the defaults window shows and the vault keeps.
        const bool read = path != Path::FirstRun;
        QCOMPARE(vault.entries().size(), read ? 1 : 0);
        QCOMPARE(vault.startupPassword(), password);
        QCOMPARE(w.defaults->defaultsLine(), read ? sjis("山田,,m@x,仕事") : QByteArray(",,,"));
        QCOMPARE(vault.defaultsLine(), w.defaults->defaultsLine());
        for (QWidget* other :
             {static_cast<QWidget*>(w.allEdit), static_cast<QWidget*>(w.editing),
              static_cast<QWidget*>(w.about), static_cast<QWidget*>(w.option),
              static_cast<QWidget*>(w.defaults), static_cast<QWidget*>(w.chkidoupass),
              static_cast<QWidget*>(w.success)})
            QVERIFY2(!other->isVisible(), qPrintable(other->windowTitle()));

        // The program shows the main window; the focus timer then brings the
        // password window to the front.
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        if (passwordWindow) {
            QTRY_VERIFY_WITH_TIMEOUT(passwordWindow->isActiveWindow(), 2000);
            QVERIFY(passwordWindow->focusWidget() && passwordWindow->focusWidget()->hasFocus());
        }
        QVERIFY(!main.focusTimer().isActive());
    }

    void windowTitlesStandAsCaptioned()
    {
        setUpApplication();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tovalune EX"));
        // A display name set apart from the name is what Qt's X11 platform
        // appends to every title a window manager shows ("… — Tovalune EX").
        // Without one, the display name follows the name.
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        const QString displayName = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(QStringLiteral("Tovalune EX"));
        QCOMPARE(displayName, QStringLiteral("probe"));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
