// The encrypted data file: sealing and opening, the fixed layout, refusal of
// every change, truncation and out-of-bounds header, the magic against the
// scrambled format, and the guarded memory that holds passwords and keys.
#include "store/files/scramble.h"
#include "store/security/encrypted_file.h"
#include "store/security/secret_bytes.h"
#include "store/text/cp932.h"

#include <QSet>
#include <QTest>

#include <type_traits>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace encrypted_file;

namespace {

// Small parameters keep the tests fast; the format is the same.
constexpr KdfParams kSmall{1, 8192};

// Copies plain test bytes into a SecretBytes, the form in which the derivation calls here receive
// a password.
SecretBytes secret(const QByteArray& bytes)
{
    return SecretBytes::copyOf(bytes);
}

const QByteArray password = "\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68"; // パスワード in CP932

const QByteArray typicalText =
    "\x83\x8d\x83\x4f\x83\x43\x83\x93,,me@example.jp,\x8e\xef\x96\xa1\r\n"
    "start pw\r\n"
    "site,me,pw,https://example.com/,,,2024/03/05,\r\n"
    "\x83\x54\x83\x43\x83\x67,u,p,,,,2024/03/05,2024/04/01\r\n";

// Derives a new sealing key from the given password with the small parameters; separate calls give
// separate salts, as everySaveHasANewSaltAndNonce checks.
FileKey sealingKey(const QByteArray& from = password)
{
    KeyResult made = deriveSealingKey(secret(from), kSmall);
    // A failed derivation stops the whole run, since every test that needs a key would mean
    // nothing without one.
    if (made.error != KeyError::None)
        qFatal("cannot derive a test key");
    return std::move(made.key);
}

// What the login window does: read the header, derive the key the typed
// password gives for it, open.
OpenResult openWithPassword(const QByteArray& fileBytes, const QByteArray& typed)
{
    Header header;
    // Header problems never reach the derivation: NotEncrypted is passed on as it is, every other
    // header error becomes BadHeader, and the header error itself travels in the third member.
    if (const HeaderError problem = readHeader(fileBytes, header); problem != HeaderError::None)
        return {{},
                problem == HeaderError::NotEncrypted ? OpenError::NotEncrypted
                                                     : OpenError::BadHeader,
                problem};
    KeyResult made = deriveOpeningKey(secret(typed), header);
    // readHeader has already accepted these parameters, so a refusal here means the two checks
    // disagree; the run stops instead of reporting a wrong open error.
    if (made.error != KeyError::None)
        qFatal("a header that passed readHeader gave no key");
    return open(fileBytes, made.key);
}

// Whether `bytes` can begin a data text the program writes. Its first line is
// the input defaults: CP932 characters, printable or TAB, holding three
// commas, ended by a line break; after that anything may follow.
bool couldBeginDataText(const QByteArray& bytes)
{
    // Counts only the commas of the first line; bytes after the first line break are never looked
    // at.
    int commas = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The first line ends here, and it has the shape of the defaults line only with exactly
        // three commas, so a,b,c followed by a break is refused with two.
        if (byte == '\r' || byte == '\n')
            return commas == 3;
        // A double-byte character uses up its trail byte as well, so a trail byte equal to a comma
        // or a break is not counted as one.
        if (cp932::isLeadByte(byte)) {
            // A lead byte that is the last byte of the start could be completed by bytes that
            // follow, so the start stays possible.
            if (i + 1 == bytes.size())
                return true;
            const auto trail = static_cast<unsigned char>(bytes[++i]);
            // A comma right after a lead byte fails here as a trail byte below 0x40, which is what
            // the lead byte, then a comma row expects.
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
                return false;
            continue;
        }
        // Everything not refused here passes as a single byte, TAB included.
        if ((byte < 0x20 && byte != '\t') || byte == 0x80 || byte == 0xA0 || byte > 0xFC)
            return false;
        // After a fourth comma the first line can no longer have exactly three, so the start is
        // refused at once, as with a,b,,,cd.
        if (byte == ',' && ++commas > 3)
            return false;
    }
    // The bytes ran out before the first line ended, with no byte refused and at most three
    // commas, so a longer text could still start this way.
    return true;
}

