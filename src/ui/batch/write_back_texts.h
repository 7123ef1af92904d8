#pragma once

#include "store/batch/batch_merge.h"

#include <QString>

// What the batch list says when its write-back meets changes the main window
// made while the grid was open.
namespace write_back {

// The question, with Yes (the grid), No (the main window) and Cancel, that
// names the entries both sides changed.
QString conflictQuestion(const Merge& merge);

// The one message that tells what was merged.
QString mergedMessage(const MainWindowChanges& changes, int conflicts, Side preferred);

// The refusal when the merged entries would hold one title twice.
QString duplicateAfterMergeMessage(const QByteArray& title);

// The question, with Yes (write back), No (drop the grid's edits) and Cancel
// (stay), when the program is to end with edits not written back.
QString unwrittenEditsQuestion();

} // namespace write_back
