// Commands that open the entry editor and the input-defaults window.
// (Not yet built.)
#include "main_form.h"

void TMainForm::new1Click() {}
void TMainForm::change1Click() {}
void TMainForm::default1Click() {}
void TMainForm::defout() {}
