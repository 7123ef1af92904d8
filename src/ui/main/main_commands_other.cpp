// Commands of the predecessor import, options, help and About box.
// (Not yet built.)
#include "main_form.h"

void TMainForm::success1Click() {}
void TMainForm::option1Click() {}
void TMainForm::About1Click() {}
void TMainForm::Help2Click() {}
void TMainForm::N7Click() {}
