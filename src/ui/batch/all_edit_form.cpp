#include "all_edit_form.h"

#include "ui/windows.h"

TAllEdit::TAllEdit(Windows& windows) : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), windows_(windows)
{
    setObjectName(QStringLiteral("AllEdit"));
    setWindowTitle(QStringLiteral("一括リスト"));
}
