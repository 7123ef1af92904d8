#include "kidoupass_form.h"

#include "ui/main/main_form.h"
#include "ui/windows.h"

Tkidoupass::Tkidoupass(Windows& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      windows_(windows)
{
    setObjectName(QStringLiteral("kidoupass"));
    setWindowTitle(QStringLiteral("ログインパスワード"));
    resize(174, 92);
}

void Tkidoupass::FormCreate()
{
    TMainForm& main = *windows_.mainForm;
    if (main.startupPassword().isEmpty()) {
        main.Panel6()->hide();
        return;
    }
    main.setEnabled(false);
    main.placeOver(this);
    show();
    main.Timer1().start();
}
