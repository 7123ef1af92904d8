#pragma once

// A running program with entries and input defaults, and shortcuts to drive
// the entry editor and the defaults window through their widgets.
#include "fixtures.h"

#include "store/text/cp932.h"
#include "ui/editor/defaults_form.h"
#include "ui/editor/editing_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <memory>

struct EditorRun : ProgramOnFolder {
    // Starts the program on a data file with this defaults line and these
    // entry lines; as a first run, without any file, when `defaultsLine` is null.
    explicit EditorRun(const QByteArray& defaultsLine = {}, const QList<QByteArray>& entries = {})
        : ProgramOnFolder(defaultsLine, entries)
    {
    }

    TMainForm& main() { return *run->windows().mainForm; }
    TEditing& editor() { return *run->windows().editing; }
    Tdefault& defaults() { return *run->windows().defaults; }
    Vault& vault() { return run->vault(); }
    EntryStore& store() { return vault().entries(); }
    platform::FakePlatform& fakes() { return run->fakes; }
    QStringList shown() const { return run->fakes.dialogs.shown(); }

    void setOptions(const std::function<void(Options&)>& change)
    {
        Options options = run->windows().option->options();
        change(options);
        run->windows().option->setOptions(options);
    }

    void select(int row) { main().titleList()->setCurrentIndex(store().index(row)); }

    // Puts the six texts into the editor's fields (Title, Login, Password,
    // URL, Mail, Genre) as the user leaves them.
    void type(const QStringList& texts)
    {
        TEditing& e = editor();
        e.titleEdit()->setText(texts[0]);
        e.loginCombo()->setEditText(texts[1]);
        e.passwordEdit()->setText(texts[2]);
        e.urlEdit()->setText(texts[3]);
        e.mailCombo()->setEditText(texts[4]);
        e.genreCombo()->setEditText(texts[5]);
    }

    QStringList editorTexts()
    {
        QStringList texts;
        for (int field = 0; field < TEditing::fieldCount; ++field)
            texts << editor().fieldText(TEditing::Field(field));
        return texts;
    }

    QStringList comboItems(QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // Clicks a visible tool button of `window`; false when there is none.
    [[nodiscard]] bool click(QWidget* window, const char* button)
    {
        auto* tool = window->findChild<QToolButton*>(QLatin1String(button));
        if (!tool || !tool->isVisible())
            return false;
        tool->click();
        return true;
    }
};

// Commits `text` into `widget` as an input method does.
inline void commitThroughInputMethod(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}
