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
    program.windows().mainForm->show();
    return QApplication::exec();
}
