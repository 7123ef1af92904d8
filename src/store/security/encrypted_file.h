#pragma once

#include "store/security/secret_bytes.h"

#include <QByteArray>

#include <array>
#include <cstdint>

// The encrypted data file: a header, then the data text, laid out exactly as
// the scrambled file holds it once unscrambled, sealed with
// XChaCha20-Poly1305 under a key that Argon2id derives from the start-up
// password. The whole header is the cipher's associated data, so no byte of
// the file can change without the file being refused.
//
//   offset  size  field
//        0     8  magic F1 54 56 58 82 20 C0 0B
//        8     1  format version: 1
//        9     1  key derivation: 1 = Argon2id v1.3
//       10     1  cipher: 1 = XChaCha20-Poly1305 (IETF)
//       11     4  ops limit (passes), little-endian
//       15     8  memory limit in bytes, little-endian
//       23    16  salt of the key derivation
//       39    24  nonce
//       63  n+16  the n bytes of data text enciphered, then the 16-byte tag
//
// Every save of the data file derives a key with a new salt; every sealing
// takes a new random nonce. The parameters travel in the file, so a later
// version can raise them and still read older files.
namespace encrypted_file {

inline constexpr std::array<unsigned char, 8> kMagic{0xF1, 0x54, 0x56, 0x58,
                                                     0x82, 0x20, 0xC0, 0x0B};
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::uint8_t kKdfArgon2id13 = 1;
inline constexpr std::uint8_t kCipherXChaCha20Poly1305 = 1;
inline constexpr qsizetype kHeaderSize = 63;
inline constexpr qsizetype kTagSize = 16;

// Argon2id's cost: passes over the memory, and the memory in bytes.
struct KdfParams {
    std::uint32_t opsLimit = 0;
    std::uint64_t memLimit = 0;
    friend bool operator==(const KdfParams&, const KdfParams&) = default;
};

// About 0.8 s on the idle development machine (2 cores): 2.65 times the
// 0.29 s that 3 passes over 96 MiB took there (bench_encrypted_file).
inline constexpr KdfParams kDefaultParams{3, 256ULL << 20};

// What a file may ask for: the bounds keep a crafted file from making the
// derivation run for minutes or take all memory. The lower ones are
// Argon2id's own.
inline constexpr std::uint32_t kMinOpsLimit = 1;
inline constexpr std::uint32_t kMaxOpsLimit = 20;
inline constexpr std::uint64_t kMinMemLimit = 8ULL << 10;
inline constexpr std::uint64_t kMaxMemLimit = 1ULL << 30;

using Salt = std::array<unsigned char, 16>;
using Nonce = std::array<unsigned char, 24>;

struct Header {
    std::uint8_t version = kVersion;
    std::uint8_t kdf = kKdfArgon2id13;
    std::uint8_t cipher = kCipherXChaCha20Poly1305;
    KdfParams params;
    Salt salt{};
    Nonce nonce{};
};

enum class HeaderError {
    None,
    NotEncrypted,   // no magic: a scrambled data file, or something else
    Truncated,      // the magic, but too short for the header and the tag
    UnknownVersion, // a format this program does not know (a later one)
    UnknownKdf,
    UnknownCipher,
    OpsLimitOutOfBounds, // outside kMinOpsLimit..kMaxOpsLimit
    MemLimitOutOfBounds, // outside kMinMemLimit..kMaxMemLimit
};

// Whether `bytes` start with the magic. A scrambled data file never does,
// whatever its key text: see the magic's reasoning in the source.
bool isEncryptedDataFile(const QByteArray& bytes);

// Whether the file at `path` starts with the magic; false when it cannot be
// read. Reads the magic's bytes only.
bool fileStartsEncrypted(const QString& path);

// Reads and checks the header of a file's bytes, looking at nothing else;
// fills `header` only when the answer is HeaderError::None. Cheap: nothing is
// derived or allocated, so it runs before any costly step.
HeaderError readHeader(const QByteArray& bytes, Header& header);

// The kHeaderSize bytes of `header`, fields written as they are, unchecked.
QByteArray encodeHeader(const Header& header);

// HeaderError::None, OpsLimitOutOfBounds or MemLimitOutOfBounds.
HeaderError checkParams(const KdfParams& params);

// A key derived from a password, with the salt and parameters it was derived
// with. It opens every file sealed under that salt and password, and may seal
// any number of files: each sealing draws a new random 24-byte nonce, and
// XChaCha20's nonces are long enough that random ones never repeat in
// practice. The data file's save still derives a key with a new salt each
// time; copies of the data text between saves (a recovery journal) are sealed
// under the key of the run, with no derivation.
class FileKey {
public:
    FileKey() = default;
    bool isNull() const { return key_.isEmpty(); }
    const KdfParams& params() const { return params_; }
    const Salt& salt() const { return salt_; }

private:
    friend struct FileKeyAccess; // the derivation, seal and open
    SecretBytes key_;
    KdfParams params_;
    Salt salt_{};
};

enum class KeyError {
    None,
    ParamsOutOfBounds, // refused before any work
    OutOfMemory,       // the derivation could not get its memory
};

struct KeyResult {
    FileKey key; // null unless error is KeyError::None
    KeyError error = KeyError::None;
};

// A key for the next save: a new random salt, `params` (kDefaultParams unless
// a test needs them small). Takes about as long as opening the file will.
KeyResult deriveSealingKey(const SecretBytes& password, const KdfParams& params = kDefaultParams);

// The key that opens a file with this header, as the password gives it.
KeyResult deriveOpeningKey(const SecretBytes& password, const Header& header);

// The file bytes for `text` under `key` (not null), with a new random nonce.
// Reads `key` only, so threads may seal with one key at once.
QByteArray seal(const QByteArray& text, const FileKey& key);

enum class OpenError {
    None,
    NotEncrypted,           // no magic
    BadHeader,              // refused by readHeader; the reason is in headerError
    KeyDoesNotFit,          // the key was derived for another salt or parameters:
                            // derive one for this file's header
    WrongPasswordOrDamaged, // the cipher refuses the file: the key comes from
                            // another password, or a byte of the file changed
};

struct OpenResult {
    QByteArray text; // the data text, only when error is OpenError::None
    OpenError error = OpenError::None;
    HeaderError headerError = HeaderError::None;
};

// The data text of an encrypted file's bytes.
OpenResult open(const QByteArray& fileBytes, const FileKey& key);

// Known-answer tests pin the format with a chosen salt and nonce; the program
// itself never chooses them. Derives the key for `header`'s parameters and
// salt and seals `text` with its nonce.
QByteArray sealForTest(const QByteArray& text, const SecretBytes& password, const Header& header);

} // namespace encrypted_file
