#include "suggestion_lists.h"

#include "store/cp932.h"
#include "store/entry_store.h"

#include <QComboBox>

#include <deque>
#include <string_view>
#include <vector>

namespace {

// Whether case folding leaves the value as it is: plain ASCII without
// capitals, the common case, checked without a copy.
bool foldsToItself(const QByteArray& value)
{
    for (const char byte : value) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x80 || (code >= 'A' && code <= 'Z'))
            return false;
    }
    return true;
}

// A set of byte strings it does not own, in one flat table (open addressing)
// sized once for the number of values it may take: no allocation per value.
class FlatViewSet {
public:
    explicit FlatViewSet(qsizetype expected)
    {
        size_t capacity = 16;
        while (capacity < size_t(expected) * 2)
            capacity *= 2;
        slots_.resize(capacity, 0);
        views_.reserve(expected);
    }

    // Adds `view`, which the set must not hold yet. Its bytes must stay in
    // place as long as the set lives.
    void insert(std::string_view view)
    {
        views_.push_back(view);
        const size_t mask = slots_.size() - 1;
        size_t slot = std::hash<std::string_view>{}(view)&mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = quint32(views_.size());
    }

    bool contains(std::string_view view) const
    {
        const size_t mask = slots_.size() - 1;
        for (size_t slot = std::hash<std::string_view>{}(view)&mask;; slot = (slot + 1) & mask) {
            const quint32 held = slots_[slot];
            if (held == 0)
                return false;
            if (views_[held - 1] == view)
                return true;
        }
    }

private:
    std::vector<quint32> slots_; // 0 = free, else 1 + index into views_
    std::vector<std::string_view> views_;
};

// The case-folded form of `value`, sharing its bytes where folding leaves
// them as they are.
QByteArray folded(const QByteArray& value)
{
    return foldsToItself(value) ? value : cp932::toLower(value);
}

std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

// A list under construction, with the case-folded values it holds so that
// each addition is one lookup. A value is copied only when it joins the list;
// the set views the list's own bytes, or a folded copy kept beside it.
class ListBuilder {
public:
    ListBuilder(QList<QByteArray>& items, qsizetype expected) : items_(items), folded_(expected) {}

    // `value` may point into a line that outlives the builder.
    void add(const QByteArray& value)
    {
        if (value.isEmpty())
            return;
        if (foldsToItself(value)) {
            if (folded_.contains(viewOf(value)))
                return;
            items_.append(QByteArray(value.constData(), value.size()));
            folded_.insert(viewOf(items_.constLast()));
            return;
        }
        QByteArray folded = cp932::toLower(value);
        if (folded_.contains(viewOf(folded)))
            return;
        foldedCopies_.push_back(std::move(folded));
        folded_.insert(viewOf(foldedCopies_.back()));
        items_.append(QByteArray(value.constData(), value.size()));
    }

private:
    QList<QByteArray>& items_;
    FlatViewSet folded_;
    std::deque<QByteArray> foldedCopies_;
};

// The Login, Mail and Genre of an entry line, read by the same rule as
// parseEntryLine but without copying: each wraps the line's own bytes.
struct SuggestedFields {
    QByteArray login;
    QByteArray mail;
    QByteArray genre;
};

SuggestedFields suggestedFieldsOf(const QByteArray& line)
{
    SuggestedFields fields;
    QByteArray* wanted[] = {nullptr, &fields.login, nullptr, nullptr, &fields.mail, &fields.genre};
    qsizetype pos = 0;
    for (QByteArray* field : wanted) {
        const qsizetype comma = cp932::indexOfByte(line, ',', pos);
        if (comma < 0)
            break;
        if (field)
            *field = QByteArray::fromRawData(line.constData() + pos, comma - pos);
        pos = comma + 1;
    }
    return fields;
}

} // namespace

SuggestionLists suggestionListsFrom(const QByteArray& defaultsLine, const EntryStore& entries)
{
    SuggestionLists lists;
    if (entries.isEmpty())
        return lists;
    const qsizetype expected = qsizetype(entries.items().size()) + 1;
    ListBuilder logins(lists.logins, expected);
    ListBuilder mails(lists.mails, expected);
    ListBuilder genres(lists.genres, expected);
    const QList<QByteArray> defaults = cp932::split(defaultsLine, ',');
    logins.add(defaults.value(0));
    mails.add(defaults.value(2));
    genres.add(defaults.value(3));
    for (const EntryStore::Item& item : entries.items()) {
        const SuggestedFields fields = suggestedFieldsOf(item.line);
        logins.add(fields.login);
        mails.add(fields.mail);
        genres.add(fields.genre);
    }
    return lists;
}

SuggestionModel::SuggestionModel(const QList<QByteArray>& values, QObject* parent)
    : QAbstractListModel(parent), texts_(values.size()), bytes_(values)
{
}

int SuggestionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(texts_.size());
}

QVariant SuggestionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        QString& text = texts_[index.row()];
        if (text.isNull())
            text = cp932::decode(bytes_[index.row()]);
        return text;
    }
    case Qt::UserRole:
        return bytes_[index.row()];
    default:
        return {};
    }
}

bool SuggestionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        texts_[index.row()] = value.toString();
        break;
    case Qt::UserRole: {
        QByteArray& bytes = bytes_[index.row()];
        // A new row's bytes join the folded set; a replaced value may still
        // be held by another row, so the set is built afresh when next asked.
        if (folded_ && bytes.isEmpty())
            folded_->insert(folded(value.toByteArray()));
        else
            folded_.reset();
        bytes = value.toByteArray();
        break;
    }
    default:
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

bool SuggestionModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    texts_.insert(row, count, QString());
    bytes_.insert(row, count, QByteArray());
    endInsertRows();
    return true;
}

bool SuggestionModel::holdsIgnoringCase(const QByteArray& bytes) const
{
    if (!folded_) {
        folded_.emplace();
        folded_->reserve(bytes_.size());
        for (const QByteArray& item : bytes_)
            folded_->insert(folded(item));
    }
    return folded_->contains(folded(bytes));
}

void setSuggestions(QComboBox& combo, const QList<QByteArray>& values)
{
    // A new model makes its first item the current one, which would replace
    // the field's text.
    const QString text = combo.currentText();
    combo.setModel(new SuggestionModel(values, &combo));
    if (combo.currentText() != text)
        combo.setEditText(text);
}
