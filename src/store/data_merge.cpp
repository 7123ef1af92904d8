#include "data_merge.h"

#include "cp932.h"
#include "csv.h"
#include "data_file.h"
#include "day_text.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <utility>

namespace {

// A title's folded form and which of the equal folded titles of its side it is.
using MatchKey = std::pair<QByteArray, int>;

// Where a key's entry is on each side; -1 where that side lacks it.
struct Places {
    int base = -1;
    int mine = -1;
    int theirs = -1;
};
using PlaceMap = QHash<MatchKey, Places>;

// Enters the places of a side's entries (`side` picks the side's member) and
// returns their keys in order. One map for all sides keeps this linear and
// cache-friendly.
std::vector<MatchKey> enter(const std::vector<EntryStore::Item>& entries, PlaceMap& places,
                            int Places::*side)
{
    std::vector<MatchKey> keys;
    keys.reserve(entries.size());
    QHash<QByteArray, int> repeats; // how often a folded title came again
    for (size_t i = 0; i < entries.size(); ++i) {
        MatchKey key{csv::titleKey(entries[i].title()), 0};
        Places* place = &places[key];
        if (place->*side >= 0) {
            key.second = ++repeats[key.first];
            place = &places[key];
        }
        place->*side = static_cast<int>(i);
        keys.push_back(std::move(key));
    }
    return keys;
}

const QByteArray* lineAt(const std::vector<EntryStore::Item>& entries, int place)
{
    return place < 0 ? nullptr : &entries[static_cast<size_t>(place)].line;
}

DataMergeReport::Decision decide(const QByteArray* base, const QByteArray& mine,
                                 const QByteArray& theirs)
{
    using Decision = DataMergeReport::Decision;
    if (mine == theirs)
        return Decision::Same;
    if (!base)
        return Decision::BothMineKept;
    if (mine == *base)
        return Decision::Theirs;
    if (theirs == *base)
        return Decision::Mine;
    return Decision::BothMineKept;
}

// Gives theirs' entries that clash with one of mine a title of their own,
// one that no side holds.
class ConflictTitles {
public:
    ConflictTitles(const PlaceMap& places, const QDate& day)
        : places_(places), suffix_(*cp932::encode(QStringLiteral(" (競合 ")) + dayText(day) + ')')
    {
    }

    EntryStore::Item retitled(const EntryStore::Item& item)
    {
        const QByteArray first = item.title().toByteArray() + suffix_;
        QByteArray title = first;
        for (int n = 2; isTaken(csv::titleKey(title)); ++n)
            title = first + ' ' + QByteArray::number(n);
        given_.insert(csv::titleKey(title));
        const qsizetype comma = cp932::indexOfByte(item.line, ',');
        // A line without a comma is all RefDay; the new title goes before it.
        QByteArray line = comma < 0 ? title + ",,,,,,," + item.line : title + item.line.mid(comma);
        return {title, std::move(line)};
    }

private:
    bool isTaken(const QByteArray& folded) const
    {
        return places_.contains(MatchKey{folded, 0}) || given_.contains(folded);
    }

    const PlaceMap& places_;
    const QByteArray suffix_;
    QSet<QByteArray> given_;
};

} // namespace

DataSide dataSideOf(const QByteArray& dataText)
{
    DataContent content = parseDataText(dataText);
    DataSide side;
    if (!content.lines.isEmpty())
        side.defaultsLine = content.lines.first();
    side.startupPassword = std::move(content.startupPassword);
    side.entries = std::move(content.entries);
    return side;
}

bool DataMergeReport::hasNews() const
{
    return !addedFromTheirs.empty() || !changedFromTheirs.empty() || !deletedByTheirs.empty() ||
           !conflicts.empty() || defaultsLine == Decision::Theirs ||
           startupPassword == Decision::Theirs || defaultsLine == Decision::BothMineKept ||
           startupPassword == Decision::BothMineKept;
}

