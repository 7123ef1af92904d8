#include "app/application.h"
#include "app/program.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    setUpApplication();

    platform::QtPlatform services;
    // The working folder is the current folder, not the program's folder.
    Program program(services.services(), QDir::currentPath());
    // An encrypted data file this program cannot read: its message was shown
    // and nothing may be written over it.
    if (program.vault().access() == Vault::Access::Refused)
        return 1;
    program.windows().mainForm->show();
    return QApplication::exec();
}
