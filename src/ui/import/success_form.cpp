#include "success_form.h"

#include "ui/windows.h"

Tsuccess::Tsuccess(Windows& windows) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), windows_(windows)
{
    setObjectName(QStringLiteral("success"));
    setWindowTitle(QStringLiteral("全バージョンからの引き続き"));
}
