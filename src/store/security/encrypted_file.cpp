#include "store/security/encrypted_file.h"

#include <sodium.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Why the magic cannot begin a scrambled data file, whatever its key text:
// unscrambling XORs every byte with one key byte k, so a scrambled file
// starts with the magic only when the magic XOR k starts its data text. That
// text starts with the input-defaults line: text typed into the program
// (CP932 characters, printable or TAB) holding three commas, ended by a line
// break. For each of the 256 values of k, the magic XOR k breaks that shape
// within its eight bytes; the first byte that breaks it is a control
// character below 20 hex (115 keys), a lead byte followed by a byte that ends
// no double-byte character (113), a byte that starts no CP932 character: 80,
// A0 or FD to FF (20), or a line break after fewer than three commas (8).
// The tests check all 256 keys. (A default value picked from the entries can
// hold any byte an imported file brought; only such a line could match, and
// only if its first eight bytes were exactly these.)
static_assert(encrypted_file::kHeaderSize == 8 + 1 + 1 + 1 + 4 + 8 + 16 + 24);
static_assert(encrypted_file::kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(std::tuple_size_v<encrypted_file::Salt> == crypto_pwhash_SALTBYTES);
static_assert(std::tuple_size_v<encrypted_file::Nonce> ==
              crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(encrypted_file::kMinOpsLimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN);
static_assert(encrypted_file::kMinMemLimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN);

namespace encrypted_file {

namespace {

constexpr qsizetype kVersionAt = 8;
constexpr qsizetype kKdfAt = 9;
constexpr qsizetype kCipherAt = 10;
constexpr qsizetype kOpsAt = 11;
constexpr qsizetype kMemAt = 15;
constexpr qsizetype kSaltAt = 23;
constexpr qsizetype kNonceAt = 39;

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

std::uint64_t readLittleEndian(const unsigned char* at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

void writeLittleEndian(unsigned char* at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

struct FileKeyAccess {
    static KeyResult derive(const SecretBytes& password, const KdfParams& params, const Salt& salt)
    {
        if (checkParams(params) != HeaderError::None)
            return {FileKey(), KeyError::ParamsOutOfBounds};
        initSodium();
        FileKey key;
        key.key_ = SecretBytes(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
        // An empty password has no buffer; the library wants a pointer all the same.
        const char* passwordBytes =
            password.isEmpty() ? "" : reinterpret_cast<const char*>(password.data());
        if (crypto_pwhash(key.key_.data(), static_cast<unsigned long long>(key.key_.size()),
                          passwordBytes, static_cast<unsigned long long>(password.size()),
                          salt.data(), params.opsLimit, static_cast<size_t>(params.memLimit),
                          crypto_pwhash_ALG_ARGON2ID13) != 0)
            return {FileKey(), KeyError::OutOfMemory};
        key.params_ = params;
        key.salt_ = salt;
        return {std::move(key), KeyError::None};
    }

    static QByteArray seal(const QByteArray& text, const FileKey& key, const Nonce& nonce)
    {
        if (key.isNull())
            throw std::logic_error("sealing needs a key");
        Header header;
        header.params = key.params_;
        header.salt = key.salt_;
        header.nonce = nonce;
        QByteArray file = encodeHeader(header);
        file.resize(kHeaderSize + text.size() + kTagSize);
        auto* out = reinterpret_cast<unsigned char*>(file.data());
        unsigned long long written = 0;
        crypto_aead_xchacha20poly1305_ietf_encrypt(out + kHeaderSize, &written, bytesOf(text),
                                                   static_cast<unsigned long long>(text.size()),
                                                   out, kHeaderSize, nullptr, nonce.data(),
                                                   key.key_.data());
        return file;
    }

    static OpenResult open(const QByteArray& fileBytes, const FileKey& key)
    {
        Header header;
        if (const HeaderError problem = readHeader(fileBytes, header); problem != HeaderError::None)
            return {{},
                    problem == HeaderError::NotEncrypted ? OpenError::NotEncrypted
                                                         : OpenError::BadHeader,
                    problem};
        if (key.isNull() || key.params_ != header.params || key.salt_ != header.salt)
            return {{}, OpenError::KeyDoesNotFit, HeaderError::None};
        QByteArray text(fileBytes.size() - kHeaderSize - kTagSize, Qt::Uninitialized);
        unsigned long long read = 0;
        const unsigned char* in = bytesOf(fileBytes);
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(
                reinterpret_cast<unsigned char*>(text.data()), &read, nullptr, in + kHeaderSize,
                static_cast<unsigned long long>(fileBytes.size() - kHeaderSize), in, kHeaderSize,
                header.nonce.data(), key.key_.data()) != 0)
            return {{}, OpenError::WrongPasswordOrDamaged, HeaderError::None};
        return {text, OpenError::None, HeaderError::None};
    }
};

bool isEncryptedDataFile(const QByteArray& bytes)
{
    return bytes.size() >= qsizetype(kMagic.size()) &&
           std::equal(kMagic.begin(), kMagic.end(), bytesOf(bytes));
}

bool fileStartsEncrypted(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && isEncryptedDataFile(file.read(kMagic.size()));
}

HeaderError readHeader(const QByteArray& bytes, Header& header)
{
    if (!isEncryptedDataFile(bytes))
        return HeaderError::NotEncrypted;
    const unsigned char* in = bytesOf(bytes);
    // A later version may lay out a header of another size: its number decides
    // before the size does.
    if (bytes.size() > kVersionAt && in[kVersionAt] != kVersion)
        return HeaderError::UnknownVersion;
    if (bytes.size() < kHeaderSize + kTagSize)
        return HeaderError::Truncated;
    if (in[kKdfAt] != kKdfArgon2id13)
        return HeaderError::UnknownKdf;
    if (in[kCipherAt] != kCipherXChaCha20Poly1305)
        return HeaderError::UnknownCipher;
    Header read;
    read.params.opsLimit = static_cast<std::uint32_t>(readLittleEndian(in + kOpsAt, 4));
    read.params.memLimit = readLittleEndian(in + kMemAt, 8);
    if (const HeaderError problem = checkParams(read.params); problem != HeaderError::None)
        return problem;
    std::memcpy(read.salt.data(), in + kSaltAt, read.salt.size());
    std::memcpy(read.nonce.data(), in + kNonceAt, read.nonce.size());
    header = read;
    return HeaderError::None;
}

QByteArray encodeHeader(const Header& header)
{
    QByteArray bytes(kHeaderSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    std::copy(kMagic.begin(), kMagic.end(), out);
    out[kVersionAt] = header.version;
    out[kKdfAt] = header.kdf;
    out[kCipherAt] = header.cipher;
    writeLittleEndian(out + kOpsAt, header.params.opsLimit, 4);
    writeLittleEndian(out + kMemAt, header.params.memLimit, 8);
    std::copy(header.salt.begin(), header.salt.end(), out + kSaltAt);
    std::copy(header.nonce.begin(), header.nonce.end(), out + kNonceAt);
    return bytes;
}

HeaderError checkParams(const KdfParams& params)
{
    if (params.opsLimit < kMinOpsLimit || params.opsLimit > kMaxOpsLimit)
        return HeaderError::OpsLimitOutOfBounds;
    if (params.memLimit < kMinMemLimit || params.memLimit > kMaxMemLimit)
        return HeaderError::MemLimitOutOfBounds;
    return HeaderError::None;
}

KeyResult deriveSealingKey(const SecretBytes& password, const KdfParams& params)
{
    initSodium();
    Salt salt;
    randombytes_buf(salt.data(), salt.size());
    return FileKeyAccess::derive(password, params, salt);
}

KeyResult deriveOpeningKey(const SecretBytes& password, const Header& header)
{
    return FileKeyAccess::derive(password, header.params, header.salt);
}

QByteArray seal(const QByteArray& text, const FileKey& key)
{
    initSodium();
    Nonce nonce;
    randombytes_buf(nonce.data(), nonce.size());
    return FileKeyAccess::seal(text, key, nonce);
}

OpenResult open(const QByteArray& fileBytes, const FileKey& key)
{
    return FileKeyAccess::open(fileBytes, key);
}

QByteArray sealForTest(const QByteArray& text, const SecretBytes& password, const Header& header)
{
    KeyResult made = FileKeyAccess::derive(password, header.params, header.salt);
    if (made.error != KeyError::None)
        throw std::logic_error("the test's parameters are out of bounds");
    return FileKeyAccess::seal(text, made.key, header.nonce);
}

} // namespace encrypted_file
