#include "about_form.h"

#include "ui/windows.h"

TAbout::TAbout(Windows& windows) : QWidget(nullptr, Qt::Window), windows_(windows)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("このソフトについて"));
}
