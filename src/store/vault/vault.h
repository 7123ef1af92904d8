#pragma once

#include "store/entries/entry_store.h"
#include "store/security/encrypted_file.h"
#include "store/security/secret_bytes.h"
#include "store/vault/data_merge.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// How the data file is written: scrambled (the format the program always
// wrote and always reads; no protection) or encrypted under the start-up
// password.
enum class DataFileProtection { Scrambled, Encrypted };

// The user's data and the data file that holds it: the entries in the user's
// order (also the list model the title list shows), the input defaults line,
// the start-up password and the start-up flag. There is one vault per run;
// windows show and change the data through it and learn of every change of the
// data text through changed(). File steps throw FileError, which the window
// that asked for them shows.
class Vault : public QObject {
    Q_OBJECT
public:
    // `sealingParams`: the key derivation's cost for the encrypted saves.
    explicit Vault(QString dataFilePath,
                   const encrypted_file::KdfParams& sealingParams = encrypted_file::kDefaultParams,
                   QObject* parent = nullptr);

    const QString& dataFilePath() const { return dataFilePath_; }

    EntryStore& entries() { return entries_; }
    const EntryStore& entries() const { return entries_; }

    // Line 0 of the data text: Login,Password,Mail,Genre for new entries.
    const QByteArray& defaultsLine() const { return defaultsLine_; }
    void setDefaultsLine(const QByteArray& line);

    // Line 1 of the data text; empty when none is set.
    const QByteArray& startupPassword() const { return startupPassword_; }
    bool hasStartupPassword() const { return !startupPassword_.isEmpty(); }
    void setStartupPassword(const QByteArray& password);

    // The start-up flag as the task file keeps it: "0" until the first-run
    // window has been shown, then "1" (any other value also means a later run).
    const QByteArray& startupFlag() const { return startupFlag_; }
    void setStartupFlag(const QByteArray& flag) { startupFlag_ = flag; }
    bool isFirstRun() const { return startupFlag_ == "0"; }
    void endFirstRun() { startupFlag_ = "1"; }

    // Start-up: reads the data file unless this is a first run or there is no
    // file. A read that fails leaves everything empty and throws. An encrypted
    // data file is taken whatever the start-up flag says (a lost task file must
    // not make a first run over it, so the flag becomes "1"): its header is
    // checked and the rest waits for unlock(). A header this program cannot
    // read makes the access Refused and throws FileError naming the file.
    void openAtStartUp();

    // What this run may do with the data file it found at start-up.
    enum class Access {
        Open,    // read, or nothing to read: the data are here
        Locked,  // an encrypted data file waits for unlock()
        Refused, // an encrypted data file that cannot be read: never written over
    };
    Access access() const { return access_; }

    enum class Unlock { Opened, WrongPassword };
    // Opens the Locked data file with the start-up password as typed: derives
    // the file's key (slow: the file sets the cost), decrypts it and takes it
    // as a scrambled file is taken, defaults line included. A wrong password
    // and a changed or cut byte of the file fail the cipher's tag alike, so
    // both are WrongPassword. Throws FileError when the derivation gets no memory.
    Unlock unlock(SecretBytes password);

    // How the next save writes the data file (Scrambled until set). An
    // encrypted save needs a start-up password: without one it fails, never
    // falling back to the scrambled form.
    DataFileProtection protection() const { return protection_; }
    void setProtection(DataFileProtection protection) { protection_ = protection; }
    // Whether the data file on disk is encrypted, as this run found or last
    // wrote it.
    bool dataFileIsEncrypted() const { return encryptedOnDisk_; }

    // Puts back what the data file holds, dropping every change of this run
    // to the entries and the start-up password; the input defaults stay.
    // Recovered work (holdsRecoveredWork) is first handed to its keeper.
    // Returns false, changing nothing, when there is no data file. A read that
    // fails leaves the entries empty and the start-up password as it was, and
    // throws.
    bool reloadToStartUp();

    // Writes the data text to the data file. A data file this run did not
    // read is first kept as "data.tvl.<yyyyMMdd>.bak" ("-2", "-3", ... for more
    // on one day), so nothing the user had is lost. One that changed since this
    // run read, merged or wrote it is left alone: ChangedOnDisk asks the caller
    // to merge it (mergeChangesOnDisk) and save again. That is checked last,
    // right before the rename, after the slow steps. An encrypted save
    // derives a key with a new salt from the start-up password in force, so a
    // changed password takes over here. Refuses (FileError) while the access
    // is not Open, and an encrypted save without a start-up password.
    enum class SaveResult { Written, ChangedOnDisk };
    SaveResult save(const QDate& today);

