/*
 * Builds the health report in two passes over the entries. The first parses each entry line, gives
 * each distinct password byte string a slot, counts the entries per slot and records each entry's
 * last-change day. Strength is then estimated once per slot. The second pass walks the entries
 * again, numbering a reuse group the first time a reused slot is met, and keeps only the rows that
 * have at least one reason.
 */
#include "store/security/password_health.h"

#include "store/entries/entry.h"
#include "store/security/password_strength.h"

#include <QHash>

#include <optional>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The day of a text that is exactly yyyy/MM/dd, as the program writes dates.
std::optional<QDate> parseDay(const QByteArray& text)
{
    // The separators and all eight digit positions are checked before toInt, so toInt never sees a
    // sign, a space or a letter.
    if (text.size() != 10 || text[4] != '/' || text[7] != '/')
        return std::nullopt;
    for (const int pos : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(text[pos]))
            return std::nullopt;
    }
    const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // Month 02 with day 30 passes the digit checks, but QDate finds no such day, so the text is
    // refused here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The later of the two dates; null when either present one does not parse or
// neither is present.
QDate lastChangedOf(const Entry& entry)
{
    QDate latest;
    // An empty field is skipped, so an entry with only RegDay gets that day. A present field that
    // fails to parse makes the whole answer null, even when the other field parses.
    for (const QByteArray* field : {&entry.regDay, &entry.refDay}) {
        if (field->isEmpty())
            continue;
        const std::optional<QDate> day = parseDay(*field);
        if (!day)
            return {};
        if (!latest.isValid() || *day > latest)
            latest = *day;
    }
    return latest;
}

} // namespace

HealthReport buildHealthReport(std::span<const EntryStore::Item> entries, QDate today,
                               int maxAgeDays)
{
    // One pass: each distinct password gets a slot, found by a hash of its
    // bytes; the passwords themselves leave with this function.
    QHash<QByteArray, int> slotOfPassword;
    // This is the worst case, where every password is distinct.
    slotOfPassword.reserve(static_cast<qsizetype>(entries.size()));
    std::vector<QByteArray> distinct;
    std::vector<int> uses;
    std::vector<int> slotOfEntry(entries.size());
    std::vector<QDate> lastChanged(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry entry = parseEntryLine(entries[i].line);
        auto slot = slotOfPassword.constFind(entry.password);
        if (slot == slotOfPassword.cend()) {
            // A slot number indexes both distinct and uses, so a new slot is appended to both in
            // the same step to keep the three in line.
            slot = slotOfPassword.insert(entry.password, static_cast<int>(distinct.size()));
            distinct.push_back(entry.password);
            uses.push_back(0);
        }
        // Only after the whole pass does uses[slot] hold the full count, which is why marking
        // Reused waits for the second loop.
        ++uses[static_cast<size_t>(*slot)];
        slotOfEntry[i] = *slot;
        lastChanged[i] = lastChangedOf(entry);
    }

    // One estimate per distinct password; strengths[slot] lines up with distinct[slot].
    const std::vector<PasswordStrength> strengths = estimatePasswordStrengths(distinct);

    HealthReport report;
    // -1 means the slot has no group yet. With passwords A, B, A, B, C in that order, A gets group
    // 0 at entry 0, B gets group 1 at entry 1, and C gets none.
    std::vector<int> groupOfSlot(distinct.size(), -1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto slot = static_cast<size_t>(slotOfEntry[i]);
        HealthRow row;
        row.index = static_cast<int>(i);
        row.id = entries[i].id;
        row.score = strengths[slot].score;
        row.lastChanged = lastChanged[i];
        if (strengthLevel(row.score) == StrengthLevel::Weak)
            row.reasons |= HealthReason::Weak;
        // Many entries with an empty password are not Reused, so their reuseGroup stays -1 and
        // their reuseCount stays 1.
        if (uses[slot] > 1 && !distinct[slot].isEmpty()) {
            if (groupOfSlot[slot] < 0)
                groupOfSlot[slot] = report.reuseGroupCount++;
            row.reasons |= HealthReason::Reused;
            row.reuseGroup = groupOfSlot[slot];
            row.reuseCount = uses[slot];
        }
        // daysTo is negative for a day after today, so a future date is never Old.
        if (!row.lastChanged.isValid())
            row.reasons |= HealthReason::UnknownDate;
        else if (row.lastChanged.daysTo(today) > maxAgeDays)
            row.reasons |= HealthReason::Old;
        // Rows without a reason are dropped, so row.index, not the row's place in report.rows,
        // leads back to the entry.
        if (row.reasons)
            report.rows.push_back(row);
    }
    return report;
}
