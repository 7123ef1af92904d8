// Commands of the batch list and its printing.
#include "main_form.h"

#include "ui/batch/all_edit_form.h"
#include "ui/window_context.h"

void TMainForm::openBatchList()
{
    windows_.allEdit->open();
}

bool TMainForm::settleBatchListEdits()
{
    return windows_.allEdit->settleBeforeProgramEnds();
}

void TMainForm::printBatchList()
{
    windows_.allEdit->openAndPrint();
}