    // What took in a data file changed behind this run's back.
    struct DiskMerge {
        // What came from the file; none when it could not be read as a data
        // file, so that only the backup keeps it.
        std::optional<DataMergeReport> report;
        QString backupPath; // where the file was kept
        // The file was not encrypted while this run's data file is: its
        // start-up password line was not taken, and its entries only when the
        // caller agreed.
        bool unencrypted = false;
        // The file was encrypted while this run's option was off: the next
        // save encrypts (protection() is Encrypted now).
        bool encryptionTurnedOn = false;
    };

    // Before the shutdown save: when this run read or wrote the data file (or
    // saw none at start-up) and the file on disk is no longer that, another
    // copy of the program (another PC through a sync folder, a restored
    // backup) wrote it. Its changes are merged into the data (mergeData, with
    // what this run read as the base), the file is kept as a dated backup, and
    // the next save writes without another backup. Nothing when the file is
    // unchanged, missing, or one this run did not read (save keeps that one).
    // While this run encrypts (the file it read or wrote, or the protection),
    // a file that is not encrypted is unauthenticated: `mayTakeUnencrypted`
    // is asked before anything of it is taken (none: nothing is), and its
    // start-up password never is.
    // Throws FileError, changing nothing, when the file or backup fails.
    std::optional<DiskMerge>
    mergeChangesOnDisk(const QDate& today, const std::function<bool()>& mayTakeUnencrypted = {});

    // Merges a copy of the data file of unknown history (a sync service's
    // conflict copy) into the data: nothing is deleted, only added or kept as
    // a conflict. `dataText` is the copy's, as decodeFromDisk gives it.
    // Nothing is written.
    DataMergeReport mergeCopy(const QByteArray& dataText, const QDate& today);

    // Whether the data file on disk is what this run read or last wrote (or
    // is missing), so that writing over it loses nothing. Reads the file.
    bool dataFileIsOurs() const;

    // The data file as this run last read or wrote it: what a copy of this
    // run's data (the recovery journal) is based on.
    struct KnownFile {
        enum class State {
            Unknown, // there is a file this run has not read
            Absent,  // there was no file
            Read,    // the file held `dataText`
        };
        State state = State::Unknown;
        QByteArray dataText;
    };
    KnownFile knownFile() const;

    // Takes the data of a run that ended without saving (its recovery
    // journal): `dataText`, written while the data file was as `base` says.
    // This run has read the data file or found none. When that is still the
    // base, or there is no file, the data become `dataText`; when the file
    // changed since (another PC, a restored backup), the two are merged as at
    // shutdown (mergeData with `dataText` as mine, what this run read as
    // theirs, and the base; with an unknown base nothing is deleted), and the
    // data file is kept as a dated backup. Nothing else is written. Throws
    // FileError, changing nothing, when the backup fails.
    // Unauthenticated data (a journal without encryption while the data file
    // is encrypted) bring everything but the start-up password.
    enum class Recovered { Authenticated, Unauthenticated };
    std::optional<DiskMerge> restoreRecovered(const QByteArray& dataText, const KnownFile& base,
                                              const QDate& today,
                                              Recovered source = Recovered::Authenticated);

    // Whether the data hold work taken in since the data file was last read
    // or written, from a recovery journal or a conflict copy, that no data
    // file holds yet.
    bool holdsRecoveredWork() const { return holdsRecoveredWork_; }
    // Called by reloadToStartUp before it drops such work; it keeps the work
    // elsewhere, or throws FileError to stop the reload.
    void setKeeperOfRecoveredWork(std::function<void()> keep)
    {
        keepRecoveredWork_ = std::move(keep);
    }

    // The data text as the data file holds it, unscrambled.
    QByteArray dataText() const;

    // The bytes the data file gets for `dataText`, and the data text that
    // `fileBytes` of a data file (or of a copy of one) hold. Every file that
    // keeps the data text goes through these two, so all of them are written
    // the same way. encodeForDisk gives copies the data file's protection on
    // disk: sealed under the key of the run (no derivation, a new nonce each
    // time) while the data file is encrypted, scrambled otherwise; it may run
    // on any thread. decodeFromDisk reads both forms; an encrypted copy under
    // another salt costs a derivation from the password of the data file. It
    // throws FileError, naming `path` when given, when the bytes cannot be
    // read as a data file.
    QByteArray encodeForDisk(QByteArray dataText) const;
    QByteArray decodeFromDisk(QByteArray fileBytes, const QString& path = QString()) const;

