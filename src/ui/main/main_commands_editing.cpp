// Commands that open the entry editor and the input-defaults window.
#include "main_form.h"

#include "ui/editor/defaults_form.h"
#include "ui/editor/editing_form.h"
#include "ui/window_context.h"

void TMainForm::addEntry()
{
    // The main window waits, visible, while the editor is open.
    setEnabled(false);
    windows_.editing->openNew();
    showCentred(windows_.editing);
    windows_.editing->focusTitle();
}

void TMainForm::changeEntry()
{
    const int selected = selectedIndex();
    if (selected < 0)
        return;
    setEnabled(false);
    windows_.editing->openChange(selected);
    showCentred(windows_.editing);
    windows_.editing->focusTitle();
}

void TMainForm::editInputDefaults()
{
    showCentred(windows_.defaults);
    windows_.defaults->rememberDefaults();
}

void TMainForm::defout()
{
    TEditing& editor = *windows_.editing;
    const Tdefault& defaults = *windows_.defaults;
    editor.setField(TEditing::Title, QByteArray());
    editor.setField(TEditing::URL, QByteArray());
    editor.setField(TEditing::Login, defaults.fieldText(Tdefault::Login),
                    defaults.fieldBytes(Tdefault::Login));
    editor.setField(TEditing::Password, defaults.fieldText(Tdefault::Password),
                    defaults.fieldBytes(Tdefault::Password));
    editor.setField(TEditing::Mail, defaults.fieldText(Tdefault::Mail),
                    defaults.fieldBytes(Tdefault::Mail));
    editor.setField(TEditing::Genre, defaults.fieldText(Tdefault::Genre),
                    defaults.fieldBytes(Tdefault::Genre));
}
