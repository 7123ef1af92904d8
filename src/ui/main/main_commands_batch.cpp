// Commands of the batch list, printing and CSV exchange. (Not yet built.)
#include "main_form.h"

void TMainForm::alllist1Click() {}
void TMainForm::print1Click() {}
void TMainForm::CSV1Click() {}
void TMainForm::CSV2Click() {}
void TMainForm::DeleteCol(int) {}
