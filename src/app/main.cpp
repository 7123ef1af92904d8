#include "app/application.h"
#include "app/program.h"
#include "app/program_lock.h"
#include "platform/core_dumps.h"
#include "platform/folder_claim.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    platform::keepMemoryOutOfCoreDumps();
    QApplication application(argc, argv);
    setUpApplication();

    platform::QtPlatform services;
    // The working folder is the current folder, not the program's folder.
    const QString folder = QDir::currentPath();
    // One program per folder, claimed before anything is read: two would each
    // write their own changes over the other's at the end.
    platform::FolderClaim claim(QDir(folder).filePath(QStringLiteral("data")));
    if (claim.take() == platform::FolderClaim::Outcome::HeldByAnother) {
        services.services().dialogs.message(
            QStringLiteral("このフォルダー（%1）では、Tovalune EX がすでに起動しています。\n"
                           "起動中のウィンドウを前面に表示します。")
                .arg(QDir::toNativeSeparators(folder)));
        claim.askHolderToShow();
        return 0;
    }
    Program program(services.services(), folder);
    // An encrypted data file this program cannot read: its message was shown
    // and nothing may be written over it.
    if (program.vault().access() == Vault::Access::Refused)
        return 1;
    TMainForm* mainForm = program.windows().mainForm;
    QObject::connect(&claim, &platform::FolderClaim::showRequested, &program.lock(),
                     &ProgramLock::bringToFront);
    mainForm->show();
    return QApplication::exec();
}