QByteArray magicBytes()
{
    // The tests treat the first 8 bytes of a file as the magic: seven of them are not recognised,
    // and all eight pass the magic check.
    return QByteArray(reinterpret_cast<const char*>(kMagic.data()), kMagic.size());
}

// A well-formed file whose header holds `header`, with a tag's worth of bytes.
QByteArray fileWithHeader(const Header& header)
{
    // The filler gives the file the smallest length of header plus tag, so readHeader judges the
    // header fields instead of reporting Truncated.
    return encodeHeader(header) + QByteArray(kTagSize, '\x5a');
}

} // namespace

// Each slot is one test, and a slot ending in _data supplies the rows of the slot with the same
// name.
class TestEncryptedFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows cover the smallest store, CP932 text, all 256 byte values so that sealing cannot depend
    // on the shape of the text, and a text of 5000 lines.
    void sealsAndOpens_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty store") << QByteArray(",,,\r\n\r\n");
        QTest::newRow("typical") << typicalText;
        QByteArray everyByte(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            everyByte[i] = static_cast<char>(i);
        QTest::newRow("every byte value") << everyByte;
        QByteArray large;
        for (int i = 0; i < 5000; ++i)
            large += "title" + QByteArray::number(i) + ",login,pw,,,,2024/03/05,\r\n";
        QTest::newRow("5000 entries") << large;
    }

    void sealsAndOpens()
    {
        QFETCH(QByteArray, text);
        FileKey key = sealingKey();
        const QByteArray file = seal(text, key);

        QVERIFY(isEncryptedDataFile(file));
        // The sealed file is the header, then exactly as many bytes as the text, then the tag,
        // with no padding.
        QCOMPARE(file.size(), kHeaderSize + text.size() + kTagSize);
        QVERIFY(!file.contains(text.left(16))); // enciphered, not copied
        Header header;
        QCOMPARE(readHeader(file, header), HeaderError::None);
        QCOMPARE(header.params, kSmall);
        // The key's salt is written into the header, which is what lets a later derivation from
        // the password give the same key.
        QVERIFY(header.salt == key.salt());

        // The key that sealed opens what it sealed (the reload of this run),
        // and so does the key derived again from the password (the next start).
        const OpenResult reopened = open(file, key);
        QCOMPARE(reopened.error, OpenError::None);
        QCOMPARE(reopened.text, text);
        const OpenResult opened = openWithPassword(file, password);
        QCOMPARE(opened.error, OpenError::None);
        QCOMPARE(opened.text, text);
    }

    void defaultParametersAreStrongAndTravelInTheFile()
    {
        // The defaults must be at least 64 MiB of memory and three passes, and checkParams must
        // accept them.
        QVERIFY(kDefaultParams.memLimit >= 64ULL << 20);
        QVERIFY(kDefaultParams.opsLimit >= 3);
        QCOMPARE(checkParams(kDefaultParams), HeaderError::None);

        // Without parameters deriveSealingKey uses kDefaultParams, which the header read back
        // below confirms.
        KeyResult made = deriveSealingKey(secret(password));
        QCOMPARE(made.error, KeyError::None);
        const QByteArray file = seal(typicalText, made.key);
        Header header;
        QCOMPARE(readHeader(file, header), HeaderError::None);
        QCOMPARE(header.params, kDefaultParams);
        const OpenResult opened = openWithPassword(file, password);
        QCOMPARE(opened.error, OpenError::None);
        QCOMPARE(opened.text, typicalText);
    }

    void everySaveHasANewSaltAndNonce()
    {
        // Two derivations from the same password give different salts, so their keys differ as
        // well.
        FileKey first = sealingKey();
        FileKey second = sealingKey();
        QVERIFY(first.salt() != second.salt());
        const QByteArray a = seal(typicalText, first);
        const QByteArray b = seal(typicalText, second);
        Header headerA;
        Header headerB;
        QCOMPARE(readHeader(a, headerA), HeaderError::None);
        QCOMPARE(readHeader(b, headerB), HeaderError::None);
        QVERIFY(headerA.salt != headerB.salt);
        QVERIFY(headerA.nonce != headerB.nonce);
        // A different salt and nonce change everything after the header, not just the header.
        QVERIFY(a.mid(kHeaderSize) != b.mid(kHeaderSize));
    }

    // Between saves the run seals copies of the data text under one key: each
    // sealing draws its own nonce, and every copy opens with the key and with
    // the password, the key made to open a file included.
    void oneKeySealsManyTimesWithFreshNonces_data()
    {
        QTest::addColumn<bool>("openingKey");
        QTest::newRow("key made for a save") << false;
        QTest::newRow("key made to open a file") << true;
    }
    void oneKeySealsManyTimesWithFreshNonces()
    {
        QFETCH(bool, openingKey);
        FileKey key = sealingKey();
        // Seals once to get a header, then rebuilds the key from the password and that header, the
        // way a key exists after a file has been opened.
        if (openingKey) {
            Header header;
            QCOMPARE(readHeader(seal(typicalText, key), header), HeaderError::None);
            KeyResult made = deriveOpeningKey(secret(password), header);
            QCOMPARE(made.error, KeyError::None);
            key = std::move(made.key);
        }
        QSet<QByteArray> nonces;
        // Fifty sealings under one key: each keeps the key's salt, each opens both ways, and every
        // nonce goes into a set.
        for (int copy = 0; copy < 50; ++copy) {
            const QByteArray text = typicalText + QByteArray::number(copy) + "\r\n";
            const QByteArray file = seal(text, key);
            Header header;
            QCOMPARE(readHeader(file, header), HeaderError::None);
            QVERIFY(header.salt == key.salt());
            nonces.insert(QByteArray(reinterpret_cast<const char*>(header.nonce.data()),
                                     qsizetype(header.nonce.size())));
            QCOMPARE(open(file, key).text, text);
            QCOMPARE(openWithPassword(file, password).text, text);
        }
        // Fifty distinct nonces means that no sealing under this key reused a nonce.
        QCOMPARE(nonces.size(), 50);
        // The same text sealed twice never gives the same bytes.
        QVERIFY(seal(typicalText, key) != seal(typicalText, key));
        // A default-constructed FileKey holds no key, and sealing with it throws instead of
        // producing a file.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, seal(typicalText, FileKey()));
    }

    void knownAnswerFile()
    {
        // Built from the layout with libsodium alone (Python, ctypes), not by
        // this program: password パスワード, ops 1, 8 KiB, salt 00..0F, nonce 40..57.
        const QByteArray expected =
            QByteArray::fromHex("f15456588220c00b010101010000000020000000000000000102030405060708"
                                "090a0b0c0d0e0f404142434445464748494a4b4c4d4e4f50515253545556573a"
                                "0111732339680dfa7f55ec6154f51b1ec436999d351f1e7148c2a10e56364971"
                                "a5dbebb381fad93f22acd345e53416f4912417d82acbe935");
        const QByteArray text = "\x8a\xf9\x92\xe8,,,\r\nkey\r\nsite,me,pw,,,,2024/03/05,\r\n";
        Header header;
        header.params = kSmall;
        for (int i = 0; i < 16; ++i)
            header.salt[i] = static_cast<unsigned char>(i);
        for (int i = 0; i < 24; ++i)
            header.nonce[i] = static_cast<unsigned char>(0x40 + i);

        // sealForTest is given the header, salt and nonce included, so its output is fixed;
        // comparing in hex makes a mismatch readable in the log.
        QCOMPARE(sealForTest(text, secret(password), header).toHex(), expected.toHex());
        // Opening the reference bytes checks the reading side against the same reference, not only
        // the writing side.
        const OpenResult opened = openWithPassword(expected, password);
        QCOMPARE(opened.error, OpenError::None);
        QCOMPARE(opened.text, text);
    }

    void wrongPasswordIsRefused_data()
    {
        // Near misses of the right password: its last byte changed, a space added, its last byte
        // dropped, and nothing typed at all.
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("another password") << QByteArray("password");
        QTest::newRow("one byte changed") << QByteArray("\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x69");
        QTest::newRow("one byte more") << password + ' ';
        QTest::newRow("one byte less") << password.chopped(1);
        QTest::newRow("empty") << QByteArray();
    }

    void wrongPasswordIsRefused()
    {
        QFETCH(QByteArray, typed);
        FileKey key = sealingKey();
        const OpenResult opened = openWithPassword(seal(typicalText, key), typed);
        // A wrong password and a damaged file give the same error, and no text at all comes back.
        QCOMPARE(opened.error, OpenError::WrongPasswordOrDamaged);
        QVERIFY(opened.text.isEmpty());
    }

    void keyOfAnotherFileDoesNotFit()
    {
        FileKey key = sealingKey();
        FileKey other = sealingKey();
        const QByteArray file = seal(typicalText, key);
        // A key derived for another file has another salt, and open answers KeyDoesNotFit; an
        // empty key gets the same answer.
        QCOMPARE(open(file, other).error, OpenError::KeyDoesNotFit);
        QCOMPARE(open(file, FileKey()).error, OpenError::KeyDoesNotFit);
    }

    void everyChangedByteIsRefused()
    {
        FileKey key = sealingKey();
        // A 40-byte text keeps the loop short: each byte of the file is changed four ways, by its
        // lowest bit, its next bit, its highest bit and all eight bits.
        const QByteArray file = seal(typicalText.left(40), key);
        int checked = 0;
        for (qsizetype at = 0; at < file.size(); ++at) {
            for (const unsigned char mask : {0x01, 0x02, 0x80, 0xFF}) {
                QByteArray changed = file;
                changed[at] = static_cast<char>(changed[at] ^ mask);
                const QByteArray where =
                    "byte " + QByteArray::number(at) + " ^ " + QByteArray::number(mask, 16);
                // With the key of this run, and with the key the right password
                // gives for the changed header.
                const OpenResult withKey = open(changed, key);
                const OpenResult withPassword = openWithPassword(changed, password);
                QVERIFY2(withKey.error != OpenError::None && withKey.text.isEmpty(), where);
                QVERIFY2(withPassword.error != OpenError::None && withPassword.text.isEmpty(),
                         where);
                // Expected errors by region: bytes 0 to 7 are the magic and 8 to 10 the version,
                // key derivation and cipher bytes; for changes to the parameters (11 to 22) and
                // the salt (23 to 38), open with the key must only fail.
                if (at < 8)
                    QVERIFY2(withKey.error == OpenError::NotEncrypted, where);
                else if (at < 11)
                    QVERIFY2(withKey.error == OpenError::BadHeader, where);
                else if (at >= 39) // the nonce, the ciphertext and the tag
                    QVERIFY2(withKey.error == OpenError::WrongPasswordOrDamaged, where);
                // With the password, a changed salt gives another key, so authentication fails;
                // changed parameter bytes are only required to fail.
                if (at >= 23) // from the salt on, the cipher itself refuses
                    QVERIFY2(withPassword.error == OpenError::WrongPasswordOrDamaged, where);
                ++checked;
            }
        }
        // Four changes for every byte of a file that is the header, 40 text bytes and the tag
        // long.
        QCOMPARE(checked, 4 * (kHeaderSize + 40 + kTagSize));
    }

    void everyTruncationIsRefused()
    {
        FileKey key = sealingKey();
        const QByteArray file = seal(typicalText.left(40), key);
        // Every proper prefix, from empty to one byte short of the whole file.
        for (qsizetype size = 0; size < file.size(); ++size) {
            const QByteArray cut = file.left(size);
            const QByteArray where = "first " + QByteArray::number(size) + " bytes";
            const OpenResult opened = open(cut, key);
            QVERIFY2(opened.text.isEmpty(), where);
            // Fewer than 8 bytes cannot hold the magic, so the file is not taken as encrypted at
            // all.
            if (size < 8) {
                QVERIFY2(opened.error == OpenError::NotEncrypted, where);
            } else if (size < kHeaderSize + kTagSize) {
                // The magic is there, but the header and tag do not fit, which is a header error
                // of kind Truncated.
                QVERIFY2(opened.error == OpenError::BadHeader, where);
                QVERIFY2(opened.headerError == HeaderError::Truncated, where);
            } else {
                // A complete header with a shortened body: the tag no longer authenticates, with
                // the key or with the password.
                QVERIFY2(opened.error == OpenError::WrongPasswordOrDamaged, where);
                QVERIFY2(openWithPassword(cut, password).error == OpenError::WrongPasswordOrDamaged,
                         where);
            }
        }
        // Growth is caught as well: one byte appended after the tag makes authentication fail.
        QCOMPARE(open(file + '\0', key).error, OpenError::WrongPasswordOrDamaged);
    }

    void headerOutOfBoundsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<HeaderError>("expected");
        Header valid;
        valid.params = kSmall;
        // Builds a file from the valid header with one field changed, so each row differs from an
        // accepted header in that field alone.
        const auto with = [&](auto change) {
            Header header = valid;
            change(header);
            return fileWithHeader(header);
        };
        // kSmall (1 pass, 8 KiB) is the lowest accepted pair and 20 passes with 1 GiB the highest;
        // the rows below step just past each bound.
        QTest::newRow("smallest parameters") << fileWithHeader(valid) << HeaderError::None;
        QTest::newRow("largest parameters") << with([](Header& h) {
            h.params = {20, 1ULL << 30};
        }) << HeaderError::None;
        QTest::newRow("no passes")
            << with([](Header& h) { h.params.opsLimit = 0; }) << HeaderError::OpsLimitOutOfBounds;
        QTest::newRow("21 passes")
            << with([](Header& h) { h.params.opsLimit = 21; }) << HeaderError::OpsLimitOutOfBounds;
        // 0x01000001 has 1 in its lowest byte, a valid count on its own, but the whole field is
        // 16777217 and is refused.
        QTest::newRow("passes in the highest byte")
            << with([](Header& h) { h.params.opsLimit = 0x01000001; })
            << HeaderError::OpsLimitOutOfBounds;
        QTest::newRow("memory below 8 KiB") << with([](Header& h) { h.params.memLimit = 8191; })
                                            << HeaderError::MemLimitOutOfBounds;
        QTest::newRow("memory 1 GiB + 1 KiB")
            << with([](Header& h) { h.params.memLimit = (1ULL << 30) + 1024; })
            << HeaderError::MemLimitOutOfBounds;
        // 2^32 + 8192 has 8192 in its low 32 bits, valid on its own, so the refusal shows that the
        // full 64-bit value is checked.
        QTest::newRow("memory above 4 GiB, small low half")
            << with([](Header& h) { h.params.memLimit = (1ULL << 32) + 8192; })
            << HeaderError::MemLimitOutOfBounds;
        QTest::newRow("memory 2^63") << with([](Header& h) { h.params.memLimit = 1ULL << 63; })
                                     << HeaderError::MemLimitOutOfBounds;
        QTest::newRow("version 0")
            << with([](Header& h) { h.version = 0; }) << HeaderError::UnknownVersion;
        QTest::newRow("version 2")
            << with([](Header& h) { h.version = 2; }) << HeaderError::UnknownVersion;
        // Cut to 12 bytes, still past the version byte, the file reports UnknownVersion rather
        // than Truncated, so the version is judged before the length.
        QTest::newRow("version 2, shorter header")
            << with([](Header& h) { h.version = 2; }).left(12) << HeaderError::UnknownVersion;
        QTest::newRow("another key derivation")
            << with([](Header& h) { h.kdf = 2; }) << HeaderError::UnknownKdf;
        QTest::newRow("no key derivation")
            << with([](Header& h) { h.kdf = 0; }) << HeaderError::UnknownKdf;
        QTest::newRow("another cipher")
            << with([](Header& h) { h.cipher = 2; }) << HeaderError::UnknownCipher;
        // The header alone is one tag short of the smallest file.
        QTest::newRow("header without tag") << encodeHeader(valid) << HeaderError::Truncated;
        QTest::newRow("magic alone") << magicBytes() << HeaderError::Truncated;
        QTest::newRow("magic cut short") << magicBytes().left(7) << HeaderError::NotEncrypted;
        QTest::newRow("empty") << QByteArray() << HeaderError::NotEncrypted;
        // A data file in the scrambled format does not begin with the magic.
        QTest::newRow("scrambled data file")
            << scrambledCopy(typicalText, "tvl") << HeaderError::NotEncrypted;
    }

    void headerOutOfBoundsIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(HeaderError, expected);
        Header header;
        QCOMPARE(readHeader(bytes, header), expected);
        if (expected == HeaderError::None)
            return;
        // open reports each header error too, even with a key it could never fit: NotEncrypted as
        // it is, all others as BadHeader carrying the header error.
        const OpenResult opened = open(bytes, sealingKey());
        QCOMPARE(opened.error, expected == HeaderError::NotEncrypted ? OpenError::NotEncrypted
                                                                     : OpenError::BadHeader);
        QCOMPARE(opened.headerError, expected);
    }

    void derivationRefusesParametersOutOfBounds_data()
    {
        // Each would run for seconds or take gigabytes if it were derived.
        QTest::addColumn<KdfParams>("params");
        // Each bound is checked when a key is derived, not only when a header is read.
        QTest::newRow("no passes") << KdfParams{0, 8192};
        QTest::newRow("21 passes") << KdfParams{21, 8192};
        QTest::newRow("memory below 8 KiB") << KdfParams{1, 8191};
        QTest::newRow("memory 1 GiB + 1 KiB") << KdfParams{1, (1ULL << 30) + 1024};
        QTest::newRow("memory 2^63") << KdfParams{1, 1ULL << 63};
    }

    void derivationRefusesParametersOutOfBounds()
    {
        QFETCH(KdfParams, params);
        const KeyResult sealing = deriveSealingKey(secret(password), params);
        QCOMPARE(sealing.error, KeyError::ParamsOutOfBounds);
        // A refused derivation leaves the key null.
        QVERIFY(sealing.key.isNull());
        Header header;
        header.params = params;
        const KeyResult opening = deriveOpeningKey(secret(password), header);
        QCOMPARE(opening.error, KeyError::ParamsOutOfBounds);
        // deriveOpeningKey takes the parameters from the header, so a header that never went
        // through readHeader is refused all the same.
        QVERIFY(opening.key.isNull());
    }

    void dataTextShape_data()
    {
        // The shape the magic is checked against, on the starts of real data
        // texts and on starts no data text has.
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("possible");
        // Accepted starts include a lead byte cut off at the end, and 0x80 as a trail byte, which
        // would be refused as a single byte.
        QTest::newRow("no defaults, no password") << QByteArray(",,,\r\n\r\nab") << true;
        QTest::newRow("Japanese defaults") << typicalText.left(8) << true;
        QTest::newRow("half-width kana and TAB") << QByteArray("\xb6\xc5\t,a,b,") << true;
        QTest::newRow("lead byte at the end") << QByteArray("ab,cd,\x83") << true;
        QTest::newRow("trail byte 0x80") << QByteArray("\x83\x80,,,\r\nx") << true;
        // Refused starts, one for each check in couldBeginDataText.
        QTest::newRow("control character") << QByteArray("ab\x01,,,\r\n") << false;
        QTest::newRow("break after two commas") << QByteArray("a,b,c\r\nxy") << false;
        QTest::newRow("four commas") << QByteArray("a,b,,,cd") << false;
        QTest::newRow("lead byte, then a comma") << QByteArray("\x83,,,,\r\n") << false;
        QTest::newRow("byte FD") << QByteArray("ab\xfd,,,\r\n") << false;
    }

    void dataTextShape()
    {
        QFETCH(QByteArray, start);
        QFETCH(bool, possible);
        QCOMPARE(couldBeginDataText(start), possible);
    }

    void magicBeginsNoScrambledDataText()
    {
        const QByteArray magic = magicBytes();
        // For each of the 256 one-byte keys, the magic run through scrambledCopy must not have the
        // shape of the start of a data text.
        for (int keyByte = 0; keyByte < 256; ++keyByte) {
            const QByteArray unscrambled = scrambledCopy(magic, QByteArray(1, char(keyByte)));
            QVERIFY2(!couldBeginDataText(unscrambled),
                     qPrintable(QStringLiteral("key byte %1").arg(keyByte)));
        }
    }

    void scrambledDataTextsNeverLookEncrypted_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty store") << QByteArray(",,,\r\n\r\n");
        QTest::newRow("typical") << typicalText;
        QTest::newRow("long defaults") << QByteArray("someone@example.com,,,\x83\x57\x83\x83\r\n"
                                                     "pw\r\n");
    }

    void scrambledDataTextsNeverLookEncrypted()
    {
        QFETCH(QByteArray, text);
        // Every one-byte key is tried, so the check holds for whichever key byte the scrambled
        // copy used.
        for (int keyByte = 0; keyByte < 256; ++keyByte) {
            const QByteArray file = scrambledCopy(text, QByteArray(1, char(keyByte)));
            Header header;
            // Both the quick check and readHeader have to turn the scrambled file away.
            QVERIFY2(!isEncryptedDataFile(file) &&
                         readHeader(file, header) == HeaderError::NotEncrypted,
                     qPrintable(QStringLiteral("key byte %1").arg(keyByte)));
        }
    }

    void secretBytesMoveAndNeverCopy()
    {
        // Checked at compile time: a SecretBytes can only be moved, and moving it cannot throw.
        static_assert(!std::is_copy_constructible_v<SecretBytes>);
        static_assert(!std::is_copy_assignable_v<SecretBytes>);
        static_assert(std::is_nothrow_move_constructible_v<SecretBytes>);

        SecretBytes first = secret("key bytes");
        const unsigned char* held = first.data();
        SecretBytes second = std::move(first);
        // The moved-from object is left empty with a null pointer, holding no copy of the bytes.
        QVERIFY(first.isEmpty() && first.data() == nullptr);
        QCOMPARE(second.data(), held); // moved, not copied
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(second.data()), second.size()),
                 QByteArray("key bytes"));

        SecretBytes third = secret("other");
        // Move assignment takes over the same block, leaving its source empty.
        third = std::move(second);
        QCOMPARE(third.data(), held);
        QVERIFY(second.isEmpty());

        // wipe leaves the object empty, just like a moved-from one.
        third.wipe();
        QVERIFY(third.isEmpty() && third.data() == nullptr);
        // A SecretBytes made from a size alone holds that many zero bytes.
        QCOMPARE(SecretBytes(5).size(), 5);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(SecretBytes(5).data()), 5),
                 QByteArray(5, '\0'));
    }

    void takeFromZeroesTheSource_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("ASCII") << QByteArray("correct horse");
        QTest::newRow("Japanese") << password;
        QTest::newRow("empty") << QByteArray();
    }

    void takeFromZeroesTheSource()
    {
        QFETCH(QByteArray, typed);
        // A separate buffer, so zeroing it cannot reach the data of typed, which is still needed
        // for the comparison.
        QByteArray source(typed.constData(), typed.size()); // its own bytes
        const SecretBytes taken = SecretBytes::takeFrom(source);
        // The source keeps its length, with every byte set to zero.
        QCOMPARE(source, QByteArray(typed.size(), '\0'));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(taken.data()), taken.size()), typed);
    }

    void secretBytesLiveInGuardedMemory()
    {
#ifdef Q_OS_UNIX
        // A read right past the bytes lands on the guard page that libsodium
        // puts after them; ordinary heap memory would give a byte back.
        const SecretBytes key = secret(QByteArray(32, 'k'));
        // The faulting read happens in a child process, so only the child dies and the parent
        // judges by how it ended.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Die of the fault quietly: no core file, no crash report of the
            // test runner or a sanitizer.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            signal(SIGSEGV, SIG_DFL);
            signal(SIGBUS, SIG_DFL);
            // volatile keeps the compiler from dropping the read as unused.
            volatile unsigned char past = key.data()[key.size()];
            (void)past;
            // Reached only if the read succeeded; _exit skips the test runner's exit handlers and
            // gives the parent a normal exit.
            _exit(0);
        }
        int status = 0;
        // A death by a signal passes the test, and a normal exit fails it.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), "the byte after a secret could be read");
#else
        QSKIP("needs fork");
#endif
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEncryptedFile)
#include "test_encrypted_file.moc"
