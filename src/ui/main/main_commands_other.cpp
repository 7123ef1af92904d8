// Commands of the predecessor import, options, help and About box.
#include "main_form.h"

#include "ui/about/about_form.h"
#include "ui/import/success_form.h"
#include "ui/options/option_form.h"
#include "ui/window_context.h"

void TMainForm::success1Click()
{
    windows_.success->showFromMenu();
}

void TMainForm::option1Click()
{
    CenterShow(windows_.option);
}

void TMainForm::About1Click()
{
    CenterShow(windows_.about);
}

void TMainForm::Help2Click()
{
    Helper(0);
}

void TMainForm::N7Click()
{
    Helper(3);
}
