// Commands that open the entry editor and the input-defaults window.
#include "main_form.h"

#include "ui/common/shared_steps.h"
#include "ui/editor/defaults_form.h"
#include "ui/editor/editing_form.h"
#include "ui/window_context.h"

void TMainForm::addEntry()
{
    // waitForEditor disables this window and wires the editor's signals before the editor opens;
    // the editor is then centred and the title gets the focus.
    TEditing& editor = *windows_.editing;
    waitForEditor();
    editor.openNew();
    showCentred(&editor);
    editor.focusTitle();
}

void TMainForm::changeEntry()
{
    const int selected = selectedIndex();
    // A negative index means nothing is selected, so there is no entry to change.
    if (selected < 0)
        return;
    TEditing& editor = *windows_.editing;
    waitForEditor();
    editor.openChange(selected);
    showCentred(&editor);
    editor.focusTitle();
}

void TMainForm::waitForEditor()
{
    // The main window waits, visible, while the editor is open.
    setEnabled(false);
    TEditing* editor = windows_.editing;
    // waitForEditor runs on every open. Qt::UniqueConnection keeps these connections from piling
    // up, so each slot runs once per signal.
    connect(editor, &TEditing::entryStored, this, &TMainForm::editorStoredEntry,
            Qt::UniqueConnection);
    connect(editor, &TEditing::closed, this, &TMainForm::editorClosed, Qt::UniqueConnection);
}

void TMainForm::editorStoredEntry()
{
    // Storing re-enables the window and refreshes both the counter and the shown entry; closing
    // only re-enables it.
    setEnabled(true);
    updateEntryCounter();
    showSelectedEntry();
}

void TMainForm::editorClosed()
{
    setEnabled(true);
}

void TMainForm::editInputDefaults()
{
    showCentred(windows_.defaults);
    windows_.defaults->rememberDefaults();
}
