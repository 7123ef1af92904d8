#pragma once

// The whole program on fakes with a data file of given entries, the main
// window shown and active, for the main window's tests.

#include "fixtures.h"

#include "store/entries/entry.h"
#include "store/settings/options.h"
#include "store/text/cp932.h"
#include "ui/main/detail_panel.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <functional>

// Two entries: one changed (both dates), one never changed (no RefDay).
inline QList<QByteArray> sampleEntries()
{
    return {sjis("サンプル銀行,yamada,s3cret,www.example.com,yamada@example.com,銀行,"
                 "2024/03/05,2024/03/06"),
            sjis("Mail Box,bob,pw-bob,https://mail.example.org/,bob@example.org,メール,"
                 "2024/01/02,")};
}

class MainWindowRun : public ProgramOnFolder {
public:
    // `clipboard`, when given, stands in for the fake one.
    explicit MainWindowRun(const QList<QByteArray>& entryLines = sampleEntries(),
                           platform::Clipboard* clipboard = nullptr)
        : ProgramOnFolder("login0,pass0,mail0,genre0", entryLines, clipboard),
          main(run->windows().mainForm)
    {
    }

    platform::FakePlatform& fakes() { return run->fakes; }
    WindowContext& windows() { return run->windows(); }

    // Changes the Options in force, as the options window would.
    void changeOptions(const std::function<void(Options&)>& change)
    {
        Options options = windows().option->options();
        change(options);
        windows().option->setOptions(options);
    }

    // Shows the window, makes it active and gives the title list the focus.
    bool showWithListFocus()
    {
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main))
            return false;
        main->titleList()->setFocus();
        return main->titleList()->hasFocus();
    }

    QPoint titlePoint(int row) const
    {
        QListView* list = main->titleList();
        return list->visualRect(list->model()->index(row, 0)).center();
    }
    void clickTitle(int row)
    {
        QTest::mouseClick(main->titleList()->viewport(), Qt::LeftButton, {}, titlePoint(row));
    }

    // Selects a title as another command does, and shows it.
    void showEntry(int row)
    {
        main->selectIndex(row);
        main->showSelectedEntry();
    }

    QLineEdit* field(const char* name) const
    {
        return main->detailPanel()->findChild<QLineEdit*>(QLatin1String(name));
    }
    void trigger(const char* command) { main->action(QLatin1String(command))->trigger(); }
    QStringList titles() const
    {
        QStringList result;
        const EntryStore& entries = run->vault().entries();
        for (int row = 0; row < entries.size(); ++row)
            result.append(cp932::decode(entries.title(row)));
        return result;
    }

    TMainForm* main;
};
