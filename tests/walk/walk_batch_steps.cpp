/*
 * Drives the batch list: finds which column shows the passwords, edits some of its cells through
 * clicks, F2 and typing, then writes the edits back or cancels them. The model's list (mine_)
 * takes the edits only when a write-back closed the window, and any check that does not hold is
 * reported through fail(), which ends the step.
 */
#include "walk_support.h"
#include "walker.h"

#include "fixtures.h"

#include "app/program_lock.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/editing_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace walk {

using platform::Answer;

void Walker::editBatchList()
{
    // With no entries there is no cell to edit.
    if (mine_.empty())
        return;
    TAllEdit* list = openBatchList();
    if (!list)
        return;
    QTableView* view = list->gridView();
    const QAbstractItemModel* grid = view->model();
    // The password column: the one that shows every entry's password.
    int column = -1;
    // The first column whose every row equals the model's password at the same index is taken;
    // this relies on the grid's rows coming in the model's order.
    for (int c = 0; c < grid->columnCount() && column < 0; ++c) {
        bool all = true;
        for (int r = 0; r < grid->rowCount() && all; ++r)
            all = grid->index(r, c).data().toString() == shown(mine_[r].fields[2]);
        if (all)
            column = c;
    }
    if (column < 0)
        return fail(QStringLiteral("nothing lost, nothing back"),
                    QStringLiteral("no column of the batch list shows the passwords"));
    QTest::mouseClick(list->editModeButton(), Qt::LeftButton);
    List edited = mine_;
    QStringList typed;
    const int edits = 1 + below(2);
    for (int i = 0; i < edits; ++i) {
        const int row = below(int(edited.size()));
        // Each edit gets a fresh password; the same row may be picked twice, and the later text
        // then wins both in the grid and in `edited`.
        const QByteArray password = "b" + QByteArray::number(rng_() % 100000);
        const QModelIndex cell = grid->index(row, column);
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
        if (!editor)
            return fail(QStringLiteral("walk"), QStringLiteral("F2 opened no cell editor"));
        typeInto(editor, shown(password));
        // The last edit is left open in its cell: the tool bar commits it.
        if (i + 1 < edits)
            QTest::keyClick(editor, Qt::Key_Return);
        edited[row].fields[2] = password;
        typed.append(QStringLiteral("row %1 「%2」").arg(row).arg(shown(password)));
    }
    // Seven times in ten the edits are written back; otherwise they are cancelled.
    const bool writeBack = chance(70);
    line_ = typed.join(QStringLiteral(", ")) +
            (writeBack ? QStringLiteral(", 反映") : QStringLiteral(", ｷｬﾝｾﾙ"));
    QTest::mouseClick(writeBack ? list->writeBackButton() : list->cancelButton(), Qt::LeftButton);
    // A list that is still open after the write-back stored nothing, so the model stays as it was.
    if (writeBack && !list->isVisible())
        mine_ = edited;
    // Whatever is left open gets up to three cancels, so that the next step starts with the list
    // closed.
    for (int tries = 0; tries < 3 && list->isVisible(); ++tries)
        QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
    if (list->isVisible())
        fail(QStringLiteral("walk"), QStringLiteral("the batch list stayed open"));
}

} // namespace walk
