#include "program.h"

#include "program_lock.h"

#include "store/files/recovery_journal.h"
#include "store/files/whole_file.h"

#include "ui/about/about_form.h"
#include "ui/batch/all_edit_form.h"
#include "ui/editor/defaults_form.h"
#include "ui/editor/editing_form.h"
#include "ui/import/success_form.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/chkidoupass_form.h"
#include "ui/password/kidoupass_form.h"
#include "ui/password/setpass_form.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Removes the temporary files that saves cut short by a crash or a kill left in
// the data folder: of the data, task and option files, of the data file's
// dated backups, and of this computer's journal, its backups and the journal
// of earlier versions. Another computer's journal is that computer's to clean.
void removeLeftoversOfKilledSaves(const WindowContext& windows, const QString& journalPath)
{
    const auto name = [](const QString& path) {
        return QRegularExpression::escape(QFileInfo(path).fileName());
    };
    const QString dated = QStringLiteral("(?:\\.[0-9]{8}(?:-[0-9]+)?\\.bak)?");
    const QStringList targets{
        name(windows.dataFilePath()) + dated,
        name(windows.taskFilePath()),
        name(windows.optionFilePath()),
        name(journalPath) + dated,
        name(sharedJournalPathFor(windows.dataFilePath())),
    };
    removeStaleSaveFilesIn(QFileInfo(windows.dataFilePath()).path(),
                           QRegularExpression(QStringLiteral("(?:%1)").arg(targets.join(u'|'))));
}

} // namespace

Program::Program(platform::Platform& services, const QString& folder,
                 const encrypted_file::KdfParams& sealingParams)
    : vault_(dataFilePathIn(workFolderFrom(folder)), sealingParams),
      windows_(services, folder, vault_, options_)
{
    journal_ = std::make_unique<JournalKeeper>(vault_, services);
    removeLeftoversOfKilledSaves(windows_, journal_->path());
    windows_.mainForm = new TMainForm(windows_);
    windows_.mainForm->FormCreate();
    const bool firstRun = vault_.isFirstRun();
    windows_.allEdit = new TAllEdit(windows_);
    windows_.editing = new TEditing(windows_);
    windows_.about = new TAbout;
    windows_.option = new TOption(windows_);
    windows_.option->FormCreate();
    QObject::connect(windows_.option, &TOption::optionsConfirmed, windows_.mainForm, [this] {
        windows_.mainForm->setPasswordShown(windows_.options.showPasswordInMain);
    });
    windows_.setpass = new Tsetpass(windows_);
    windows_.setpass->FormCreate();
    windows_.defaults = new Tdefault(windows_);
    windows_.defaults->FormCreate();
    windows_.kidoupass = new Tkidoupass(windows_);
    windows_.kidoupass->FormCreate();
    QObject::connect(windows_.mainForm, &TMainForm::changesSettled, journal_.get(),
                     &JournalKeeper::settle);
    // The last run's changes are offered once the user is in, before anything
    // else is offered.
    QObject::connect(windows_.mainForm, &TMainForm::userLetIn, journal_.get(),
                     [this, firstRun] { journal_->start(firstRun); });
    windows_.chkidoupass = new Tchkidoupass(windows_);
    windows_.success = new Tsuccess(windows_);
    lock_ = std::make_unique<ProgramLock>(windows_);
    // Without a start-up window the user is in at once.
    if (!windows_.mainForm->isHeld())
        windows_.mainForm->afterLetIn();
}

Program::~Program()
{
    // Later windows may refer to earlier ones while they go: delete in reverse.
    lock_.reset();
    delete windows_.success;
    delete windows_.chkidoupass;
    delete windows_.kidoupass;
    delete windows_.defaults;
    delete windows_.setpass;
    delete windows_.option;
    delete windows_.about;
    delete windows_.editing;
    delete windows_.allEdit;
    delete windows_.mainForm;
}
