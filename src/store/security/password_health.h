#pragma once

#include "store/entries/entry_store.h"

#include <QDate>
#include <QFlags>

#include <span>
#include <vector>

// The password health report: which entries have a weak, reused or old
// password. It holds positions and reasons, never a password. Making it is
// linear in the entries; the cost is one zxcvbn estimate per distinct
// password (see password_strength.h), spread over the processor's cores.

enum class HealthReason {
    // zxcvbn score 0 or 1. An empty password scores 0, so it is listed too:
    // the entry protects nothing, which is worth telling the user.
    Weak = 0x1,
    // The same password bytes as at least one other entry. Empty passwords
    // are never counted as reused.
    Reused = 0x2,
    // The later of RegDay and RefDay lies more than the allowed number of days
    // before today.
    Old = 0x4,
    // The password's age cannot be told: a date that is not yyyy/MM/dd (or not
    // a day of the calendar), or neither date at all. Such an entry is never
    // Old. An empty RefDay alone is the normal state of an entry that was
    // never changed: then the RegDay counts.
    UnknownDate = 0x8,
};
Q_DECLARE_FLAGS(HealthReasons, HealthReason)
Q_DECLARE_OPERATORS_FOR_FLAGS(HealthReasons)

// One listed entry.
struct HealthRow {
    // Its position in the entries the report was made from, and its id.
    int index = 0;
    quint64 id = 0;
    HealthReasons reasons;
    // The zxcvbn score of its password (0 to 4).
    int score = 0;
    // Entries with the same password share a group, numbered from 0 in the
    // order of each group's first entry; -1 when the password is not reused.
    int reuseGroup = -1;
    // How many entries share the password (1 when it is not reused).
    int reuseCount = 1;
    // The later of RegDay and RefDay; null when UnknownDate.
    QDate lastChanged;
};

struct HealthReport {
    // The entries with at least one reason, in their order.
    std::vector<HealthRow> rows;
    int reuseGroupCount = 0;
};

constexpr int defaultMaxPasswordAgeDays = 365;

// The report over `entries` as of `today`. A password set exactly
// `maxAgeDays` days before today is not yet old; one day more is.
HealthReport buildHealthReport(std::span<const EntryStore::Item> entries, QDate today,
                               int maxAgeDays = defaultMaxPasswordAgeDays);
