// The data owner without any window: start-up read, reload, save and the
// backup of a data file the run did not read.
#include "file_mode.h"
#include "fixtures.h"
#include "write_faults.h"

#include "store/files/data_file.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"
#include "store/security/secret_bytes.h"
#include "store/vault/vault.h"

#include <QDir>

#include <memory>

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <thread>
#include <vector>

namespace {

// Data text as a later run finds it: a defaults line, a start-up password line, then one line per
// entry, each ending in CRLF. The second entry keeps the spaces around p2, so the comparisons
// below show that entry lines are kept exactly as stored.
const QByteArray storedText = "dl,dp,dm,dg,extra\r\nstart pw\r\n"
                              "t1,l1,p1,,,,2024/03/05,\r\n"
                              "t2,l2, p2 ,,,,2024/03/05,2024/04/01\r\n";

// Every test keeps the data file at data/data.tvl, the same relative place the WorkFolder helpers
// write to and read from.
QString dataFile(const WorkFolder& folder)
{
    return folder.file(QStringLiteral("data/data.tvl"));
}

// Collects the raw line of each entry in store order, so a test can compare the entries with the
// text they came from.
QList<QByteArray> linesOf(const Vault& vault)
{
    QList<QByteArray> lines;
    for (const EntryStore::Item& item : vault.entries().items())
        lines.append(item.line);
    return lines;
}

// A vault over the data file of `folder`, read as a later run reads it; an
// encrypted one unlocked with `password`.
std::unique_ptr<Vault> openedVault(const WorkFolder& folder, const QByteArray& password = {})
{
    // testKdfParams are the same key-derivation parameters the fixtures seal with, so an encrypted
    // test file can be opened here.
    auto vault = std::make_unique<Vault>(dataFile(folder), testKdfParams);
    // Flag "1" is a later run; with "0" openAtStartUp reads nothing (see
    // startUpReadsNothingOnAFirstRunOrWithoutAFile).
    vault->setStartupFlag("1");
    vault->openAtStartUp();
    // An encrypted file leaves the vault Locked after start-up and needs the password; when the
    // vault is not locked, the password is never used.
    if (vault->access() == Vault::Access::Locked &&
        vault->unlock(SecretBytes::copyOf(password)) != Vault::Unlock::Opened)
        qFatal("the test's data file did not open");
    return vault;
}

// The files of the data folder, hidden ones (a save's temporary file) too.
QStringList dataFolderFiles(const WorkFolder& folder)
{
    // Hidden and System are listed too, so a temporary file a save leaves behind is counted even
    // if it is hidden.
    return QDir(folder.file(QStringLiteral("data")))
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Each test builds its own WorkFolder and Vault. cleanup clears any injected write fault, so a
// fault set in one test cannot hit a save in the next.
class TestVault : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row, whether the test passed or not.
    void cleanup() { write_faults::clear(); }

    // Reads a scrambled later-run file, checks each part, and writes the unchanged state back out
    // to the identical bytes.
    void startUpReadsEveryPartOfTheDataText()
    {
        WorkFolder folder;
        folder.writeDataText(storedText);
        Vault vault(dataFile(folder));
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        QCOMPARE(vault.defaultsLine(), QByteArray("dl,dp,dm,dg,extra"));
        QCOMPARE(vault.startupPassword(), QByteArray("start pw"));
        QCOMPARE(linesOf(vault), (QList<QByteArray>{"t1,l1,p1,,,,2024/03/05,",
                                                    "t2,l2, p2 ,,,,2024/03/05,2024/04/01"}));
        // A file just read holds what this run read, so it counts as ours.
        QVERIFY(vault.dataFileIsOurs());
        // Nothing changed: the text written is the text read, byte for byte.
        QCOMPARE(vault.dataText(), storedText);
    }

    // On a first run (flag "0") the file is never read, so a file that is present is not ours:
    // this run does not know what it holds. With no file at all there is nothing to lose, so it
    // counts as ours.
    void startUpReadsNothingOnAFirstRunOrWithoutAFile_data()
    {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("ours");
        QTest::newRow("first run, file present") << QByteArray("0") << true << false;
        QTest::newRow("first run, no file") << QByteArray("0") << false << true;
        QTest::newRow("later run, no file") << QByteArray("1") << false << true;
    }
    // Whatever the row, the defaults line, the password and the entries all stay empty after
    // start-up.
    void startUpReadsNothingOnAFirstRunOrWithoutAFile()
    {
        QFETCH(QByteArray, flag);
        QFETCH(bool, fileExists);
        QFETCH(bool, ours);
        WorkFolder folder;
        if (fileExists)
            folder.writeDataText(storedText);
        Vault vault(dataFile(folder));
        vault.setStartupFlag(flag);
        vault.openAtStartUp();
        QVERIFY(vault.entries().isEmpty());
        QVERIFY(vault.startupPassword().isEmpty());
        QVERIFY(vault.defaultsLine().isEmpty());
        QCOMPARE(vault.dataFileIsOurs(), ours);
    }

    // When the data path cannot be read as a file, openAtStartUp throws FileError. The vault stays
    // empty and does not count the path as ours, so a later save will not take it for this run's
    // file.
    void unreadableFileLeavesAnEmptyVaultThatIsNotOurs()
    {
        WorkFolder folder;
        // A folder where the file should be cannot be read as a file.
        QDir().mkpath(dataFile(folder));
        Vault vault(dataFile(folder));
        vault.setStartupFlag("1");
        QVERIFY_THROWS_EXCEPTION(FileError, vault.openAtStartUp());
        QVERIFY(vault.entries().isEmpty());
        QVERIFY(!vault.dataFileIsOurs());
    }

    // Each row gives the bytes on disk after start-up. Only content counts: identical bytes
    // written again stay ours. Any other content is not ours, even at the same length or empty. A
    // removed file counts as ours.
    void dataFileIsOursOnlyWhileItHoldsWhatThisRunReadOrWrote_data()
    {
        QTest::addColumn<QByteArray>("onDisk"); // null: the file removed
        QTest::addColumn<bool>("ours");
        QTest::newRow("untouched") << QByteArray(storedText) << true;
        QTest::newRow("written again alike") << QByteArray(storedText) << true;
        QTest::newRow("changed elsewhere") << QByteArray(storedText + "t3,,p,,,,,\r\n") << false;
        QTest::newRow("changed elsewhere, same length")
            << QByteArray(storedText).replace("t1,", "t9,") << false;
        QTest::newRow("emptied elsewhere") << QByteArray("") << false;
        QTest::newRow("removed") << QByteArray() << true;
    }
    void dataFileIsOursOnlyWhileItHoldsWhatThisRunReadOrWrote()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, ours);
        WorkFolder folder;
        folder.writeDataText(storedText);
        Vault vault(dataFile(folder));
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        // The null row deletes the file, "untouched" leaves it alone, and every other row rewrites
        // it, including the identical bytes of "written again alike".
        if (onDisk.isNull())
            QVERIFY(QFile::remove(dataFile(folder)));
        else if (QTest::currentDataTag() != QByteArrayLiteral("untouched"))
            folder.writeDataText(onDisk);
        QCOMPARE(vault.dataFileIsOurs(), ours);
        // A file changed elsewhere is merged before it is written over.
        const QDate today(2024, 5, 1);
        // A file that is not ours is never written over: save returns ChangedOnDisk instead of
        // Written.
        QCOMPARE(vault.save(today),
                 ours ? Vault::SaveResult::Written : Vault::SaveResult::ChangedOnDisk);
        if (!ours) {
            // The refused save wrote nothing, so the disk still holds the bytes put there by the
            // row.
            QCOMPARE(folder.readDataText(), onDisk);
            // Once the disk version is merged in, the file counts as known and the next save goes
            // through.
            QVERIFY(vault.mergeChangesOnDisk(today));
            QCOMPARE(vault.save(today), Vault::SaveResult::Written);
        }
        // After a save the file is what this run wrote.
        QVERIFY(vault.dataFileIsOurs());
    }

    // reloadToStartUp rereads the file. Entries and the start-up password come back as stored,
    // while the defaults line set during this run is kept.
    void reloadDropsThisRunsChangesButKeepsTheDefaults()
    {
        WorkFolder folder;
        folder.writeDataText(storedText);
        Vault vault(dataFile(folder));
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        vault.entries().remove(0);
        vault.entries().appendLine("new,,np,,,,2024/05/01,");
        vault.setStartupPassword("changed");
        vault.setDefaultsLine("a,b,c,d");

        QVERIFY(vault.reloadToStartUp());
        QCOMPARE(linesOf(vault), (QList<QByteArray>{"t1,l1,p1,,,,2024/03/05,",
                                                    "t2,l2, p2 ,,,,2024/03/05,2024/04/01"}));
        QCOMPARE(vault.startupPassword(), QByteArray("start pw"));
        QCOMPARE(vault.defaultsLine(), QByteArray("a,b,c,d"));
    }

    // With no file to read, reloadToStartUp returns false and leaves the in-memory entries (here
    // the one added line) as they are.
    void reloadWithoutAFileChangesNothing()
    {
        WorkFolder folder;
        Vault vault(dataFile(folder));
        vault.entries().appendLine("kept,,p,,,,2024/05/01,");
        QVERIFY(!vault.reloadToStartUp());
        QCOMPARE(vault.entries().size(), 1);
    }

    // A reload that cannot read the file (a folder stands in its place) throws FileError. The
    // entries end up empty, but the start-up password set during this run is kept.
    void failedReloadKeepsTheStartupPassword()
    {
        WorkFolder folder;
        Vault vault(dataFile(folder));
        vault.setStartupPassword("set this run");
        vault.entries().appendLine("gone,,p,,,,2024/05/01,");
        QDir().mkpath(dataFile(folder));
        QVERIFY_THROWS_EXCEPTION(FileError, vault.reloadToStartUp());
        QVERIFY(vault.entries().isEmpty());
        QCOMPARE(vault.startupPassword(), QByteArray("set this run"));
    }

    // No file exists, so nothing is read. The save writes the defaults line, the password and each
    // entry as CRLF lines in scrambled form, which readDataText undoes. No temporary file or
    // backup stays in the folder.
    void saveWritesTheScrambledDataText()
    {
        WorkFolder folder;
        Vault vault(dataFile(folder));
        vault.openAtStartUp();
        vault.setDefaultsLine("l,p,m,g");
        vault.setStartupPassword("pw");
        vault.entries().appendLine("t,,p,,,,2024/05/01,");
        vault.save(QDate(2024, 5, 1));
        QCOMPARE(folder.readDataText(), QByteArray("l,p,m,g\r\npw\r\nt,,p,,,,2024/05/01,\r\n"));
        QVERIFY(vault.dataFileIsOurs());
        QCOMPARE(QDir(folder.file(QStringLiteral("data"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("data.tvl")});
    }

    // A first run does not read an existing file, so its first save keeps that file as a backup
    // named with the save date. data.tvl.20240501.bak is already taken, so the copy becomes
    // data.tvl.20240501-2.bak and the older backup is left untouched.
    void saveKeepsAFileThisRunDidNotRead()
    {
        WorkFolder folder;
        folder.writeDataText(storedText);
        const QByteArray onDisk = folder.read(QStringLiteral("data/data.tvl"));
        folder.write(QStringLiteral("data/data.tvl.20240501.bak"), "an older backup");
        Vault vault(dataFile(folder)); // first run: the file is not read
        vault.openAtStartUp();
        vault.entries().appendLine("t,,p,,,,2024/05/01,");
        vault.save(QDate(2024, 5, 1));
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240501.bak")),
                 QByteArray("an older backup"));
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240501-2.bak")), onDisk);
        // Nothing was read, so the defaults line and the password are both empty: "\r\n\r\n" comes
        // before the single entry.
        QCOMPARE(folder.readDataText(), QByteArray("\r\n\r\nt,,p,,,,2024/05/01,\r\n"));
        // Once written, the file is ours: the next save keeps no further copy.
        vault.save(QDate(2024, 5, 1));
        QVERIFY(!folder.exists(QStringLiteral("data/data.tvl.20240501-3.bak")));
    }

    // Saving through a symbolic link writes the text into the target and keeps the link a link.
    // The target ends up with mode 0600, and neither folder keeps a temporary file or a backup.
    void saveGoesThroughASymbolicLink()
    {
        if (!hasPosixModes())
            QSKIP("symbolic links need POSIX here");
        WorkFolder folder;
        WorkFolder synced; // where the link points, a sync folder say
        synced.writeDataText(storedText);
        folder.write(QStringLiteral("data/task.tvl"), "");
        const QString target = synced.file(QStringLiteral("data/data.tvl"));
        // QFile::link(target, name) makes the data path a link to the data file in the other
        // folder.
        QVERIFY(QFile::link(target, dataFile(folder)));
        Vault vault(dataFile(folder));
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        vault.entries().appendLine("t3,,p,,,,2024/05/01,");
        vault.save(QDate(2024, 5, 1));
        vault.entries().appendLine("t4,,p,,,,2024/05/01,");
        vault.save(QDate(2024, 5, 1));

        // The save must not replace the link with a plain file.
        QVERIFY(QFileInfo(dataFile(folder)).isSymbolicLink());
        QCOMPARE(QFileInfo(dataFile(folder)).symLinkTarget(), target);
        // Both saves appended to the text read through the link: t3, then t4.
        QCOMPARE(synced.readDataText(),
                 storedText + "t3,,p,,,,2024/05/01,\r\nt4,,p,,,,2024/05/01,\r\n");
        // 0600: only the owner can read and write the target after the save.
        QCOMPARE(fileMode(target), 0600);
        // No temporary file or backup stays on either side of the link.
        const auto files = [](const WorkFolder& at) {
            return QDir(at.file(QStringLiteral("data")))
                .entryList(QDir::Files | QDir::Hidden | QDir::System);
        };
        QCOMPARE(files(folder),
                 (QStringList{QStringLiteral("data.tvl"), QStringLiteral("task.tvl")}));
        QCOMPARE(files(synced), QStringList{QStringLiteral("data.tvl")});
        QVERIFY(vault.dataFileIsOurs());

        // A save killed before its rename leaves its file beside the target,
        // where the next start finds it.
        write_faults::inject(write_faults::Step::Crash);
        // With Crash injected the save throws before it renames. Its temporary file stays next to
        // the target in the synced folder, not next to the link, which is why that folder now
        // holds two files.
        QVERIFY_THROWS_EXCEPTION(FileError, vault.save(QDate(2024, 5, 1)));
        QCOMPARE(files(synced).size(), 2);
        // Given the link path, removeStaleSaveFiles still cleans the target's folder, following
        // the link as the save did.
        removeStaleSaveFiles(dataFile(folder));
        QCOMPARE(files(synced), QStringList{QStringLiteral("data.tvl")});
    }

    // Each row chooses the write step at which the other PC's version lands. For the scrambled
    // file it lands during the flush. For the encrypted file it lands either at the Create step,
    // after key derivation, or at the flush just before the rename.
    void aVersionArrivingDuringTheSaveIsMergedNotWrittenOver_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<int>("step");
        QTest::newRow("scrambled, while the file is written")
            << false << int(write_faults::Step::Flush);
        QTest::newRow("encrypted, after the key derivation")
            << true << int(write_faults::Step::Create);
        QTest::newRow("encrypted, right before the rename")
            << true << int(write_faults::Step::Flush);
    }
    // A version that arrives mid-save makes the save return ChangedOnDisk with the arrived bytes
    // intact. The merge then adds that version's entry, and the next save writes base + theirs +
    // mine and keeps the arrived bytes as a dated backup.
    void aVersionArrivingDuringTheSaveIsMergedNotWrittenOver()
    {
        QFETCH(bool, encrypted);
        QFETCH(int, step);
        WorkFolder folder;
        const QByteArray password = "pw";
        const QByteArray base = ",,,\r\npw\r\none,,p1,,,,2024/05/01,\r\n";
        const QByteArray arriving = base + "theirs,,pt,,,,2024/05/01,\r\n";
        if (encrypted)
            folder.writeEncryptedDataText(base, password);
        else
            folder.writeDataText(base);
        // Opened as a later run; for the encrypted case the vault is unlocked with "pw".
        const std::unique_ptr<Vault> vault = openedVault(folder, password);
        vault->entries().appendLine("mine,,pm,,,,2024/05/01,");
        const QDate today(2024, 5, 1);
        // Written by the other PC under the same password, and brought here.
        write_faults::atStep(static_cast<write_faults::Step>(step), [&] {
            if (encrypted)
                folder.writeEncryptedDataText(arriving, password);
            else
                folder.writeDataText(arriving);
        });
        // Read before the save starts, so this is the base file, not the arriving one.
        const QByteArray before = folder.read(QStringLiteral("data/data.tvl"));
        QCOMPARE(vault->save(today), Vault::SaveResult::ChangedOnDisk);
        const QByteArray theirBytes = folder.read(QStringLiteral("data/data.tvl"));
        // The bytes on disk are now the arrived ones, not the base read before, and the save did
        // not write over them.
        QVERIFY(theirBytes != before);
        // The refused save leaves no temporary file behind.
        QCOMPARE(dataFolderFiles(folder), QStringList{QStringLiteral("data.tvl")});

        const auto merge = vault->mergeChangesOnDisk(today);
        QVERIFY(merge);
        QVERIFY(merge->report);
        // addedFromTheirs lists the first field of each entry taken from the disk version; here
        // only "theirs".
        QCOMPARE(merge->report->addedFromTheirs, std::vector<QByteArray>{"theirs"});
        QCOMPARE(vault->save(today), Vault::SaveResult::Written);
        // Entries taken from the disk come before the line added in this run.
        const QByteArray merged = base + "theirs,,pt,,,,2024/05/01,\r\nmine,,pm,,,,2024/05/01,\r\n";
        QCOMPARE(encrypted ? folder.readEncryptedDataText(password) : folder.readDataText(),
                 merged);
        // Before the merged save replaces them, the bytes found on disk are kept under the save
        // date.
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl.20240501.bak")), theirBytes);
    }

    // The plain file on disk carries either no password or a different one, and take decides
    // whether its entries are accepted.
    void anUnencryptedFileNeverChangesThePasswordWhileEncrypting_data()
    {
        QTest::addColumn<QByteArray>("theirPassword");
        QTest::addColumn<bool>("take");
        QTest::newRow("password removed, entries taken") << QByteArray() << true;
        QTest::newRow("other password, entries taken") << QByteArray("planted") << true;
        QTest::newRow("other password, declined") << QByteArray("planted") << false;
    }
    // An encrypted vault meets a scrambled file on disk. mergeChangesOnDisk asks exactly once and
    // reports it as unencrypted. Whatever the answer, the start-up password stays "pw", and the
    // next save is encrypted under it.
    void anUnencryptedFileNeverChangesThePasswordWhileEncrypting()
    {
        QFETCH(QByteArray, theirPassword);
        QFETCH(bool, take);
        WorkFolder folder;
        const QByteArray base = ",,,\r\npw\r\none,,p1,,,,2024/05/01,\r\n";
        folder.writeEncryptedDataText(base, "pw");
        const std::unique_ptr<Vault> vault = openedVault(folder, "pw");
        folder.writeDataText(",,,\r\n" + theirPassword + "\r\none,,p1,,,,2024/05/01,\r\n" +
                             "theirs,,pt,,,,2024/05/01,\r\n");
        int asked = 0;
        const auto merge = vault->mergeChangesOnDisk(QDate(2024, 5, 1), [&] {
            // Nothing of the file is taken before the question.
            [&] { QCOMPARE(vault->entries().size(), 1); }();
            ++asked;
            return take;
        });
        QCOMPARE(asked, 1);
        QVERIFY(merge);
        QVERIFY(merge->unencrypted);
        // Declining takes nothing and gives no report. Taking gives a report whose password
        // decision is Same, even though the file's password differs.
        QCOMPARE(merge->report.has_value(), take);
        if (take)
            QCOMPARE(merge->report->startupPassword, DataMergeReport::Decision::Same);
        QCOMPARE(vault->startupPassword(), QByteArray("pw"));
        // Taking adds the one new entry ("theirs") to the one already there; declining leaves one.
        QCOMPARE(vault->entries().size(), take ? 2 : 1);
        QCOMPARE(vault->save(QDate(2024, 5, 1)), Vault::SaveResult::Written);
        QCOMPARE(folder.readEncryptedDataText("pw"),
                 take ? base + "theirs,,pt,,,,2024/05/01,\r\n" : base);
    }

    // When neither side is encrypted, no question is asked. The password changed on disk ("new")
    // replaces "pw", because only the disk side changed it.
    void withoutEncryptionTheSideThatChangedThePasswordWins()
    {
        WorkFolder folder;
        folder.writeDataText(",,,\r\npw\r\n");
        const std::unique_ptr<Vault> vault = openedVault(folder);
        folder.writeDataText(",,,\r\nnew\r\n");
        // No question: nothing here is encrypted.
        const auto merge = vault->mergeChangesOnDisk(QDate(2024, 5, 1), [] {
            // qFail records a failure if the callback is ever called.
            QTest::qFail("asked", __FILE__, __LINE__);
            return false;
        });
        QVERIFY(merge && merge->report && !merge->unencrypted);
        QCOMPARE(vault->startupPassword(), QByteArray("new"));
    }

    // A scrambled vault meets a file encrypted under the same password. The merge reports
    // encryptionTurnedOn, switches the vault to Encrypted, and the next save stays encrypted under
    // "pw".
    void anEncryptedFileKeepsTheMergedSaveEncrypted()
    {
        WorkFolder folder;
        folder.writeDataText(",,,\r\npw\r\none,,p1,,,,2024/05/01,\r\n");
        const std::unique_ptr<Vault> vault = openedVault(folder);
        QCOMPARE(vault->protection(), DataFileProtection::Scrambled);
        // The other PC encrypts under the same start-up password.
        folder.writeEncryptedDataText(",,,\r\npw\r\none,,p1,,,,2024/05/01,\r\n"
                                      "theirs,,pt,,,,2024/05/01,\r\n",
                                      "pw");
        const auto merge = vault->mergeChangesOnDisk(QDate(2024, 5, 1));
        QVERIFY(merge && merge->report);
        QVERIFY(merge->encryptionTurnedOn);
        QCOMPARE(vault->protection(), DataFileProtection::Encrypted);
        QCOMPARE(vault->save(QDate(2024, 5, 1)), Vault::SaveResult::Written);
        QCOMPARE(
            folder.readEncryptedDataText("pw"),
            QByteArray(",,,\r\npw\r\none,,p1,,,,2024/05/01,\r\ntheirs,,pt,,,,2024/05/01,\r\n"));
    }

    // A save that fails at the rename throws FileError. The file keeps its bytes, the vault still
    // counts it as ours, and the in-memory removal is kept (one of the two entries is left).
    void failedSaveLeavesTheFileAndTheVaultAsTheyWere()
    {
        WorkFolder folder;
        folder.writeDataText(storedText);
        const QByteArray onDisk = folder.read(QStringLiteral("data/data.tvl"));
        Vault vault(dataFile(folder));
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        vault.entries().remove(0);
        write_faults::inject(write_faults::Step::Rename);
        QVERIFY_THROWS_EXCEPTION(FileError, vault.save(QDate(2024, 5, 1)));
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), onDisk);
        // The file on disk is still the one the vault knows.
        QVERIFY(vault.dataFileIsOurs());
        QCOMPARE(vault.entries().size(), 1);
    }

    // Each of the eight edits signals once: two appends, swap, replace, remove, defaults line,
    // password and clear.
    void everyChangeOfTheDataTextIsSignalled()
    {
        WorkFolder folder;
        Vault vault(dataFile(folder));
        QSignalSpy changes(&vault, &Vault::changed);
        vault.entries().appendLine("a,,p,,,,2024/05/01,");
        vault.entries().appendLine("b,,p,,,,2024/05/01,");
        vault.entries().swap(0, 1);
        vault.entries().replace(0, "c", "c,,p,,,,2024/05/01,");
        vault.entries().remove(1);
        vault.setDefaultsLine("x,,,");
        vault.setStartupPassword("pw");
        vault.entries().clear();
        QCOMPARE(changes.size(), 8);
        // Setting what is already there is no change.
        vault.setDefaultsLine("x,,,");
        vault.setStartupPassword("pw");
        QCOMPARE(changes.size(), 8);
    }

    // Copies of the data text take the protection of the data file on disk:
    // scrambled until an encrypted save, then sealed under that save's key
    // (same salt, a new nonce each time), with no derivation.
    void copiesFollowTheDataFileOnDisk()
    {
        WorkFolder folder;
        folder.writeDataText(storedText);
        Vault vault(dataFile(folder), testKdfParams);
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        // Setting Encrypted does not change the disk by itself. Until a save encrypts,
        // encodeForDisk still produces the scrambled form under the data key.
        vault.setProtection(DataFileProtection::Encrypted);
        QCOMPARE(vault.encodeForDisk(storedText), scrambledCopy(storedText, dataKeyText()));
        QVERIFY(!vault.dataFileIsEncrypted());

        vault.save(QDate(2024, 5, 1));
        const QByteArray onDisk = folder.read(QStringLiteral("data/data.tvl"));
        encrypted_file::Header file;
        // The encrypted save's header carries the key-derivation parameters the vault was built
        // with.
        QCOMPARE(encrypted_file::readHeader(onDisk, file), encrypted_file::HeaderError::None);
        QCOMPARE(file.params, testKdfParams);
        QVERIFY(vault.dataFileIsEncrypted());
        QVERIFY(vault.dataFileIsOurs());

        const QByteArray first = vault.encodeForDisk(storedText);
        const QByteArray second = vault.encodeForDisk(storedText);
        // Two copies of the same text differ, because each one gets its own nonce.
        QVERIFY(first != second);
        for (const QByteArray& copy : {first, second}) {
            encrypted_file::Header header;
            QCOMPARE(encrypted_file::readHeader(copy, header), encrypted_file::HeaderError::None);
            QVERIFY(header.salt == file.salt);
            QVERIFY(header.nonce != file.nonce);
            // Each copy decodes back to the text under the save's key.
            QCOMPARE(vault.decodeFromDisk(copy), storedText);
        }

        // Switched off, the next save scrambles, and so do the copies after it.
        vault.setProtection(DataFileProtection::Scrambled);
        // After this save the disk holds scrambled text again, readable by readDataText.
        vault.save(QDate(2024, 5, 1));
        QCOMPARE(folder.readDataText(), storedText);
        QCOMPARE(vault.encodeForDisk(storedText), scrambledCopy(storedText, dataKeyText()));
    }

    // A copy under another salt (a journal of an earlier run) opens with the
    // password of the data file; one under another password is refused by name.
    void copiesUnderAnotherSalt_data()
    {
        // Passwords are compared exactly: "start pw " with a trailing space is a different
        // password.
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("opens");
        QTest::newRow("same password") << QByteArray("start pw") << true;
        QTest::newRow("other password") << QByteArray("start pw ") << false;
    }
    // A locked vault shows no entries, and its save throws without touching the file. A wrong
    // password leaves it locked; the right one opens it and restores the stored text.
    void copiesUnderAnotherSalt()
    {
        QFETCH(QByteArray, password);
        QFETCH(bool, opens);
        WorkFolder folder;
        folder.writeEncryptedDataText(storedText, "start pw");
        const QByteArray lockedFile = folder.read(QStringLiteral("data/data.tvl"));
        Vault vault(dataFile(folder), testKdfParams);
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        QCOMPARE(vault.access(), Vault::Access::Locked);
        QVERIFY(vault.entries().isEmpty());
        // Saving while locked is refused and leaves the sealed file byte for byte as it was.
        QVERIFY_THROWS_EXCEPTION(FileError, vault.save(QDate(2024, 5, 1)));
        QCOMPARE(folder.read(QStringLiteral("data/data.tvl")), lockedFile);
        QCOMPARE(vault.unlock(SecretBytes::copyOf("start")), Vault::Unlock::WrongPassword);
        QCOMPARE(vault.access(), Vault::Access::Locked);
        QCOMPARE(vault.unlock(SecretBytes::copyOf("start pw")), Vault::Unlock::Opened);
        QCOMPARE(vault.dataText(), storedText);

        // Sealed with a fresh random salt, so decoding it needs a key derived from the given
        // password rather than the salt of the file the vault opened.
        folder.writeEncryptedDataText("x,,,\r\npw\r\n", password);
        const QByteArray copy = folder.read(QStringLiteral("data/data.tvl"));
        const QString path = folder.file(QStringLiteral("journal"));
        if (opens) {
            // Only the opening password of the data file is tried, so the copy opens only when its
            // password matches.
            QCOMPARE(vault.decodeFromDisk(copy, path), QByteArray("x,,,\r\npw\r\n"));
            return;
        }
        try {
            vault.decodeFromDisk(copy, path);
            // Reached only if decoding under the wrong password did not throw.
            QFAIL("a copy under another password was read");
        } catch (const FileError& error) {
            // The message names the copy's path in native separators.
            QCOMPARE(error.message(),
                     QStringLiteral("%1 を開くことができません。起動時のパスワードで暗号化されて"
                                    "いないか、ファイルが壊れています。")
                         .arg(QDir::toNativeSeparators(path)));
        }
    }

    // A recovery journal encodes on a worker thread while the data file is
    // saved (and re-keyed) on the main one: every copy stays whole.
    void copiesMayBeMadeOnOtherThreadsWhileSaving()
    {
        // Three workers each encode 40 copies while the main thread saves three more times
        // encrypted. Every copy must still decode to the stored text.
        WorkFolder folder;
        folder.writeDataText(storedText);
        Vault vault(dataFile(folder), testKdfParams);
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        vault.setProtection(DataFileProtection::Encrypted);
        vault.save(QDate(2024, 5, 1));
        // One vector per worker; each worker appends only to its own, so the test itself needs no
        // locking.
        std::vector<QByteArray> copies[3];
        std::vector<std::thread> workers;
        for (auto& made : copies)
            workers.emplace_back([&vault, &made] {
                for (int copy = 0; copy < 40; ++copy)
                    made.push_back(vault.encodeForDisk(storedText));
            });
        for (int save = 0; save < 3; ++save)
            vault.save(QDate(2024, 5, 1));
        for (std::thread& worker : workers)
            worker.join();
        for (const auto& made : copies) {
            // Each worker finished all 40 copies.
            QCOMPARE(made.size(), size_t(40));
            for (const QByteArray& copy : made)
                QCOMPARE(vault.decodeFromDisk(copy), storedText);
        }
    }

    // An encrypted save with an empty start-up password throws FileError with a fixed message and
    // writes nothing. Once a password is set, the save seals with encrypted_file::kDefaultParams,
    // because this vault was built without testKdfParams.
    void encryptedSaveNeedsAPasswordAndUsesTheShippedCost()
    {
        WorkFolder folder;
        // The second line is empty, so the vault opens with no start-up password.
        folder.writeDataText(",,,\r\n\r\n");
        Vault vault(dataFile(folder));
        vault.setStartupFlag("1");
        vault.openAtStartUp();
        vault.setProtection(DataFileProtection::Encrypted);
        vault.entries().appendLine("t,,p,,,,2024/05/01,");
        // Never the scrambled form instead.
        try {
            vault.save(QDate(2024, 5, 1));
            QFAIL("saved without a password");
        } catch (const FileError& error) {
            QCOMPARE(
                error.message(),
                QStringLiteral("データファイルは暗号化して保存する設定ですが、起動時のパスワード"
                               "がないため、保存できません。「起動時のﾊﾟｽﾜｰﾄﾞの設定／変更」で"
                               "パスワードを設定してから、もう一度保存して下さい。"));
        }
        // The failed save did not write the scrambled form either: the disk still holds the
        // original text.
        QCOMPARE(folder.readDataText(), QByteArray(",,,\r\n\r\n"));
        vault.setStartupPassword("pw");
        vault.save(QDate(2024, 5, 1));
        encrypted_file::Header header;
        QCOMPARE(encrypted_file::readHeader(folder.read(QStringLiteral("data/data.tvl")), header),
                 encrypted_file::HeaderError::None);
        QCOMPARE(header.params, encrypted_file::kDefaultParams);
    }
};

// Runs the tests under a QCoreApplication, so no GUI application is created.
QTEST_GUILESS_MAIN(TestVault)
#include "test_vault.moc"
