#include "about_form.h"

#include "ui/windows.h"

TAbout::TAbout(Windows& windows) : QWidget(nullptr, Qt::Window), windows_(windows)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("このソフトについて"));
}

void TAbout::JumpURL(const QString& question, const QString& address)
{
    if (windows_.platform.dialogs.confirm(question) == platform::Answer::Yes)
        AutoJumpURL(address);
}

void TAbout::AutoJumpURL(const QString& address)
{
    windows_.platform.shell.openAddress(address);
}
