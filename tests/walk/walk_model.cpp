#include "walk_model.h"

#include <QHash>
#include <QSet>

namespace walk {

namespace {

const Entry* findId(const List& list, int id)
{
    for (const Entry& entry : list)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace

QByteArray conflictTitle(const QByteArray& title, const QByteArray& day,
                         const QSet<QByteArray>& takenKeys)
{
    // "競合" in Shift-JIS.
    const QByteArray base = title + " (\x8b\xa3\x8d\x87 " + day + ")";
    QByteArray candidate = base;
    for (int n = 2; takenKeys.contains(titleKey(candidate)); ++n)
        candidate = base + ' ' + QByteArray::number(n);
    return candidate;
}

namespace {

// `side` with the identities of `base` as the program pairs the two: an
// identical line first, then the same title among the rest. An entry left
// unpaired that carries an identity of `base` (renamed, or a second of its
// title) is new to the merge and gets an identity of its own.
List pairedWithBase(const List& base, const List& side, int& nextId)
{
    List paired = side;
    std::vector<bool> baseTaken(base.size(), false);
    std::vector<bool> done(side.size(), false);
    const auto pair = [&](const auto& same) {
        for (size_t i = 0; i < paired.size(); ++i) {
            for (size_t j = 0; j < base.size() && !done[i]; ++j) {
                if (!baseTaken[j] && same(base[j], side[i])) {
                    paired[i].id = base[j].id;
                    baseTaken[j] = true;
                    done[i] = true;
                }
            }
        }
    };
    pair([](const Entry& b, const Entry& e) { return b.line() == e.line(); });
    pair([](const Entry& b, const Entry& e) { return titleKey(b.title()) == titleKey(e.title()); });
    for (size_t i = 0; i < paired.size(); ++i)
        if (!done[i] && findId(base, paired[i].id))
            paired[i].id = nextId++;
    return paired;
}

} // namespace

QByteArray titleKey(const QByteArray& title)
{
    return title.trimmed().toLower();
}

QByteArray dataText(const QByteArray& defaultsLine, const QByteArray& password, const List& list)
{
    QByteArray text = defaultsLine + "\r\n" + password + "\r\n";
    for (const Entry& entry : list)
        text += entry.line() + "\r\n";
    return text;
}

QByteArray mergedPassword(const QByteArray& base, const QByteArray& mine, const QByteArray& theirs)
{
    return mine == base ? theirs : mine;
}

std::optional<QList<QByteArray>> entryLinesOf(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || !lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    for (QByteArray& line : lines) {
        if (!line.endsWith('\r'))
            return std::nullopt;
        line.chop(1);
    }
    return lines.mid(2);
}

QByteArray scrambled(const QByteArray& bytes, const QByteArray& keyText)
{
    unsigned char key = 0;
    for (const char c : keyText)
        key = static_cast<unsigned char>(key + static_cast<unsigned char>(c));
    QByteArray out = bytes;
    for (char& byte : out)
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ key);
    return out;
}

List merged(const List& base, const List& mineSide, const List& theirSide, const QByteArray& day,
            int& nextId)
{
    const List mine = pairedWithBase(base, mineSide, nextId);
    const List theirs = pairedWithBase(base, theirSide, nextId);
    // What the result takes from mine, by identity; theirs' versions come after.
    List result;
    for (const Entry& m : mine) {
        const Entry* b = findId(base, m.id);
        const Entry* t = findId(theirs, m.id);
        if (!b) {
            result.push_back(m); // added here
        } else if (!t) {
            if (!m.sameContent(*b))
                result.push_back(m); // changed here, deleted there: kept
        } else if (m.sameContent(*b)) {
            result.push_back(*t); // changed there only (or not at all)
        } else {
            result.push_back(m); // changed here; a change there is a conflict below
        }
    }

    // Theirs' entries the result takes beside mine: additions there, versions
    // that clash with mine, and changes to entries deleted here. Where they go
    // in the list is left to the program: the walk compares merged lists as
    // sets.
    // A conflict copy's title is one no side holds.
    QSet<QByteArray> takenKeys;
    for (const List* side : {&base, &mine, &theirs})
        for (const Entry& e : *side)
            takenKeys.insert(titleKey(e.title()));
    for (const Entry& e : result)
        takenKeys.insert(titleKey(e.title()));
    // Additions on both sides pair up as entries with the base do: an
    // identical line first, then the same title, one pair each. Alike they
    // are kept once; otherwise theirs is a conflict copy. An addition there
    // left without a pair is kept as it is.
    std::vector<const Entry*> addedHere;
    for (const Entry& e : result)
        if (!findId(base, e.id))
            addedHere.push_back(&e);
    std::vector<bool> hereTaken(addedHere.size(), false);
    enum class Pairing { None, Alike, Conflict };
    std::vector<Pairing> pairing(theirs.size(), Pairing::None);
    const auto pairAdditions = [&](Pairing kind, const auto& same) {
        for (size_t i = 0; i < theirs.size(); ++i) {
            if (findId(base, theirs[i].id) || pairing[i] != Pairing::None)
                continue;
            for (size_t j = 0; j < addedHere.size(); ++j) {
                if (!hereTaken[j] && same(*addedHere[j], theirs[i])) {
                    hereTaken[j] = true;
                    pairing[i] = kind;
                    break;
                }
            }
        }
    };
    pairAdditions(Pairing::Alike, [](const Entry& a, const Entry& b) { return a.sameContent(b); });
    pairAdditions(Pairing::Conflict, [](const Entry& a, const Entry& b) {
        return titleKey(a.title()) == titleKey(b.title());
    });
    for (size_t i = 0; i < theirs.size(); ++i) {
        const Entry& there = theirs[i];
        const Entry* b = findId(base, there.id);
        const Entry* m = findId(mine, there.id);
        const bool take =
            !b || (!m ? !there.sameContent(*b)
                      : !m->sameContent(*b) && !there.sameContent(*b) && !there.sameContent(*m));
        if (!take || pairing[i] == Pairing::Alike)
            continue;
        Entry t = there;
        if (b || pairing[i] == Pairing::Conflict) {
            t.fields[0] = conflictTitle(t.title(), day, takenKeys);
            t.id = nextId++;
        }
        takenKeys.insert(titleKey(t.title()));
        result.push_back(t);
    }
    return result;
}

const QList<Word>& japaneseWords()
{
    static const QList<Word> words{
        {QStringLiteral("銀行"), QByteArray("\x8b\xe2\x8d\x73")},
        {QStringLiteral("メール"), QByteArray("\x83\x81\x81\x5b\x83\x8b")},
        {QStringLiteral("買い物"), QByteArray("\x94\x83\x82\xa2\x95\xa8")},
        {QStringLiteral("競合"), QByteArray("\x8b\xa3\x8d\x87")},
    };
    return words;
}

std::optional<QByteArray> sjisOf(const QString& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        bool matched = false;
        for (const Word& word : japaneseWords()) {
            if (QStringView(text).mid(i).startsWith(word.text)) {
                out += word.bytes;
                i += word.text.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (text[i].unicode() >= 0x80)
            return std::nullopt;
        out += char(text[i].unicode());
        ++i;
    }
    return out;
}

std::optional<QString> textOf(const QByteArray& bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        bool matched = false;
        for (const Word& word : japaneseWords()) {
            if (bytes.mid(i).startsWith(word.bytes)) {
                out += word.text;
                i += word.bytes.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return std::nullopt;
        out += QChar(bytes[i]);
        ++i;
    }
    return out;
}

} // namespace walk
