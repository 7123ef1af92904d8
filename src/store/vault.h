#pragma once

#include "data_merge.h"
#include "entry_store.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

// The user's data and the data file that holds it: the entries in the user's
// order (also the list model the title list shows), the input defaults line,
// the start-up password and the start-up flag. There is one vault per run;
// windows show and change the data through it and learn of every change of the
// data text through changed(). File steps throw FileError, which the window
// that asked for them shows.
class Vault : public QObject {
    Q_OBJECT
public:
    explicit Vault(QString dataFilePath, QObject* parent = nullptr);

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
    // file. A read that fails leaves everything empty and throws.
    void openAtStartUp();

    // Puts back what the data file holds, dropping every change of this run
    // to the entries and the start-up password; the input defaults stay.
    // Returns false, changing nothing, when there is no data file. A read that
    // fails leaves the entries empty and the start-up password as it was, and
    // throws.
    bool reloadToStartUp();

    // Writes the data text to the data file. A data file that is not ours
    // (dataFileIsOurs) is first kept as "data.tvl.<yyyyMMdd>.bak" ("-2",
    // "-3", ... for more on one day), so nothing the user had is lost.
    void save(const QDate& today);

    // What took in a data file changed behind this run's back.
    struct DiskMerge {
        // What came from the file; none when it could not be read as a data
        // file, so that only the backup keeps it.
        std::optional<DataMergeReport> report;
        QString backupPath; // where the file was kept
    };

    // Before the shutdown save: when this run read or wrote the data file (or
    // saw none at start-up) and the file on disk is no longer that, another
    // copy of the program (another PC through a sync folder, a restored
    // backup) wrote it. Its changes are merged into the data (mergeData, with
    // what this run read as the base), the file is kept as a dated backup, and
    // the next save writes without another backup. Nothing when the file is
    // unchanged, missing, or one this run did not read (save keeps that one).
    // Throws FileError, changing nothing, when the file or backup fails.
    std::optional<DiskMerge> mergeChangesOnDisk(const QDate& today);

    // Merges a copy of the data file of unknown history (a sync service's
    // conflict copy) into the data: nothing is deleted, only added or kept as
    // a conflict. `dataText` is the copy's, as decodeFromDisk gives it.
    // Nothing is written.
    DataMergeReport mergeCopy(const QByteArray& dataText, const QDate& today);

    // Whether the data file on disk is what this run read or last wrote (or
    // is missing), so that writing over it loses nothing. Reads the file.
    bool dataFileIsOurs() const;

    // The data text as the data file holds it, unscrambled.
    QByteArray dataText() const;

    // The bytes the data file gets for `dataText`, and the data text that
    // `fileBytes` of a data file (or of a copy of one) hold. Every file that
    // keeps the data text goes through these two, so all of them are written
    // the same way. decodeFromDisk throws FileError when the bytes cannot be
    // read as a data file.
    QByteArray encodeForDisk(QByteArray dataText) const;
    QByteArray decodeFromDisk(QByteArray fileBytes) const;

    // The file bytes of the last read or write, as on disk; empty before any.
    const QByteArray& fileBytes() const { return fileBytes_; }

Q_SIGNALS:
    // The data text changed: entries added, changed, moved or removed, the
    // defaults line or the start-up password set.
    void changed();

private:
    // Reads the file; on success the entries and the start-up password take
    // what it holds, and the defaults line too when `withDefaults`.
    void read(bool withDefaults);
    DataSide side() const;
    void take(DataSide data);

    const QString dataFilePath_;
    EntryStore entries_;
    QByteArray defaultsLine_;
    QByteArray startupPassword_;
    QByteArray startupFlag_ = "0";
    // What this run knows of the data file on disk: after a read or a write
    // its bytes and data text; with no file at start-up, known to be absent.
    // A file there that this run did not read is not known.
    bool fileKnown_ = false;
    QByteArray fileBytes_;
    std::optional<QByteArray> knownText_;
};
