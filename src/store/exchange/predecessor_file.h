#pragma once

#include <QByteArray>
#include <QList>

// The predecessor product's "data.dat": Shift-JIS text, one field per line,
// records of a fixed number of lines one after the other. The file carries no
// version mark; the user says which version wrote it. Bytes are taken over as
// they stand, valid Shift-JIS or not.
enum class PredecessorVersion {
    Ver148, // "～ver1.48": title, URL, login, password
    Ver150, // "ver1.50": title, URL, login, password, mail
};

constexpr int predecessorRecordLength(PredecessorVersion version)
{
    return version == PredecessorVersion::Ver148 ? 4 : 5;
}

struct PredecessorRecord {
    QByteArray title;
    QByteArray url;
    QByteArray login;
    QByteArray password;
    QByteArray mail; // always empty for "～ver1.48"

    // False when the entry line could not carry a field as it stands: a field
    // holding a comma, or ending in a lone Shift-JIS lead byte (which would
    // take the separator after it for its second byte).
    bool fitsEntryLine() const;
};

// The whole records of the file, in file order. Lines end at CR LF, a lone CR
// or a lone LF; a break at the very end starts no further line. Lines after
// the last whole record are ignored. A URL, login or mail of exactly "*"
// stands for an empty field; a password of "*" is the password "*".
QList<PredecessorRecord> readPredecessorRecords(const QByteArray& bytes,
                                                PredecessorVersion version);

// The entry line of an imported record: Title, Login, Password, URL, Mail,
// an empty Genre, `today` as RegDay and an empty RefDay, each field followed
// by a comma.
QByteArray predecessorEntryLine(const PredecessorRecord& record, const QByteArray& today);
