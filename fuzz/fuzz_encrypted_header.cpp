// The encrypted data file's header reader, and opening with a key fixed for
// the run. A header is accepted only whole and within bounds, and reads back
// to the same bytes; opening agrees with the header reader; a file that opens
// is exactly what sealing its text again with its own salt and nonce gives.
#include "fuzz_check.h"

#include "store/security/encrypted_file.h"

using namespace encrypted_file;

namespace {

const QByteArray fuzzPassword = "fuzz";

// The key the seed "sealed" was made with: ops 1, 8 KiB, salt 00..0F.
Header fixedHeader()
{
    Header header;
    header.params = {1, 8192};
    for (int i = 0; i < 16; ++i)
        header.salt[i] = static_cast<unsigned char>(i);
    return header;
}

const FileKey& fixedKey()
{
    static const FileKey key = [] {
        KeyResult made = deriveOpeningKey(SecretBytes::copyOf(fuzzPassword), fixedHeader());
        FUZZ_CHECK(made.error == KeyError::None);
        return std::move(made.key);
    }();
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    Header header;
    const HeaderError read = readHeader(input, header);
    FUZZ_CHECK((read == HeaderError::NotEncrypted) == !isEncryptedDataFile(input));
    if (read == HeaderError::Truncated)
        FUZZ_CHECK(input.size() < kHeaderSize + kTagSize);
    if (read == HeaderError::None) {
        FUZZ_CHECK(input.size() >= kHeaderSize + kTagSize);
        FUZZ_CHECK(checkParams(header.params) == HeaderError::None);
        FUZZ_CHECK(encodeHeader(header) == input.left(kHeaderSize));
    }

    const OpenResult opened = open(input, fixedKey());
    switch (opened.error) {
    case OpenError::None:
        FUZZ_CHECK(read == HeaderError::None);
        FUZZ_CHECK(opened.text.size() == input.size() - kHeaderSize - kTagSize);
        FUZZ_CHECK(sealForTest(opened.text, SecretBytes::copyOf(fuzzPassword), header) == input);
        break;
    case OpenError::NotEncrypted:
        FUZZ_CHECK(read == HeaderError::NotEncrypted);
        break;
    case OpenError::BadHeader:
        FUZZ_CHECK(read != HeaderError::None && read != HeaderError::NotEncrypted);
        FUZZ_CHECK(opened.headerError == read);
        break;
    case OpenError::KeyDoesNotFit:
        FUZZ_CHECK(read == HeaderError::None);
        FUZZ_CHECK(header.params != fixedKey().params() || header.salt != fixedKey().salt());
        break;
    case OpenError::WrongPasswordOrDamaged:
        FUZZ_CHECK(read == HeaderError::None);
        FUZZ_CHECK(header.params == fixedKey().params() && header.salt == fixedKey().salt());
        break;
    }
    if (opened.error != OpenError::None)
        FUZZ_CHECK(opened.text.isEmpty());
    return 0;
}
