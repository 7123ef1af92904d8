#include "store/vault/data_merge.h"

#include "store/entries/title_set.h"
#include "store/exchange/csv.h"
#include "store/files/data_file.h"
#include "store/text/cp932.h"
#include "store/text/day_text.h"

#include <QHash>

#include <utility>

namespace {

// Each key's entries of a side, in order: the first in `first`, the one after
// each in `next` (both as index + 1, 0 standing for none left).
struct Chains {
    QHash<QByteArray, int> first;
    std::vector<int> next;
};

template <typename KeyOf>
Chains chained(const std::vector<EntryStore::Item>& entries, const std::vector<bool>& open,
               const std::vector<int>& partners, const KeyOf& keyOf)
{
    Chains chains{{}, std::vector<int>(entries.size(), 0)};
    chains.first.reserve(static_cast<qsizetype>(entries.size()));
    for (size_t j = entries.size(); j-- > 0;) {
        if (!open[j] || partners[j] >= 0)
            continue;
        int& head = chains.first[keyOf(entries[j])];
        chains.next[j] = head;
        head = static_cast<int>(j) + 1;
    }
    return chains;
}

const QByteArray& lineKey(const EntryStore::Item& item)
{
    return item.line;
}

QByteArray titleKey(const EntryStore::Item& item)
{
    return csv::titleKey(item.title());
}

// Pairs the entries of two sides: first each with an identical line on the
// other (a line the user left alone is the same entry wherever it moved), then
// the rest by title, in turn among those of one folded title. Each side's
// array gives the index of its partner on the other, -1 where there is none.
// Only entries whose index in `leftOpen` / `rightOpen` is true take part.
// `rightLines`: the right side's chains by line, when made already.
struct Pairing {
    std::vector<int> left;
    std::vector<int> right;
};

Pairing pairUp(const std::vector<EntryStore::Item>& left, const std::vector<bool>& leftOpen,
               const std::vector<EntryStore::Item>& right, const std::vector<bool>& rightOpen,
               const Chains* rightLines = nullptr)
{
    Pairing pairing{std::vector<int>(left.size(), -1), std::vector<int>(right.size(), -1)};
    const auto match = [&](const Chains& chains, const auto& keyOf) {
        // Where each key's chain goes on (by its first entry): index + 1, 0
        // when used up; -1 while untouched.
        std::vector<int> goesOn(right.size(), -1);
        for (size_t i = 0; i < left.size(); ++i) {
            if (!leftOpen[i] || pairing.left[i] >= 0)
                continue;
            const auto found = chains.first.constFind(keyOf(left[i]));
            if (found == chains.first.cend())
                continue;
            int& place = goesOn[static_cast<size_t>(*found - 1)];
            if (place < 0)
                place = *found;
            if (place == 0)
                continue;
            const auto j = static_cast<size_t>(place - 1);
            place = chains.next[j];
            pairing.left[i] = static_cast<int>(j);
            pairing.right[j] = static_cast<int>(i);
        }
    };
    match(rightLines ? *rightLines : chained(right, rightOpen, pairing.right, lineKey), lineKey);
    match(chained(right, rightOpen, pairing.right, titleKey), titleKey);
    return pairing;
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
    ConflictTitles(const std::optional<DataSide>& base, const DataSide& mine,
                   const DataSide& theirs, const QDate& day)
        : suffix_(*cp932::encode(QStringLiteral(" (競合 ")) + dayText(day) + ')')
    {
        for (const DataSide* side : {base ? &*base : nullptr, &mine, &theirs}) {
            if (side)
                for (const EntryStore::Item& item : side->entries)
                    given_.insert(item.title(), 0);
        }
    }

    EntryStore::Item retitled(const EntryStore::Item& item)
    {
        const QByteArray first = item.title().toByteArray() + suffix_;
        QByteArray title = first;
        for (int n = 2; given_.contains(title); ++n)
            title = first + ' ' + QByteArray::number(n);
        given_.insert(title, 0);
        const qsizetype comma = cp932::indexOfByte(item.line, ',');
        // A line without a comma is all RefDay; the new title goes before it.
        QByteArray line = comma < 0 ? title + ",,,,,,," + item.line : title + item.line.mid(comma);
        return {title, std::move(line)};
    }

private:
    const QByteArray suffix_;
    // Every side's titles and the conflict titles given.
    TitleSet given_{TitleSet::Rule::TrimmedCaseFolded};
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

    // Pairs across the sides: each side with the base, then the entries
    // that neither base holds (added on both) with each other.
    const std::vector<bool> allBase(baseEntries.size(), true);
    const std::vector<bool> allMine(mine.entries.size(), true);
    const std::vector<bool> allTheirs(theirs.entries.size(), true);
    // Made once for both sides: most lines are the same on all three.
    const Chains baseLines =
        chained(baseEntries, allBase, std::vector<int>(baseEntries.size(), -1), lineKey);
    const Pairing mineBase = pairUp(mine.entries, allMine, baseEntries, allBase, &baseLines);
    const Pairing theirsBase = pairUp(theirs.entries, allTheirs, baseEntries, allBase, &baseLines);
    const Pairing baseMine{mineBase.right, mineBase.left};
    const Pairing baseTheirs{theirsBase.right, theirsBase.left};
    std::vector<bool> mineAdded(mine.entries.size());
    for (size_t i = 0; i < mineAdded.size(); ++i)
        mineAdded[i] = baseMine.right[i] < 0;
    std::vector<bool> theirsAdded(theirs.entries.size());
    for (size_t j = 0; j < theirsAdded.size(); ++j)
        theirsAdded[j] = baseTheirs.right[j] < 0;
    const Pairing bothAdded = pairUp(mine.entries, mineAdded, theirs.entries, theirsAdded);
    const auto theirsOfMine = [&](size_t i) {
        const int b = baseMine.right[i];
        return b >= 0 ? baseTheirs.left[static_cast<size_t>(b)] : bothAdded.left[i];
    };
    const auto mineOfTheirs = [&](size_t j) {
        const int b = baseTheirs.right[j];
        return b >= 0 ? baseMine.left[static_cast<size_t>(b)] : bothAdded.right[j];
    };

    // Mine, entry by entry: the line the result keeps (none when deleted), and
    // whether theirs' entry of that title is to be kept beside it.
    const size_t mineCount = mine.entries.size();
    std::vector<EntryStore::Item> kept(mine.entries);
    std::vector<bool> isKept(mineCount, true);
    std::vector<bool> copyTheirs(mineCount, false);
    for (size_t i = 0; i < mineCount; ++i) {
        const QByteArray& mineLine = mine.entries[i].line;
        const int theirPlace = theirsOfMine(i);
        const QByteArray* baseLine = lineAt(baseEntries, baseMine.right[i]);
        const QByteArray* theirLine = lineAt(theirs.entries, theirPlace);
        if (theirLine && *theirLine == mineLine)
            continue;
        if (baseLine && mineLine == *baseLine) {
            if (theirLine) {
                const auto& theirItem = theirs.entries[static_cast<size_t>(theirPlace)];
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
    ConflictTitles conflictTitles(base, mine, theirs, day);
    std::vector<std::vector<EntryStore::Item>> after(mineCount + 1);
    size_t anchor = mineCount; // the end
    for (size_t j = 0; j < theirs.entries.size(); ++j) {
        const EntryStore::Item& item = theirs.entries[j];
        if (const int minePlace = mineOfTheirs(j); minePlace >= 0) {
            const auto i = static_cast<size_t>(minePlace);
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
        const int basePlace = baseTheirs.right[j];
        const QByteArray* baseLine = lineAt(baseEntries, basePlace);
        if (!baseLine) {
            report.addedFromTheirs.push_back(item.title().toByteArray());
            after[anchor].emplace_back(item.title(), item.line);
        } else if (*baseLine != item.line) {
            // Deleted by me and changed by them.
            EntryStore::Item copy = conflictTitles.retitled(item);
            const auto& baseItem = baseEntries[static_cast<size_t>(basePlace)];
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
