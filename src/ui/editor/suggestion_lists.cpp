#include "suggestion_lists.h"

#include "store/cp932.h"
#include "store/entry.h"
#include "store/entry_store.h"

#include <QSet>

namespace {

// A list under construction, with the case-folded values it holds so that
// each addition is one lookup.
class ListBuilder {
public:
    explicit ListBuilder(QList<QByteArray>& items) : items_(items) {}

    void add(const QByteArray& value)
    {
        if (value.isEmpty())
            return;
        const QByteArray folded = cp932::toLower(value);
        if (folded_.contains(folded))
            return;
        folded_.insert(folded);
        items_.append(value);
    }

private:
    QList<QByteArray>& items_;
    QSet<QByteArray> folded_;
};

} // namespace

SuggestionLists suggestionListsFrom(const QByteArray& defaultsLine, const EntryStore& entries)
{
    SuggestionLists lists;
    if (entries.isEmpty())
        return lists;
    ListBuilder logins(lists.logins);
    ListBuilder mails(lists.mails);
    ListBuilder genres(lists.genres);
    const QList<QByteArray> defaults = cp932::split(defaultsLine, ',');
    logins.add(defaults.value(0));
    mails.add(defaults.value(2));
    genres.add(defaults.value(3));
    for (const EntryStore::Item& item : entries.items()) {
        const Entry entry = parseEntryLine(item.line);
        logins.add(entry.login);
        mails.add(entry.mail);
        genres.add(entry.genre);
    }
    return lists;
}
