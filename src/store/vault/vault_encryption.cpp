// The vault's encrypted data file: the start-up over an encrypted file, its
// unlocking, the key of the run and the two forms of every file that keeps
// the data text.
#include "store/vault/vault.h"

#include "store/files/data_file.h"
#include "store/files/file_error.h"
#include "store/files/scramble.h"

#include <QDir>

#include <sodium.h>

using namespace encrypted_file;

namespace {

// Why a header is refused, in the user's words.
QString headerProblem(HeaderError problem)
{
    // Turns a header problem into the reason shown to the user; several causes share one wording,
    // since the user can do the same about each.
    switch (problem) {
    case HeaderError::Truncated:
        return QStringLiteral("ファイルが途中で切れています。");
    case HeaderError::UnknownVersion:
        return QStringLiteral("このプログラムより新しい形式で書かれています。");
    case HeaderError::UnknownKdf:
    case HeaderError::UnknownCipher:
        return QStringLiteral("このプログラムの知らない方式で暗号化されています。");
    case HeaderError::OpsLimitOutOfBounds:
    case HeaderError::MemLimitOutOfBounds:
        return QStringLiteral("鍵を作る設定（回数かメモリ量）が、受け付ける範囲を超えています。");
    // None and NotEncrypted give an empty reason; both callers ask only after readHeader reported
    // some other problem.
    case HeaderError::None:
    case HeaderError::NotEncrypted:
        break;
    }
    return {};
}

// Names a file in a message; an empty path, which decodeFromDisk gets by default for a copy, is
// shown with a generic wording instead.
QString shown(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("暗号化されたデータ") : QDir::toNativeSeparators(path);
}

// Clear bytes that are no longer needed; a text shared with another copy is
// left to that copy.
void wipe(QByteArray& clear)
{
    // data() on a shared array would detach it and zero only the new private copy, so a shared
    // text is skipped and left to its other owner.
    if (!clear.isEmpty() && clear.isDetached())
        sodium_memzero(clear.data(), static_cast<size_t>(clear.size()));
}

bool samePassword(const SecretBytes& secret, const QByteArray& password)
{
    // Sizes are compared first; sodium_memcmp then compares the bytes in constant time, and two
    // empty passwords match without it.
    return secret.size() == password.size() &&
           (password.isEmpty() ||
            sodium_memcmp(secret.data(), password.constData(), size_t(password.size())) == 0);
}

const QString noMemory = QStringLiteral(
    "暗号化の鍵を作るためのメモリが足りません。ほかのプログラムを閉じてからやり直して下さい。");

} // namespace

// Stops a first run here, so the first-run window is not shown over a file that holds data.
void Vault::holdEncrypted(QByteArray bytes)
{
    if (isFirstRun())
        endFirstRun();
    Header header;
    if (const HeaderError problem = readHeader(bytes, header); problem != HeaderError::None) {
        // Set before the throw: refuseWritingUnlessOpen then blocks every save of this run, so the
        // unreadable file is never replaced.
        access_ = Access::Refused;
        throw FileError(
            QStringLiteral("データファイル %1 は暗号化されていますが、読むことができません。"
                           "%2\nデータファイルには何も書き込まずに終了します。")
                .arg(QDir::toNativeSeparators(dataFilePath_), headerProblem(problem)));
    }
    access_ = Access::Locked;
    encryptedOnDisk_ = true;
    // Makes the save after unlock() encrypted again, whatever this run's option was.
    protection_ = DataFileProtection::Encrypted;
    // Kept whole until unlock(), which reads the header again and decrypts these bytes.
    lockedBytes_ = std::move(bytes);
}

Vault::Unlock Vault::unlock(SecretBytes password)
{
    Header header;
    // Also WrongPassword when nothing is Locked, so a second call after Opened does not reopen the
    // file.
    if (access_ != Access::Locked || readHeader(lockedBytes_, header) != HeaderError::None)
        return Unlock::WrongPassword;
    // The salt and cost come from the file's header, not from sealingParams_.
    KeyResult made = deriveOpeningKey(password, header);
    if (made.error != KeyError::None)
        throw FileError(noMemory);
    OpenResult opened = open(lockedBytes_, made.key);
    if (opened.error != OpenError::None)
        return Unlock::WrongPassword;
    // The key and its password are in place before take(), so from here on encodeForDisk seals
    // copies instead of scrambling them.
    setDiskKey(std::make_shared<const DiskKey>(DiskKey{std::move(made.key), std::move(password)}));
    // Open before take(), so later saves pass refuseWritingUnlessOpen.
    access_ = Access::Open;
    // The fingerprint is of the encrypted bytes, the ones on disk, so dataFileIsOurs compares like
    // with like.
    take(opened.text, Fingerprint::of(lockedBytes_), Stored::Encrypted, Defaults::Take);
    wipe(opened.text);
    lockedBytes_.clear();
    return Unlock::Opened;
}

void Vault::refuseWritingUnlessOpen() const
{
    if (access_ != Access::Open)
        throw FileError(QStringLiteral("データファイル %1 は開かれていないため、書き込みません。")
                            .arg(QDir::toNativeSeparators(dataFilePath_)));
}

std::shared_ptr<const Vault::DiskKey> Vault::diskKey() const
{
    // The lock guards only the pointer; callers on other threads get their own reference, which
    // keeps the key alive after a later setDiskKey.
    const std::lock_guard lock(diskKeyLock_);
    return diskKey_;
}

void Vault::setDiskKey(std::shared_ptr<const DiskKey> key)
{
    const std::lock_guard lock(diskKeyLock_);
    diskKey_ = std::move(key);
}

