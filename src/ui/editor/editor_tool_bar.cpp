/*
 * Makes the editor's tool bar as a widget holding one horizontal row, then appends buttons of one
 * fixed size to that row. newEditorToolBar must come first, since addEditorToolButton adds to the
 * bar's layout.
 */
#include "editor_tool_bar.h"

#include <QHBoxLayout>
#include <QToolButton>

QWidget* newEditorToolBar(QWidget* window)
{
    auto* toolBar = new QWidget(window);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // SetFixedSize keeps the bar exactly as wide as its buttons, with no spacing or margins
    // between them.
    row->setSizeConstraint(QLayout::SetFixedSize);
    return toolBar;
}

QToolButton* addEditorToolButton(QWidget* toolBar, const char* objectName, const QString& caption)
{
    auto* button = new QToolButton(toolBar);
    button->setObjectName(QLatin1String(objectName));
    button->setText(caption);
    button->setFixedSize(55, 36);
    button->setFocusPolicy(Qt::NoFocus);
    toolBar->layout()->addWidget(button);
    return button;
}
