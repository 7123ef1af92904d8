#include "chkidoupass_form.h"

#include "ui/windows.h"

Tchkidoupass::Tchkidoupass(Windows& windows) : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), windows_(windows)
{
    setObjectName(QStringLiteral("chkidoupass"));
    setWindowTitle(QStringLiteral("起動時パスワード変更"));
}
