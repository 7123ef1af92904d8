// Copies of the data written elsewhere: the data file changed on disk while
// this run held it, and the conflict copies sync services leave beside it.
#include "main_form.h"

#include "store/files/sync_copies.h"
#include "store/files/whole_file.h"
#include "store/security/encrypted_file.h"
#include "store/settings/options.h"
#include "store/vault/vault.h"
#include "ui/common/error_guard.h"
#include "ui/common/merge_texts.h"
#include "ui/options/option_form.h"
#include "ui/window_context.h"

#include <QFileInfo>

void TMainForm::takeInChangesOnDisk()
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    const auto mayTakeUnencrypted = [&dialogs] {
        return dialogs.confirm(unencryptedDiskFileQuestion()) == platform::Answer::Yes;
    };
    const auto merge =
        windows_.vault.mergeChangesOnDisk(windows_.platform.clock.today(), mayTakeUnencrypted);
    if (!merge)
        return;
    if (merge->encryptionTurnedOn) {
        Options options = windows_.options;
        options.encryptDataFile = true;
        windows_.option->setOptions(options);
        // The save goes on although the option file cannot keep this.
        guarded(dialogs, [this] { saveOptions(windows_.optionFilePath(), windows_.options); });
    }
    dialogs.message(diskMergeText(*merge));
}

void TMainForm::afterLetIn()
{
    Q_EMIT userLetIn();
    const QStringList copies = findSyncConflictCopies(windows_.dataFilePath());
    if (copies.isEmpty())
        return;
    const Vault& vault = windows_.vault;
    const bool encrypting =
        vault.dataFileIsEncrypted() || vault.protection() == DataFileProtection::Encrypted;
    QStringList names;
    QStringList unencrypted; // told before anything of them is taken
    for (const QString& copy : copies) {
        names.append(QFileInfo(copy).fileName());
        if (encrypting && !encrypted_file::fileStartsEncrypted(copy))
            unencrypted.append(names.last());
    }
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    // Declined copies stay where they are and are offered again next time.
    // A copy merged never brings its start-up password (mergeCopy keeps this
    // run's), so an unencrypted one cannot change the key.
    if (dialogs.confirm(conflictCopiesQuestion(names, unencrypted)) != platform::Answer::Yes)
        return;
    const QDate today = windows_.platform.clock.today();
    QList<MergedCopy> merged;
    for (const QString& copy : copies) {
        // A copy that cannot be read or moved is left as it is.
        guarded(dialogs, [&] {
            const QByteArray text = windows_.vault.decodeFromDisk(readWholeFile(copy), copy);
            const QString backup = moveCopyToBackup(copy, windows_.dataFilePath(), today);
            merged.append({QFileInfo(copy).fileName(), windows_.vault.mergeCopy(text, today),
                           QFileInfo(backup).fileName()});
        });
    }
    if (!merged.isEmpty())
        dialogs.message(conflictCopiesMergedText(merged));
}