DataMergeResult mergeData(const std::optional<DataSide>& base, const DataSide& mine,
                          const DataSide& theirs, const QDate& day)
{
    using Decision = DataMergeReport::Decision;
    DataMergeResult result;
    DataMergeReport& report = result.report;
    static const std::vector<EntryStore::Item> none;
    const auto& baseEntries = base ? base->entries : none;

    PlaceMap places;
    places.reserve(static_cast<qsizetype>(
        std::max({baseEntries.size(), mine.entries.size(), theirs.entries.size()}) * 11 / 10));
    enter(baseEntries, places, &Places::base);
    const std::vector<MatchKey> mineKeys = enter(mine.entries, places, &Places::mine);
    const std::vector<MatchKey> theirKeys = enter(theirs.entries, places, &Places::theirs);

    // Mine, entry by entry: the line the result keeps (none when deleted), and
    // whether theirs' entry of that title is to be kept beside it.
    const size_t mineCount = mine.entries.size();
    std::vector<EntryStore::Item> kept(mine.entries);
    std::vector<bool> isKept(mineCount, true);
    std::vector<bool> copyTheirs(mineCount, false);
    for (size_t i = 0; i < mineCount; ++i) {
        const QByteArray& mineLine = mine.entries[i].line;
        const Places& place = *places.constFind(mineKeys[i]);
        const QByteArray* baseLine = lineAt(baseEntries, place.base);
        const QByteArray* theirLine = lineAt(theirs.entries, place.theirs);
        if (theirLine && *theirLine == mineLine)
            continue;
        if (baseLine && mineLine == *baseLine) {
            if (theirLine) {
                const auto& theirItem = theirs.entries[static_cast<size_t>(place.theirs)];
                kept[i].line = theirItem.line;
                kept[i].setTitle(theirItem.title());
                report.changedFromTheirs.push_back(theirItem.title().toByteArray());
            } else {
                isKept[i] = false;
                report.deletedByTheirs.push_back(mine.entries[i].title().toByteArray());
            }
            continue;
        }
        if (!theirLine) {
            // Added by me, or changed by me and deleted by them.
            if (baseLine)
                report.conflicts.push_back({mine.entries[i].title().toByteArray(), {}});
            continue;
        }
        if (baseLine && *theirLine == *baseLine)
            continue; // changed by me only
        copyTheirs[i] = true;
    }

    // Theirs in order: what it adds goes after the nearest entry before it
    // that the result holds from mine.
    ConflictTitles conflictTitles(places, day);
    std::vector<std::vector<EntryStore::Item>> after(mineCount + 1);
    size_t anchor = mineCount; // the end
    for (size_t j = 0; j < theirs.entries.size(); ++j) {
        const EntryStore::Item& item = theirs.entries[j];
        const Places& place = *places.constFind(theirKeys[j]);
        if (place.mine >= 0) {
            const auto i = static_cast<size_t>(place.mine);
            if (!isKept[i])
                continue;
            anchor = i;
            if (copyTheirs[i]) {
                EntryStore::Item copy = conflictTitles.retitled(item);
                report.conflicts.push_back(
                    {kept[i].title().toByteArray(), copy.title().toByteArray()});
                after[anchor].push_back(std::move(copy));
            }
            continue;
        }
        const QByteArray* baseLine = lineAt(baseEntries, place.base);
        if (!baseLine) {
            report.addedFromTheirs.push_back(item.title().toByteArray());
            after[anchor].emplace_back(item.title(), item.line);
        } else if (*baseLine != item.line) {
            // Deleted by me and changed by them.
            EntryStore::Item copy = conflictTitles.retitled(item);
            const auto& baseItem = baseEntries[static_cast<size_t>(place.base)];
            report.conflicts.push_back(
                {baseItem.title().toByteArray(), copy.title().toByteArray()});
            after[anchor].push_back(std::move(copy));
        }
    }

    std::vector<EntryStore::Item>& merged = result.merged.entries;
    merged.reserve(mineCount + theirs.entries.size());
    for (size_t i = 0; i <= mineCount; ++i) {
        if (i < mineCount && isKept[i])
            merged.push_back(std::move(kept[i]));
        for (auto& added : after[i])
            merged.push_back(std::move(added));
    }

    const auto pick = [&](Decision& decision, const QByteArray* baseValue,
                          const QByteArray& mineValue, const QByteArray& theirValue) {
        decision = decide(baseValue, mineValue, theirValue);
        return decision == Decision::Theirs ? theirValue : mineValue;
    };
    result.merged.defaultsLine = pick(report.defaultsLine, base ? &base->defaultsLine : nullptr,
                                      mine.defaultsLine, theirs.defaultsLine);
    result.merged.startupPassword =
        pick(report.startupPassword, base ? &base->startupPassword : nullptr, mine.startupPassword,
             theirs.startupPassword);
    return result;
}
