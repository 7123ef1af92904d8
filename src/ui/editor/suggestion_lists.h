#pragma once

#include <QByteArray>
#include <QList>

class EntryStore;

// The item lists of the Login, Mail and Genre combo boxes as the editor and
// the defaults window start with them: the default from the defaults line
// (Login,Password,Mail,Genre) first, then the values of the entries in their
// order, each value once however its letters are cased (its first form
// stands), empty values left out. With no entries all three are empty.
struct SuggestionLists {
    QList<QByteArray> logins;
    QList<QByteArray> mails;
    QList<QByteArray> genres;
};

SuggestionLists suggestionListsFrom(const QByteArray& defaultsLine, const EntryStore& entries);
