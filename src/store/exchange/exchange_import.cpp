#include "store/exchange/exchange_import.h"

#include "store/entries/entry.h"
#include "store/entries/title_set.h"
#include "store/exchange/csv.h"
#include "store/text/cp932.h"
#include "store/text/day_text.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <optional>

namespace exchange {

namespace {

constexpr int titleField = 0;
constexpr int urlField = 3;
constexpr int genreField = 5;
constexpr int regDayField = 6;
constexpr int refDayField = 7;

struct Failure {
    Problem problem;
    int field;
    QString character;
};

// The CP932 bytes of a value, or why it has none.
std::optional<QByteArray> toEntryBytes(const QByteArray& value, Encoding encoding, int field,
                                       std::optional<Failure>& failure)
{
    if (isAscii(value))
        return value;
    if (encoding == Encoding::ShiftJis) {
        if (cp932::decode(value).contains(QChar(0xFFFD))) {
            failure = Failure{Problem::BrokenShiftJis, field, {}};
            return std::nullopt;
        }
        return value;
    }
    const QString text = textOf(value, encoding);
    if (auto bytes = cp932::encode(text))
        return bytes;
    failure = Failure{Problem::NotInShiftJis, field, cp932::firstUnencodable(text)};
    return std::nullopt;
}

// The host of a plain ASCII address: after "scheme://" and any "user@", up
// to the port, path, query or fragment; lower case. Nothing when the address
// needs a full parse (brackets of IPv6, percent signs, other characters).
std::optional<QString> plainHost(QByteArrayView url)
{
    const qsizetype scheme = url.indexOf("://");
    QByteArrayView rest = scheme >= 0 ? url.sliced(scheme + 3) : url;
    qsizetype end = 0;
    while (end < rest.size() && !QByteArrayView("/?#").contains(rest[end]))
        ++end;
    rest = rest.first(end);
    if (const qsizetype at = rest.lastIndexOf('@'); at >= 0)
        rest = rest.sliced(at + 1);
    if (const qsizetype colon = rest.indexOf(':'); colon >= 0)
        rest = rest.first(colon);
    QString host;
    host.reserve(rest.size());
    for (const char byte : rest) {
        const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (!letter && !(byte >= '0' && byte <= '9') && byte != '-' && byte != '.' && byte != '_')
            return std::nullopt;
        host += QLatin1Char(letter ? static_cast<char>(byte | 0x20) : byte);
    }
    return host;
}

// The host of an address, with or without its scheme.
QString hostOf(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return {};
    const bool ascii = std::all_of(trimmed.cbegin(), trimmed.cend(),
                                   [](QChar character) { return character.unicode() < 0x80; });
    if (ascii) {
        if (auto host = plainHost(trimmed.toLatin1()))
            return *host;
    }
    const QUrl parsed(trimmed.contains(QLatin1String("://")) ? trimmed
                                                             : QStringLiteral("http://") + trimmed);
    return parsed.host();
}

// A time as the date "yyyy/MM/dd" in `zone`: ISO 8601 (with or without a
// time), a date written with "/", or seconds or milliseconds since 1970
// (numbers up to 2^31 - 1 are seconds).
std::optional<QByteArray> dateOfTime(const QByteArray& value, const QTimeZone& zone)
{
    const QByteArray text = value.trimmed();
    QDate date;
    bool digits = !text.isEmpty() && text.size() <= 15;
    for (const char byte : text)
        digits = digits && byte >= '0' && byte <= '9';
    if (digits) {
        qint64 since = text.toLongLong();
        if (since <= std::numeric_limits<qint32>::max())
            since *= 1000;
        date = QDateTime::fromMSecsSinceEpoch(since, zone).date();
    } else {
        const QString string = QString::fromLatin1(text);
        date = QDate::fromString(string, QStringLiteral("yyyy/MM/dd"));
        if (!date.isValid())
            date = QDateTime::fromString(string, Qt::ISODate).toTimeZone(zone).date();
    }
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return dayText(date);
}

// The Genre of a group path: below the root group, which every path starts with.
QByteArray genreOfGroupPath(const QByteArray& path)
{
    const qsizetype slash = path.indexOf('/');
    return slash < 0 ? QByteArray() : path.mid(slash + 1);
}

// True for a text that starts an address: a scheme, or a host with a dot.
bool startsAddress(QByteArrayView text)
{
    if (text.contains("://"))
        return true;
    qsizetype end = 0;
    while (end < text.size() && !QByteArrayView("/:?#").contains(text[end]))
        ++end;
    const QByteArrayView host = text.first(end);
    if (host.isEmpty() || host.startsWith('.') || host.endsWith('.') || !host.contains('.'))
        return false;
    for (const char byte : host) {
        const auto code = static_cast<unsigned char>(byte);
        if (code <= 0x20 || QByteArrayView(",;=&\"'<>@").contains(byte))
            return false;
    }
    return true;
}

// The addresses of a value that holds several, joined by commas or line
// breaks (Proton Pass, Bitwarden); a part that starts no address, such as
// the rest of a query with a comma, stays with the one before. Empty when
// the value holds one address or none.
QList<QByteArray> addressesIn(const QByteArray& value)
{
    if (!value.contains(',') && !value.contains('\n') && !value.contains('\r'))
        return {};
    QList<QByteArray> addresses;
    qsizetype start = 0;
    for (qsizetype pos = 0; pos <= value.size(); ++pos) {
        if (pos < value.size() && !QByteArrayView(",\r\n").contains(value[pos]))
            continue;
        const QByteArray part = value.sliced(start, pos - start);
        const QByteArray trimmed = part.trimmed();
        if (!addresses.isEmpty() && !trimmed.isEmpty() && !startsAddress(trimmed))
            addresses.last() += value.sliced(start - 1, pos - start + 1);
        else if (!trimmed.isEmpty())
            addresses.append(trimmed);
        start = pos + 1;
    }
    if (addresses.size() < 2)
        return {};
    return addresses;
}

bool fitsEntryLine(const QByteArray& value)
{
    return !value.contains(',') && !value.contains('\r') && !value.contains('\n');
}

// Nothing but blanks and control bytes.
bool isBlank(const QByteArray& value)
{
    for (const char byte : value) {
        if (static_cast<unsigned char>(byte) > 0x20)
            return false;
    }
    return true;
}

// The title tried at `attempt` for an entry whose own title is taken: the
// title itself first, then with the login, then numbered.
QByteArray titleAttempt(const Entry& entry, int attempt)
{
    if (attempt == 0)
        return entry.title;
    const QByteArray base =
        entry.login.isEmpty() ? entry.title : entry.title + " (" + entry.login + ")";
    const int number = entry.login.isEmpty() ? attempt + 1 : attempt;
    return number == 1 ? base : base + " (" + QByteArray::number(number) + ")";
}

// `title` without the end `suffix` puts in parentheses (" (bob)"), in any
// letter case as titles are compared, or as it is. Neither the blank, the
// parentheses nor digits can be the second byte of a double-byte character,
// so the end is found byte by byte.
QByteArrayView withoutParenthesized(QByteArrayView title, QByteArrayView suffix)
{
    const qsizetype size = suffix.size() + 3;
    if (suffix.isEmpty() || title.size() <= size || !title.endsWith(')') ||
        title.sliced(title.size() - size, 2) != " (" ||
        !cp932::equalsIgnoreCase(title.chopped(1).last(suffix.size()), suffix))
        return title;
    return title.chopped(size);
}

// `title` without a number " (n)" at its end, or as it is.
QByteArrayView withoutNumber(QByteArrayView title)
{
    if (!title.endsWith(')'))
        return title;
    const qsizetype open = title.lastIndexOf(" (");
    if (open <= 0)
        return title;
    const QByteArrayView digits = title.sliced(open + 2).chopped(1);
    const bool number = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    return number ? title.first(open) : title;
}

// What makes an entry the same account as another: its login, password and
// URL, and the title its distinct titles are made from (titleAttempt), so that
// an account already listed under any of them is found with one look-up.
QByteArray accountKey(QByteArrayView title, const Entry& entry)
{
    const QByteArrayView root = withoutParenthesized(withoutNumber(title), entry.login);
    return csv::titleKey(root) + '\n' + entry.login + '\n' + entry.password + '\n' + entry.url;
}

} // namespace

ImportResult importTable(const Table& table, const QList<Column>& columns,
                         const std::vector<EntryStore::Item>& listed, const QByteArray& today)
{
    return importTable(table, Layout{Format::Unknown, columns}, listed, today);
}

ImportResult importTable(const Table& table, const Layout& layout,
                         const std::vector<EntryStore::Item>& listed, const QByteArray& today)
{
    const QList<Column>& columns = layout.columns;
    ImportResult result;
    // Titles of the list, then of the entries added, by their row there.
    TitleSet taken(TitleSet::Rule::TrimmedCaseFolded,
                   static_cast<qsizetype>(listed.size() + table.rows.size()));
    for (size_t row = 0; row < listed.size(); ++row)
        taken.insert(listed[row].title(), static_cast<int>(row));
    // The accounts of the list and of the entries added (accountKey).
    QSet<QByteArray> accounts;
    accounts.reserve(static_cast<qsizetype>(listed.size() + table.rows.size()));
    for (const EntryStore::Item& item : listed)
        accounts.insert(accountKey(item.title(), parseEntryLine(item.line)));
    // By the folded first distinct title of a taken title, the attempt to go on from.
    QHash<QByteArray, int> nextAttempt;
    // Where each kind of column is (the first of its kind), -1 when absent.
    const auto where = [&](Column column) { return columns.indexOf(column); };
    const qsizetype titleAt = where(Column::Title);
    const qsizetype urlAt = where(Column::Url);
    const qsizetype typeAt = where(Column::ItemType);
    const qsizetype groupAt = where(Column::GroupPath);
    const qsizetype folderAt = where(Column::Folder);
    const qsizetype createdAt = where(Column::Created);
    const qsizetype modifiedAt = where(Column::Modified);
    const bool mailColumn = where(Column::Mail) >= 0;
    // The plain text columns, by entry field (RegDay and RefDay as they stand).
    const Column plain[Entry::fieldCount] = {Column::Title,  Column::Login, Column::Password,
                                             Column::Url,    Column::Mail,  Column::Genre,
                                             Column::RegDay, Column::RefDay};
    qsizetype plainAt[Entry::fieldCount];
    for (int field = 0; field < Entry::fieldCount; ++field)
        plainAt[field] = where(plain[field]);
    QList<int> unstoredCounts(columns.size(), 0);
    // The local zone, looked up once: a lookup per time costs more than the
    // rest of a row.
    const QTimeZone zone = QTimeZone::systemTimeZone();

    const QByteArray none;
    for (const rfc4180::Record& row : table.rows) {
        const auto value = [&](qsizetype index) -> const QByteArray& {
            return index >= 0 && index < row.values.size() ? row.values[index] : none;
        };
        bool blank = true;
        for (const QByteArray& cell : row.values)
            blank = blank && isBlank(cell);
        if (blank)
            continue;
        if (typeAt >= 0) {
            const QByteArray type = value(typeAt).trimmed().toLower();
            if (!type.isEmpty() && type != layout.loginType) {
                ++result.notLogins;
                continue;
            }
        }
        if (!layout.noteUrl.isEmpty() && value(urlAt).trimmed() == layout.noteUrl) {
            ++result.notLogins;
            continue;
        }

        std::optional<Failure> failure;
        Entry entry;
        const QList<QByteArray> addresses = addressesIn(value(urlAt));
        const QByteArray& url = addresses.isEmpty() ? value(urlAt) : addresses.front();
        const QByteArray& titleCell = value(titleAt);
        QString shownTitle = textOf(titleCell, table.encoding).trimmed();
        if (!isBlank(titleCell)) {
            if (auto bytes = toEntryBytes(titleCell, table.encoding, titleField, failure))
                entry.title = *bytes;
        } else {
            shownTitle = hostOf(textOf(url, table.encoding));
            if (shownTitle.isEmpty()) {
                failure = Failure{Problem::NoTitle, titleField, {}};
            } else if (auto bytes = cp932::encode(shownTitle)) {
                entry.title = *bytes;
            } else {
                failure = Failure{Problem::NotInShiftJis, titleField,
                                  cp932::firstUnencodable(shownTitle)};
            }
        }
        for (int field = 1; field < Entry::fieldCount && !failure; ++field) {
            if (plainAt[field] < 0)
                continue;
            const QByteArray& cell = field == urlField ? url : value(plainAt[field]);
            if (auto bytes = toEntryBytes(cell, table.encoding, field, failure))
                entry.field(field) = *bytes;
        }
        if (!failure && groupAt >= 0) {
            if (auto bytes = toEntryBytes(genreOfGroupPath(value(groupAt)), table.encoding,
                                          genreField, failure))
                entry.genre = *bytes;
        }
        if (!failure && folderAt >= 0) {
            const QByteArray& folder = value(folderAt);
            if (auto bytes = toEntryBytes(folder.startsWith('/') ? folder.mid(1) : folder,
                                          table.encoding, genreField, failure))
                entry.genre = *bytes;
        }
        if (plainAt[regDayField] < 0)
            entry.regDay = today;
        for (const auto& [at, field] :
             {std::pair{createdAt, regDayField}, std::pair{modifiedAt, refDayField}}) {
            if (failure || at < 0 || isBlank(value(at)))
                continue;
            if (auto date = dateOfTime(value(at), zone))
                entry.field(field) = *date;
            else
                failure = Failure{Problem::BadTime, field, {}};
        }
        for (int field = 0; field < Entry::fieldCount && !failure; ++field) {
            if (!fitsEntryLine(entry.field(field)))
                failure = Failure{Problem::CommaOrLineBreak, field, {}};
        }
        if (failure) {
            result.refused.push_back(
                {row.line, shownTitle, failure->problem, failure->field, failure->character});
            continue;
        }

        const QByteArray account = accountKey(entry.title, entry);
        if (accounts.contains(account)) {
            result.duplicates.push_back({row.line, shownTitle});
            continue;
        }
        if (taken.rowOf(entry.title) >= 0) {
            // Numbers go on from where the last entry of this title stopped, so a
            // file of many logins of one site is numbered in one pass.
            int& attempt = nextAttempt[csv::titleKey(titleAttempt(entry, 1))];
            attempt = std::max(attempt, 1);
            while (taken.rowOf(titleAttempt(entry, attempt)) >= 0)
                ++attempt;
            const QByteArray title = titleAttempt(entry, attempt++);
            result.renamed.push_back({row.line, shownTitle, cp932::decode(title)});
            entry.title = title;
        }

        if (!mailColumn && looksLikeMailAddress(entry.login)) {
            entry.mail = entry.login;
            ++result.mailFromLogin;
        }
        if (unstoredCounts.size() < row.values.size())
            unstoredCounts.resize(row.values.size(), 0);
        for (qsizetype index = 0; index < row.values.size(); ++index) {
            const Column column = index < columns.size() ? columns[index] : Column::None;
            if (column == Column::None && !isBlank(row.values[index]))
                ++unstoredCounts[index];
        }
        if (addresses.size() > 1) {
            QStringList others;
            for (qsizetype index = 1; index < addresses.size(); ++index)
                others << textOf(addresses[index], table.encoding);
            result.moreUrls.push_back({row.line, cp932::decode(entry.title), others});
        }
        taken.insert(entry.title, static_cast<int>(listed.size() + result.added.size()));
        accounts.insert(accountKey(entry.title, entry));
        result.added.push_back({entry.title, formatEntryLine(entry)});
    }

    for (qsizetype index = 0; index < unstoredCounts.size(); ++index) {
        if (unstoredCounts[index] == 0)
            continue;
        const QString name = index < table.header.size() && !table.header[index].trimmed().isEmpty()
                                 ? table.header[index].trimmed()
                                 : QStringLiteral("%1列目").arg(index + 1);
        result.unstored.push_back({name, unstoredCounts[index]});
    }
    return result;
}

} // namespace exchange
