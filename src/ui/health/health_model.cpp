/*
 * Turns a password health report into table cells. setReport copies each report row and adds its
 * entry's title, decoded by cp932::decode. data answers two roles per column: display text, or a
 * sort key so a sort proxy orders by score, group number and Julian day rather than by text.
 * Reason flags become Japanese words joined in the fixed order of reasonWords. Horizontal headers
 * give fixed captions and ask that a first click sort ascending.
 */
#include "health_model.h"

#include "store/security/password_strength.h"
#include "store/text/cp932.h"

#include <climits>

namespace {

// The reasons in the order their words are joined.
constexpr std::pair<HealthReason, const char16_t*> reasonWords[] = {
    {HealthReason::Weak, u"弱い"},
    {HealthReason::Reused, u"使い回し"},
    {HealthReason::Old, u"古い"},
    {HealthReason::UnknownDate, u"日付不明"},
};

// Invalid dates, the unknown ones, show as 不明 rather than as an empty cell.
QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QStringLiteral("不明");
}

QString reuseText(const HealthRow& row)
{
    // A negative group marks a password that is not reused, so its cell stays empty.
    if (row.reuseGroup < 0)
        return QString();
    // Groups are shown counting from 1: group 0 with 3 entries reads 1（3件）.
    return QStringLiteral("%1（%2件）").arg(row.reuseGroup + 1).arg(row.reuseCount);
}

} // namespace

HealthModel::HealthModel(QObject* parent) : QAbstractTableModel(parent) {}

void HealthModel::setReport(const HealthReport& report,
                            const std::vector<EntryStore::Item>& entries)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(report.rows.size());
    // row.index indexes `entries`, so the report must have been built from this same vector. Each
    // title is decoded once here, not on every paint.
    for (const HealthRow& row : report.rows)
        rows_.push_back({row, cp932::decode(entries[static_cast<size_t>(row.index)].title())});
    endResetModel();
}

int HealthModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HealthModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QString HealthModel::reasonText(HealthReasons reasons)
{
    QStringList words;
    // Walking the table rather than the flags fixes the word order: Reused|Weak still gives
    // 弱い・使い回し.
    for (const auto& [reason, word] : reasonWords) {
        if (reasons.testFlag(reason))
            words.append(QString::fromUtf16(word));
    }
    return words.join(QStringLiteral("・"));
}

QVariant HealthModel::data(const QModelIndex& index, int role) const
{
    // A row past the end gets no data, whatever the role.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    const HealthRow& figures = row.figures;
    // The id is answered before the role filter below, so it comes back from any column.
    if (role == entryIdRole)
        return QVariant::fromValue(figures.id);
    if (role != Qt::DisplayRole && role != sortRole)
        return {};
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case TitleColumn:
        return row.title;
    case ReasonColumn:
        // The sort key is the flag bits as an int, so rows with the same reasons sort next to each
        // other.
        return display ? QVariant(reasonText(figures.reasons)) : QVariant(figures.reasons.toInt());
    case StrengthColumn:
        return display ? QVariant(strengthWord(strengthLevel(figures.score)))
                       : QVariant(figures.score);
    case ReuseColumn:
        return display ? QVariant(reuseText(figures))
                       : QVariant(figures.reuseGroup < 0 ? INT_MAX : figures.reuseGroup);
    case DateColumn:
        // Unknown dates sort before every known one, as the oldest.
        return display ? QVariant(dateText(figures.lastChanged))
                       : QVariant(figures.lastChanged.isValid() ? figures.lastChanged.toJulianDay()
                                                                : LLONG_MIN);
    default:
        return {};
    }
}

QVariant HealthModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A first click on a header sorts upwards: A before B, old before new.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char16_t* const captions[] = {u"登録名", u"理由", u"強さ", u"使い回し",
                                               u"最終更新日"};
    // Sections outside the five captions get no text, which keeps the captions array from being
    // read out of range.
    if (section < 0 || section >= columnCount_)
        return {};
    return QString::fromUtf16(captions[section]);
}
