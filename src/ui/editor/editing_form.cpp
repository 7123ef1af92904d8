#include "editing_form.h"

#include "ui/windows.h"

TEditing::TEditing(Windows& windows) : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), windows_(windows)
{
    setObjectName(QStringLiteral("Editing"));
    setWindowTitle(QStringLiteral("登録フォーム（新規）"));
}