    // The bytes a copy of the data text (the recovery journal) gets while the
    // start-up password in force is `password`: encodeForDisk's while that is
    // the encrypted data file's own (or empty, or the data file is not
    // encrypted); sealed under a key of `password` otherwise, so that a
    // changed password protects the copies at once, not from the next save.
    // That key is derived (slow) once for each new password. Any thread.
    // Throws FileError when the derivation gets no memory.
    QByteArray encodeCopyForDisk(QByteArray dataText, const QByteArray& password) const;
    // The data text of an encrypted copy that `password` opens; throws
    // FileError, naming `path`, when it does not.
    QByteArray decodeFromDisk(const QByteArray& fileBytes, const QString& path,
                              const SecretBytes& password) const;

Q_SIGNALS:
    // The data text changed: entries added, changed, moved or removed, the
    // defaults line or the start-up password set.
    void changed();
    // The data file this run knows is another now (one that arrived, merged
    // or declined), whether the data text changed or not: a journal records
    // the new base.
    void baseChanged();
    // The data file was read with its defaults line (an encrypted one once
    // unlocked): windows that took the defaults take them again.
    void dataFileRead();

private:
    // A data file's bytes told apart from others without keeping them, and
    // the data a data file holds, kept as the base of a merge.
    struct Fingerprint {
        qsizetype size = -1;
        size_t hashes[2] = {};
        static Fingerprint of(const QByteArray& bytes);
        friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
    };
    struct KnownData {
        QByteArray defaultsLine;
        QByteArray startupPassword;
        std::vector<QByteArray> entryLines;
        static KnownData of(const QByteArray& defaultsLine, const QByteArray& startupPassword,
                            const std::vector<EntryStore::Item>& entries);
        DataSide side() const;
    };
    // Whether a read of the data file takes its input defaults line too (the
    // start-up read) or keeps this run's (a reload).
    enum class Defaults { Take, Keep };
    // How the data file's bytes were stored.
    enum class Stored { Scrambled, Encrypted };
    // Reads the file; on success the entries and the start-up password take
    // what it holds, and the defaults line as `defaults` says.
    void read(Defaults defaults);
    DataSide side() const;
    void take(DataSide data);
    // Takes the data text of a file read, whose bytes had `fingerprint`.
    void take(const QByteArray& dataText, const Fingerprint& fingerprint, Stored stored,
              Defaults defaults);
    // Reads the data file's bytes, which are not encrypted, and takes them.
    void takeScrambled(QByteArray bytes, Defaults defaults);
    // Start-up over an encrypted file: Locked, or Refused with the reason thrown.
    void holdEncrypted(QByteArray bytes);
    // Throws FileError unless the access is Open: a file not read is not replaced.
    void refuseWritingUnlessOpen() const;
    // Whether the data file is encrypted on disk or is to be at the next save.
    bool encrypting() const
    {
        return encryptedOnDisk_ || protection_ == DataFileProtection::Encrypted;
    }
    // Whether the data file is missing or has the bytes of `expected`.
    bool dataFileIsMissingOr(const std::optional<Fingerprint>& expected) const;

    // The key of the encrypted data file on disk and the password it comes
    // from; null while the data file on disk is not encrypted. Replaced whole,
    // never changed in place, so a copy taken under the lock stays valid.
    struct DiskKey {
        encrypted_file::FileKey key;
        SecretBytes password;
    };
    std::shared_ptr<const DiskKey> diskKey() const;
    void setDiskKey(std::shared_ptr<const DiskKey> key);
    // The bytes of the data file for the data text of a save, with the key
    // they are sealed under (null when scrambled).
    std::pair<QByteArray, std::shared_ptr<const DiskKey>> bytesForSave(QByteArray dataText) const;

    const QString dataFilePath_;
    const encrypted_file::KdfParams sealingParams_;
    Access access_ = Access::Open;
    DataFileProtection protection_ = DataFileProtection::Scrambled;
    bool encryptedOnDisk_ = false;
    QByteArray lockedBytes_; // the Locked file as read
    mutable std::mutex diskKeyLock_;
    std::shared_ptr<const DiskKey> diskKey_;
    // The key of copies sealed under a password the data file does not have yet.
    mutable std::shared_ptr<const DiskKey> copyKey_;
    EntryStore entries_;
    QByteArray defaultsLine_;
    QByteArray startupPassword_;
    QByteArray startupFlag_ = "0";
    // What this run knows of the data file on disk: after a read or a write
    // a fingerprint of its bytes and the data it holds, the base of a merge;
    // with no file at start-up, known to be absent. A file there that this
    // run did not read is not known. The data shares its lines with the
    // entries, so it costs little while they stay as they were read.
    void know(const Fingerprint& fingerprint, KnownData data);
    bool fileKnown_ = false;
    Fingerprint fileFingerprint_;
    std::optional<KnownData> knownData_;
    // The data text of knownData_, built when first asked for.
    mutable std::optional<QByteArray> knownText_;
    // The base of the journal restored in this run: a conflict copy that is
    // that base brings nothing back that the journal's run deleted.
    std::optional<QByteArray> restoredBase_;
    bool holdsRecoveredWork_ = false;
    std::function<void()> keepRecoveredWork_;
};
