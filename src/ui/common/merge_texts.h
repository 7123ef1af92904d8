#pragma once

#include "store/vault/data_merge.h"
#include "store/vault/vault.h"

#include <QString>
#include <QStringList>

// The texts that tell the user what a merge of two copies of the data took in.

// The shutdown's message after the data file on disk had been changed by
// another copy of the program.
QString diskMergeText(const Vault::DiskMerge& merge);

// The shutdown's question before anything is taken from a data file that was
// written without encryption while this run's data file is encrypted.
QString unencryptedDiskFileQuestion();

// The start-up question offering the conflict copies (file names) for merging;
// `unencryptedNames` are those written without encryption while this run's
// data file is encrypted.
QString conflictCopiesQuestion(const QStringList& copyNames,
                               const QStringList& unencryptedNames = {});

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
