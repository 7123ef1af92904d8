// Commands of the predecessor import, options, help and About box.
#include "main_form.h"

#include "ui/about/about_form.h"
#include "ui/common/shared_steps.h"
#include "ui/import/success_form.h"
#include "ui/options/option_form.h"
#include "ui/window_context.h"

void TMainForm::inheritFromPredecessor()
{
    // The predecessor import opens the success window through its menu entry.
    windows_.success->showFromMenu();
}

void TMainForm::openOptions()
{
    showCentred(windows_.option);
}

void TMainForm::showAbout()
{
    showCentred(windows_.about);
}

void TMainForm::showHelpContents()
{
    // Help contents open topic 0 through showHelpTopic, and the support help opens topic 3.
    showHelpTopic(windows_, 0);
}

void TMainForm::showSupportHelp()
{
    showHelpTopic(windows_, 3);
}
