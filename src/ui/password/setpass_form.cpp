#include "setpass_form.h"

#include "ui/main/main_form.h"
#include "ui/windows.h"

Tsetpass::Tsetpass(Windows& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      windows_(windows)
{
    setObjectName(QStringLiteral("setpass"));
    setWindowTitle(QStringLiteral("起動時パスワード設定"));
    resize(321, 140);
}

void Tsetpass::FormCreate()
{
    TMainForm& main = *windows_.mainForm;
    if (main.startupFlag() != "0")
        return;
    main.setEnabled(false);
    main.placeOver(this);
    show();
    main.Timer1().start();
    main.startupFlag() = "1";
}
