// Commands on the entry list: copies, site jump, reordering, deletion, search.
// (Filled by the main-window work; not yet built.)
#include "main_form.h"

void TMainForm::Delete1Click() {}
void TMainForm::alldelete1Click() {}
void TMainForm::up1Click() {}
void TMainForm::down1Click() {}
void TMainForm::suite1Click() {}
void TMainForm::Search1Click() {}
void TMainForm::FindPre1Click() {}
void TMainForm::FindNext1Click() {}
void TMainForm::SearchBuffer1Click() {}
void TMainForm::LoginCopy1Click() {}
void TMainForm::PasswordCopy1Click() {}
void TMainForm::URLCopy1Click() {}
void TMainForm::MailCopy1Click() {}
void TMainForm::Reg1Click() {}
void TMainForm::Eraser() {}
void TMainForm::setPasswordShown(bool) {}
