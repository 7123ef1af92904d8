#pragma once

#include <QString>

class QToolButton;
class QWidget;

// The tool bar of the editor and the defaults window: a row of buttons of one
// size that take no focus, so that a click leaves the focus in its field.

// An empty tool bar in `window` (object name "ToolBar1"), as wide as its buttons.
QWidget* newEditorToolBar(QWidget* window);

// Adds a button at the end of the row.
QToolButton* addEditorToolButton(QWidget* toolBar, const char* objectName, const QString& caption);
