#pragma once

#include "store/data_merge.h"

#include <QString>
#include <QStringList>

// The texts that tell the user what a merge of two copies of the data took in.

// The shutdown's message after the data file on disk had been changed by
// another copy of the program. `report` is null when that file could not be
// read as a data file; `backupName` is where it was kept.
QString diskMergeText(const DataMergeReport* report, const QString& backupName);

// The start-up question offering the conflict copies (file names) for merging.
QString conflictCopiesQuestion(const QStringList& copyNames);

// One merged conflict copy, for the message after the merge.
struct MergedCopy {
    QString name;
    DataMergeReport report;
    QString backupName;
};
QString conflictCopiesMergedText(const QList<MergedCopy>& copies);

// After a restore of the recovery journal over a data file that had been
// changed since the journal's run began; `backupName` is where that data file
// was kept.
QString journalMergeText(const DataMergeReport& report, const QString& backupName);