// Each encrypted save derives a new sealing key from the start-up password in force. The key is
// returned rather than installed: save installs it only once the file is written.
std::pair<QByteArray, std::shared_ptr<const Vault::DiskKey>>
Vault::bytesForSave(QByteArray dataText) const
{
    if (protection_ != DataFileProtection::Encrypted) {
        // A null key tells save that the file is now scrambled.
        scrambleInPlace(dataText, dataKeyText());
        return {std::move(dataText), nullptr};
    }
    if (!hasStartupPassword())
        throw FileError(QStringLiteral(
            "データファイルは暗号化して保存する設定ですが、起動時のパスワードがないため、"
            "保存できません。「起動時のﾊﾟｽﾜｰﾄﾞの設定／変更」でパスワードを設定してから、"
            "もう一度保存して下さい。"));
    // The password is kept beside the key, so decodeFromDisk can later derive keys for copies
    // sealed under other salts.
    SecretBytes password = SecretBytes::copyOf(startupPassword_);
    KeyResult made = deriveSealingKey(password, sealingParams_);
    if (made.error != KeyError::None)
        throw FileError(noMemory);
    QByteArray bytes = seal(dataText, made.key);
    wipe(dataText);
    return {std::move(bytes),
            std::make_shared<const DiskKey>(DiskKey{std::move(made.key), std::move(password)})};
}

QByteArray Vault::encodeForDisk(QByteArray dataText) const
{
    // With an encrypted data file, copies are sealed under the run's key: no derivation, just a
    // new nonce.
    if (const std::shared_ptr<const DiskKey> key = diskKey()) {
        QByteArray bytes = seal(dataText, key->key);
        wipe(dataText);
        return bytes;
    }
    scrambleInPlace(dataText, dataKeyText());
    return dataText;
}

QByteArray Vault::decodeFromDisk(QByteArray fileBytes, const QString& path) const
{
    // The same scrambleInPlace that bytesForSave applies when writing is applied again here to
    // unscramble.
    if (!isEncryptedDataFile(fileBytes)) {
        scrambleInPlace(fileBytes, dataKeyText());
        return fileBytes;
    }
    Header header;
    if (const HeaderError problem = readHeader(fileBytes, header); problem != HeaderError::None)
        throw FileError(QStringLiteral("%1 は暗号化されていますが、読むことができません。%2")
                            .arg(shown(path), headerProblem(problem)));
    const std::shared_ptr<const DiskKey> key = diskKey();
    // When the salt and cost match, the run's key alone is tried; if it fails to open the file,
    // the call goes on to the throw.
    if (key && key->key.salt() == header.salt && key->key.params() == header.params) {
        if (OpenResult opened = open(fileBytes, key->key); opened.error == OpenError::None)
            return opened.text;
    } else if (key || hasStartupPassword()) {
        // A copy under another salt: the password of the data file on disk
        // opens it, or the start-up password while the data file is scrambled.
        const SecretBytes fromStartup = key ? SecretBytes() : SecretBytes::copyOf(startupPassword_);
        // With a disk key, its password is used; otherwise the data file is scrambled and the
        // start-up password is tried.
        KeyResult made = deriveOpeningKey(key ? key->password : fromStartup, header);
        if (made.error != KeyError::None)
            throw FileError(noMemory);
        if (OpenResult opened = open(fileBytes, made.key); opened.error == OpenError::None)
            return opened.text;
    }
    // Reached when there is neither a key nor a start-up password, or when no key opened the
    // bytes.
    throw FileError(QStringLiteral("%1 を開くことができません。起動時のパスワードで暗号化されて"
                                   "いないか、ファイルが壊れています。")
                        .arg(shown(path)));
}

QByteArray Vault::encodeCopyForDisk(QByteArray dataText, const QByteArray& password) const
{
    const std::shared_ptr<const DiskKey> onDisk = diskKey();
    // Copies keep the data file's own protection when no start-up password is set, the data file
    // is scrambled, or the password has not changed.
    if (!onDisk || password.isEmpty() || samePassword(onDisk->password, password))
        return encodeForDisk(std::move(dataText));
    std::shared_ptr<const DiskKey> key;
    {
        // copyKey_ is read and replaced under the same lock as diskKey_, since copies may be
        // encoded on any thread.
        const std::lock_guard lock(diskKeyLock_);
        key = copyKey_;
    }
    // The slow derivation runs outside the lock and only when the cached key belongs to another
    // password.
    if (!key || !samePassword(key->password, password)) {
        SecretBytes secret = SecretBytes::copyOf(password);
        KeyResult made = deriveSealingKey(secret, sealingParams_);
        if (made.error != KeyError::None)
            throw FileError(noMemory);
        key = std::make_shared<const DiskKey>(DiskKey{std::move(made.key), std::move(secret)});
        const std::lock_guard lock(diskKeyLock_);
        copyKey_ = key;
    }
    QByteArray bytes = seal(dataText, key->key);
    wipe(dataText);
    return bytes;
}

// Always derives from `password`, even when it is the data file's, and gives one message for an
// unreadable header and for a failed open.
QByteArray Vault::decodeFromDisk(const QByteArray& fileBytes, const QString& path,
                                 const SecretBytes& password) const
{
    Header header;
    if (readHeader(fileBytes, header) == HeaderError::None) {
        KeyResult made = deriveOpeningKey(password, header);
        if (made.error != KeyError::None)
            throw FileError(noMemory);
        if (OpenResult opened = open(fileBytes, made.key); opened.error == OpenError::None)
            return opened.text;
    }
    throw FileError(QStringLiteral("%1 を開くことができません。パスワードが違うか、ファイルが"
                                   "壊れています。")
                        .arg(shown(path)));
}
