/*
 * Turns the bytes of another program's CSV file into a header and rows, and tells which entry
 * field each column feeds. readTable picks the encoding, reads the records with the comma dialect
 * and takes the first record as the header, decoded with textOf. recognise matches that header
 * against formatRules in their order. When no rule matches, guessColumns maps columns by common
 * names. When the first record looks like data rather than names, withFirstRowAsData puts it back
 * among the rows under a blank header of the same width.
 */
#include "exchange_format.h"

#include "cp932.h"

#include <QStringDecoder>

#include <initializer_list>
#include <utility>

namespace exchange {

namespace {

struct Named {
    const char* name;
    Column column;
};

// A format: the names its header always holds (these tell it apart) and what
// its columns give; columns not listed give nothing.
struct FormatRule {
    Format format;
    std::initializer_list<const char*> required;
    // required decides whether the rule applies; columns then maps names to fields, and a listed
    // name missing from the header is simply passed over.
    std::initializer_list<Named> columns;
};

// Checked in this order: a KeePassXC header also holds every name 1Password
// needs, and this program's own export holds most of KeePassXC's.
const FormatRule formatRules[] = {
    {Format::Tovalune,
     {"Title", "Username", "Password", "URL", "Email", "Group", "Created", "Last Modified"},
     {{"Title", Column::Title},
      {"Username", Column::Login},
      {"Password", Column::Password},
      {"URL", Column::Url},
      {"Email", Column::Mail},
      {"Group", Column::Genre},
      {"Created", Column::RegDay},
      {"Last Modified", Column::RefDay}}},
    {Format::KeePassXC,
     {"Group", "Title", "Username", "Password", "URL", "Notes"},
     {{"Group", Column::GroupPath},
      {"Title", Column::Title},
      {"Username", Column::Login},
      {"Password", Column::Password},
      {"URL", Column::Url},
      {"Created", Column::Created},
      {"Last Modified", Column::Modified}}},
    {Format::Bitwarden,
     {"type", "name", "login_uri", "login_username", "login_password"},
     {{"folder", Column::Genre},
      {"type", Column::ItemType},
      {"name", Column::Title},
      {"login_uri", Column::Url},
      {"login_username", Column::Login},
      {"login_password", Column::Password}}},
    {Format::Firefox,
     {"url", "username", "password", "httpRealm", "formActionOrigin", "guid"},
     {{"url", Column::Url},
      {"username", Column::Login},
      {"password", Column::Password},
      {"timeCreated", Column::Created},
      {"timePasswordChanged", Column::Modified}}},
    {Format::Chrome,
     {"name", "url", "username", "password"},
     {{"name", Column::Title},
      {"url", Column::Url},
      {"username", Column::Login},
      {"password", Column::Password}}},
    {Format::OnePassword,
     {"Title", "Url", "Username", "Password"},
     {{"Title", Column::Title},
      {"Url", Column::Url},
      {"Username", Column::Login},
      {"Password", Column::Password}}},
};

bool sameName(const QString& headerName, const char* name)
{
    // Names match after trimming and regardless of case, so " url " matches URL.
    return headerName.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

qsizetype indexOfName(const QStringList& header, const char* name)
{
    // The first matching column wins, so a second column with the same name is never found.
    for (qsizetype index = 0; index < header.size(); ++index) {
        if (sameName(header[index], name))
            return index;
    }
    return -1;
}

struct GuessNames {
    Column column;
    // Candidates must match the whole trimmed name, regardless of case; a name that only contains
    // a candidate does not match.
    std::initializer_list<const char16_t*> names;
};

// Common names of columns in files of unknown programs, per entry field.
const GuessNames guessNames[] = {
    {Column::Title,
     {u"title", u"name", u"account", u"登録名", u"名前", u"タイトル", u"サイト名", u"サービス",
      u"サービス名"}},
    {Column::Login,
     {u"username", u"user", u"user name", u"login", u"login name", u"login_username", u"id",
      u"ログイン名", u"ユーザー名", u"ユーザ名", u"ログインid"}},
    {Column::Password, {u"password", u"pass", u"login_password", u"パスワード", u"パス"}},
    {Column::Url,
     {u"url", u"uri", u"website", u"web site", u"login_uri", u"address", u"サイト", u"アドレス"}},
    {Column::Mail, {u"email", u"e-mail", u"mail", u"メール", u"メールアドレス"}},
    {Column::Genre,
     {u"group", u"folder", u"category", u"genre", u"ジャンル", u"グループ", u"フォルダ",
      u"カテゴリ"}},
    {Column::Created, {u"created", u"creation time", u"date created", u"登録日", u"作成日"}},
    {Column::Modified,
     {u"modified", u"last modified", u"updated", u"date modified", u"更新日", u"変更日"}},
};

} // namespace

bool isAscii(QByteArrayView bytes)
{
    // Any byte with the high bit set makes the text non-ASCII; an empty text counts as ASCII.
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

bool looksLikeMailAddress(const QByteArray& text)
{
    const qsizetype at = text.indexOf('@');
    // Exactly one @, and not as the first byte.
    if (at <= 0 || text.indexOf('@', at + 1) >= 0)
        return false;
    for (const char byte : text) {
        // Any space or control byte rules the text out.
        if (static_cast<unsigned char>(byte) <= 0x20)
            return false;
    }
    const qsizetype dot = text.indexOf('.', at + 2);
    return dot > at + 1 && dot < text.size() - 1 && !text.endsWith('.');
}

QString textOf(const QByteArray& value, Encoding encoding)
{
    // Pure ASCII reads the same in both encodings, so it skips the decoders.
    if (isAscii(value))
        return QString::fromLatin1(value);
    if (encoding == Encoding::ShiftJis)
        return cp932::decode(value);
    // Stateless: a broken sequence at the end becomes U+FFFD instead of
    // waiting for bytes that never come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder(value);
}

Table readTable(const QByteArray& bytes)
{
    Table table;
    QByteArrayView text(bytes);
    // A leading UTF-8 byte order mark settles the encoding and is cut off before reading.
    if (text.startsWith("\xEF\xBB\xBF")) {
        table.encoding = Encoding::Utf8;
        text = text.sliced(3);
    } else {
        // Without the mark, non-ASCII text that is valid UTF-8 counts as UTF-8. Anything else,
        // including pure ASCII, is taken as Shift-JIS.
        table.encoding = !isAscii(text) && text.isValidUtf8() ? Encoding::Utf8 : Encoding::ShiftJis;
    }
    // Read with the default dialect: comma separator, no backslash escapes.
    table.rows = rfc4180::read(text);
    if (!table.rows.empty()) {
        // The first record is kept whole in firstRecord, so withFirstRowAsData can turn it back
        // into a row. An empty file leaves the header, rows and firstRecord empty.
        table.firstRecord = std::move(table.rows.front());
        for (const QByteArray& name : table.firstRecord.values)
            table.header.append(textOf(name, table.encoding));
        table.rows.erase(table.rows.begin());
    }
    return table;
}

Table withFirstRowAsData(const Table& table)
{
    Table data;
    data.encoding = table.encoding;
    // The width stays but every name is blank, so recognise finds no format and guessColumns
    // matches no column.
    data.header = QStringList(table.header.size(), QString());
    data.firstRecord = table.firstRecord;
    data.rows.reserve(table.rows.size() + 1);
    // A table read from empty bytes has no first record to give back.
    if (!table.firstRecord.values.isEmpty())
        data.rows.push_back(table.firstRecord);
    data.rows.insert(data.rows.end(), table.rows.begin(), table.rows.end());
    return data;
}

bool firstRowLooksLikeData(const Table& table)
{
    for (const QByteArray& value : table.firstRecord.values) {
        const QByteArray text = value.trimmed().toLower();
        if (text.contains("://") || text.startsWith("www.") || looksLikeMailAddress(text))
            return true;
    }
    return false;
}

Layout recognise(const QStringList& header)
{
    // The first rule whose required names are all present decides, which is why the order of
    // formatRules matters.
    for (const FormatRule& rule : formatRules) {
        bool all = true;
        for (const char* name : rule.required)
            all = all && indexOfName(header, name) >= 0;
        if (!all)
            continue;
        // Columns the rule does not list, and columns that repeat a listed name, stay None.
        Layout layout{rule.format, QList<Column>(header.size(), Column::None)};
        for (const Named& named : rule.columns) {
            const qsizetype index = indexOfName(header, named.name);
            if (index >= 0)
                layout.columns[index] = named.column;
        }
        return layout;
    }
    // When no rule matches, the result is Unknown with one None per header column, ready for
    // guessColumns.
    return {Format::Unknown, QList<Column>(header.size(), Column::None)};
}

QString formatName(Format format)
{
    switch (format) {
    case Format::Tovalune:
        return QStringLiteral("Tovalune EX");
    case Format::KeePassXC:
        return QStringLiteral("KeePassXC");
    case Format::Bitwarden:
        return QStringLiteral("Bitwarden");
    case Format::Firefox:
        return QStringLiteral("Firefox");
    case Format::Chrome:
        return QStringLiteral("Chrome / Edge");
    case Format::OnePassword:
        return QStringLiteral("1Password");
    case Format::Unknown:
        break;
    }
    return {};
}

QList<Column> guessColumns(const QStringList& header)
{
    QList<Column> columns(header.size(), Column::None);
    // Fields are taken in the order of guessNames. Each field claims the leftmost unclaimed column
    // that matches and then stops, so a field gets at most one column and a column at most one
    // field.
    for (const auto& [column, names] : guessNames) {
        for (qsizetype index = 0; index < header.size(); ++index) {
            if (columns[index] != Column::None)
                continue;
            const QString name = header[index].trimmed();
            bool match = false;
            for (const char16_t* candidate : names)
                match =
                    match || name.compare(QString::fromUtf16(candidate), Qt::CaseInsensitive) == 0;
            if (match) {
                columns[index] = column;
                break;
            }
        }
    }
    return columns;
}

} // namespace exchange
