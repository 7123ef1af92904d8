#pragma once

// A program run over a few entries, for driving the batch list and the CSV
// commands through their windows.

#include "fixtures.h"

#include "store/batch/batch_grid.h"
#include "ui/batch/all_edit_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

struct BatchRun : ProgramOnFolder {
    // The input defaults are Login "dl", Password "dp", Mail "dm", Genre "dg".
    explicit BatchRun(const QList<QByteArray>& entryLines, const Options& options = Options())
        : ProgramOnFolder("dl,dp,dm,dg", entryLines)
    {
        run->windows().option->setOptions(options);
    }

    TMainForm& main() { return *run->windows().mainForm; }
    TAllEdit& list() { return *run->windows().allEdit; }
    BatchGrid& grid() { return list().grid(); }
    platform::FakeDialogs& dialogs() { return run->fakes.dialogs; }
    EntryStore& store() { return run->vault().entries(); }

    // The tool bar's buttons from left to right.
    QList<QToolButton*> toolButtons()
    {
        TAllEdit& l = list();
        return {l.addRowButton(),   l.deleteRowButton(), l.moveUpButton(),    l.moveDownButton(),
                l.editModeButton(), l.widthsButton(),    l.gridLinesButton(), l.sortButton(),
                l.csvSaveButton(),  l.writeBackButton(), l.reloadButton(),    l.cancelButton(),
                l.printButton(),    l.helpButton()};
    }
    // The direction of each field's next alternating sort, in field order:
    // "a" ascending, "d" descending.
    QString nextSortDirections()
    {
        QString directions;
        for (int field = 0; field < BatchGrid::fullColumnCount; ++field) {
            directions += list().nextSortDirection(static_cast<TAllEdit::Field>(field)) ==
                                  TAllEdit::SortDirection::Ascending
                              ? QLatin1Char('a')
                              : QLatin1Char('d');
        }
        return directions;
    }
    // The grid's rows as "cell|cell|..." texts.
    QStringList rows()
    {
        QStringList result;
        for (int row = 0; row < grid().rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid().columnCount(); ++column)
                cells.append(grid().cellText(row, column));
            result.append(cells.join(QLatin1Char('|')));
        }
        return result;
    }
    QStringList headers()
    {
        QStringList result;
        for (int column = 0; column < grid().columnCount(); ++column)
            result.append(grid().header(column));
        return result;
    }
    QList<QByteArray> storeLines()
    {
        QList<QByteArray> lines;
        for (const auto& item : store().items())
            lines.append(item.line);
        return lines;
    }
    // Types `text` into a cell as a cell editor commits it.
    void edit(int row, int column, const QString& text)
    {
        QVERIFY(grid().setData(grid().index(row, column), text));
    }
    // Clicks a cell and opens its editor with F2, as a user does in edit mode:
    // the open editor, or null.
    QLineEdit* openEditor(int row, int column)
    {
        QTableView* view = list().gridView();
        const QModelIndex cell = grid().index(row, column);
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::keyClick(view, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(view->indexWidget(cell));
    }
    // Opens a cell's editor and replaces its text by typing `text`, leaving
    // the editor open: the editor, or null.
    QLineEdit* typeInto(int row, int column, const QString& text)
    {
        QLineEdit* editor = openEditor(row, column);
        if (!editor)
            return nullptr;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        for (const QChar character : text) {
            // keyClicks takes Latin-1 only; other characters come as an input
            // method sends them.
            if (character.unicode() < 0x80)
                QTest::keyClick(editor, character.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(character),
                                    Qt::NoModifier);
        }
        return editor;
    }
    // The cell editor open in the grid, or null.
    QWidget* openCellEditor()
    {
        QTableView* view = list().gridView();
        return view->indexWidget(view->currentIndex());
    }
    void expectShown(const QStringList& expected)
    {
        QCOMPARE(dialogs().shown(), expected);
        dialogs().clearShown();
    }
    void expectNoProblems()
    {
        QVERIFY2(dialogs().problems().isEmpty(), qPrintable(dialogs().problems()));
    }
};

inline Options withBatchFields(bool login, bool password, bool url, bool mail, bool genre,
                               bool regDay, bool refDay)
{
    Options options;
    options.batchShowLogin = login;
    options.batchShowPassword = password;
    options.batchShowURL = url;
    options.batchShowMail = mail;
    options.batchShowGenre = genre;
    options.batchShowRegDay = regDay;
    options.batchShowRefDay = refDay;
    return options;
}
