#pragma once

#include "store/entries/entry_store.h"

#include <QByteArray>
#include <QDate>

#include <optional>
#include <vector>

// Three-way merge of two data texts that grew apart from one they both started
// from: this run's ("mine") and another copy of the data file ("theirs", for
// example written on another PC and brought here by a sync service).
//
// Entries are matched first by identical lines (an entry one side left alone is
// found wherever it moved, among any number of entries of its title), then
// among the rest by their title as the import matches titles (csv::titleKey:
// trimmed, letter case folded; width and kana are not folded), in turn where a
// title is there several times. A renamed entry is therefore a deletion and an
// addition on the side that renamed it. For each entry, against the base:
// - added on one side: kept; added on both alike: kept once;
// - deleted on one side and unchanged on the other: deleted;
// - changed on one side only: that change;
// - changed on both sides differently, or added on both differently: mine kept,
//   theirs added beside it under a conflict title, and listed;
// - deleted by me and changed by them: theirs kept under a conflict title;
//   changed by me and deleted by them: mine kept; both listed as conflicts.
// Without a base (two copies of unknown history) nothing is deleted: every
// title only one side holds is kept, and differing ones are conflicts.
//
// The defaults line and the start-up password: changed on one side only, that
// side's; changed on both (or differing without a base), mine, and reported.
//
// Order: mine, with every entry taken in from theirs after the nearest entry
// before it in theirs that the result also holds from mine (at the end when
// there is none). Entries from mine keep their ids. Linear in the entries.

struct DataSide {
    QByteArray defaultsLine;
    QByteArray startupPassword;
    std::vector<EntryStore::Item> entries;
};

// The side a data text (as parseDataText reads it) stands for.
DataSide dataSideOf(const QByteArray& dataText);

struct DataMergeReport {
    enum class Decision {
        Same,         // neither side changed it, or both alike
        Mine,         // changed by me only
        Theirs,       // changed by them only: theirs taken
        BothMineKept, // changed on both sides differently: mine kept
    };
    struct Conflict {
        QByteArray title;         // the title as the result holds it from mine, or the base's
        QByteArray conflictTitle; // theirs' entry's new title; empty when none was kept
    };
    std::vector<QByteArray> addedFromTheirs;
    std::vector<QByteArray> changedFromTheirs;
    std::vector<QByteArray> deletedByTheirs;
    std::vector<Conflict> conflicts;
    Decision defaultsLine = Decision::Same;
    Decision startupPassword = Decision::Same;

    // Whether anything came from theirs, clashed, or was decided for mine.
    bool hasNews() const;
};

struct DataMergeResult {
    DataSide merged;
    DataMergeReport report;
};

// `day` dates the conflict titles: "<title> (競合 yyyy/MM/dd)", with " 2",
// " 3", ... appended when that title (folded) is taken already.
DataMergeResult mergeData(const std::optional<DataSide>& base, const DataSide& mine,
                          const DataSide& theirs, const QDate& day);
