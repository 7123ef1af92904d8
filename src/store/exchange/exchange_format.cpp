/*
 * Reads CSV files written by other programs and works out which entry field each column gives.
 * readTable picks the encoding from a byte-order mark or from the bytes, splits the text with the
 * rfc4180 reader, decodes the first row's names as the header and keeps that row as firstRecord.
 * recognise matches the header against the known formats, then falls back to a headerless Keeper
 * record. guessColumns maps the header of an unknown format by common column names.
 * withFirstRowAsData and firstRowLooksLikeData let a caller count the first row as a record.
 */
#include "store/exchange/exchange_format.h"

#include "store/text/cp932.h"

#include <QStringDecoder>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace exchange {

namespace {

// Ties a header name, matched case-insensitively after trimming, to the column it fills.
struct Named {
    const char* name;
    Column column;
};

// A format: the names its header always holds (these tell it apart), what
// its columns give (columns not listed give nothing) and how its rows tell a
// login from other items.
struct FormatRule {
    Format format;
    // Every one of these names must be in the header for the rule to match, in any order.
    std::initializer_list<const char*> required;
    // Names absent from the header are skipped, so a listed column may give nothing in a given
    // file.
    std::initializer_list<Named> columns;
    // This and noteUrl are copied unchanged into the Layout by recognise; a rule that gives no
    // third or fourth value keeps these defaults.
    const char* loginType = "login";
    const char* noteUrl = "";
};

// Checked in this order, the most specific first: a header often holds every
// name a simpler one needs (Chrome's four are in LastPass's, NordPass's and
// Proton Pass's, Safari's in 1Password 8's, KeePassXC's nearly all in this
// program's own).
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
    {Format::OnePassword7Mac,
     {"Title", "Type", "URL", "Username", "Password", "Created Date", "Modified Date"},
     {{"Title", Column::Title},
      {"Type", Column::ItemType},
      {"URL", Column::Url},
      {"Username", Column::Login},
      {"Password", Column::Password},
      {"Created Date", Column::Created},
      {"Modified Date", Column::Modified}}},
    {Format::OnePassword7Windows,
     {"UUID", "TITLE", "USERNAME", "PASSWORD", "URL", "URLS"},
     {{"TITLE", Column::Title},
      {"USERNAME", Column::Login},
      {"PASSWORD", Column::Password},
      {"URL", Column::Url},
      {"EMAIL", Column::Mail}}},
    {Format::KeePassXC,
     {"Group", "Title", "Username", "Password", "URL", "Notes"},
     {{"Group", Column::GroupPath},
      {"Title", Column::Title},
      {"Username", Column::Login},
      {"Password", Column::Password},
      {"URL", Column::Url},
      {"Created", Column::Created},
      {"Last Modified", Column::Modified}}},
    {Format::NordPass,
     {"name", "url", "additional_urls", "username", "password", "note", "cardholdername",
      "cardnumber", "folder", "type"},
     {{"name", Column::Title},
      {"url", Column::Url},
      {"username", Column::Login},
      {"password", Column::Password},
      {"folder", Column::Genre},
      {"email", Column::Mail},
      {"type", Column::ItemType}},
     "password"},
    {Format::ProtonPass,
     {"type", "name", "url", "username", "password", "note", "totp", "createTime", "modifyTime"},
     {{"type", Column::ItemType},
      {"name", Column::Title},
      {"url", Column::Url},
      {"email", Column::Mail},
      {"username", Column::Login},
      {"password", Column::Password},
      {"createTime", Column::Created},
      {"modifyTime", Column::Modified},
      {"vault", Column::Genre}}},
    {Format::LastPass,
     {"url", "username", "password", "extra", "name", "grouping", "fav"},
     {{"url", Column::Url},
      {"username", Column::Login},
      {"password", Column::Password},
      {"name", Column::Title},
      {"grouping", Column::Genre}},
     "login",
     "http://sn"},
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
    {Format::Dashlane,
     {"username", "username2", "username3", "title", "password", "note", "url", "category"},
     {{"username", Column::Login},
      {"title", Column::Title},
      {"password", Column::Password},
      {"url", Column::Url},
      {"category", Column::Genre}}},
    {Format::RoboForm,
     {"Name", "Url", "MatchUrl", "Login", "Pwd", "Note", "Folder"},
     {{"Name", Column::Title},
      {"Url", Column::Url},
      {"Login", Column::Login},
      {"Pwd", Column::Password},
      {"Folder", Column::Folder}}},
    {Format::OnePassword,
     {"Title", "Url", "Username", "Password", "OTPAuth", "Favorite", "Archived"},
     {{"Title", Column::Title},
      {"Url", Column::Url},
      {"Username", Column::Login},
      {"Password", Column::Password}}},
    {Format::Safari,
     {"Title", "URL", "Username", "Password", "Notes", "OTPAuth"},
     {{"Title", Column::Title},
      {"URL", Column::Url},
      {"Username", Column::Login},
      {"Password", Column::Password}}},
    {Format::KeePass2,
     {"Account", "Login Name", "Password", "Web Site", "Comments"},
     {{"Account", Column::Title},
      {"Login Name", Column::Login},
      {"Password", Column::Password},
      {"Web Site", Column::Url}}},
    {Format::Chrome,
     {"name", "url", "username", "password"},
     {{"name", Column::Title},
      {"url", Column::Url},
      {"username", Column::Login},
      {"password", Column::Password}}},
};

// Keeper writes no header row: folder, title, login, password, web address,
// notes, shared folder, then pairs of a custom field's name and value. Its
// first record is told by a web address in the fifth place.
constexpr qsizetype keeperColumns = 7;
// Index 4 is the web address isKeeperRecord checks. The notes and shared-folder places give
// nothing, and recognise leaves every column past the seventh, the custom-field pairs, as None.
const Column keeperLayout[keeperColumns] = {Column::Genre,    Column::Title, Column::Login,
                                            Column::Password, Column::Url,   Column::None,
                                            Column::None};

bool isKeeperRecord(const QStringList& record)
{
    if (record.size() < keeperColumns || record[1].trimmed().isEmpty())
        return false;
    const QString url = record[4].trimmed();
    return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

// Only the header side is trimmed, and case is ignored, so a header " TITLE " matches the name
// "Title".
bool sameName(const QString& headerName, const char* name)
{
    return headerName.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Returns the first matching position, or -1 when none matches; with a repeated header name, later
// copies are never found.
qsizetype indexOfName(const QStringList& header, const char* name)
{
    for (qsizetype index = 0; index < header.size(); ++index) {
        if (sameName(header[index], name))
            return index;
    }
    return -1;
}

// One entry field and the header names, in any case, that count as that field.
struct GuessNames {
    Column column;
    std::initializer_list<const char16_t*> names;
};

// Common names of columns in files of unknown programs, per entry field.
const GuessNames guessNames[] = {
    {Column::Title,
     {u"title", u"name", u"account", u"nickname", u"password name", u"登録名", u"名前", u"タイトル",
      u"サイト名", u"サービス", u"サービス名"}},
    {Column::Login,
     {u"username", u"user", u"user name", u"login", u"login name", u"login_username", u"id",
      u"ログイン名", u"ユーザー名", u"ユーザ名", u"ログインid"}},
    {Column::Password, {u"password", u"pass", u"pwd", u"login_password", u"パスワード", u"パス"}},
    {Column::Url,
     {u"url", u"uri", u"website", u"web site", u"password url", u"login_uri", u"address", u"サイト",
      u"アドレス"}},
    {Column::Mail, {u"email", u"e-mail", u"mail", u"メール", u"メールアドレス"}},
    {Column::Genre,
     {u"group", u"grouping", u"folder", u"vault", u"category", u"genre", u"ジャンル", u"グループ",
      u"フォルダ", u"カテゴリ"}},
    {Column::Created, {u"created", u"creation time", u"date created", u"登録日", u"作成日"}},
    {Column::Modified,
     {u"modified", u"last modified", u"updated", u"date modified", u"更新日", u"変更日"}},
};

} // namespace

// True for empty input; any byte from 0x80 up makes it false.
bool isAscii(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

bool looksLikeMailAddress(const QByteArray& text)
{
    const qsizetype at = text.indexOf('@');
    if (at <= 0 || text.indexOf('@', at + 1) >= 0)
        return false;
    for (const char byte : text) {
        if (static_cast<unsigned char>(byte) <= 0x20)
            return false;
    }
    const qsizetype dot = text.indexOf('.', at + 2);
    return dot > at + 1 && dot < text.size() - 1 && !text.endsWith('.');
}

// ASCII bytes read the same in every encoding, so they skip decoding; other bytes go through the
// CP932 decoder or a UTF-8 decoder, as the table's encoding says.
QString textOf(const QByteArray& value, Encoding encoding)
{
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

// The encoding is chosen first. A UTF-16 byte-order mark, in either order, makes the rest be
// decoded and re-encoded as UTF-8, and a UTF-8 mark is stripped. Otherwise the text counts as
// UTF-8 only when it holds a non-ASCII byte and is valid UTF-8, else as Shift-JIS. Pure ASCII thus
// counts as Shift-JIS, which textOf reads the same way.
Table readTable(const QByteArray& bytes)
{
    Table table;
    QByteArrayView text(bytes);
    // Declared outside the branch because `text` views its bytes for every later read.
    QByteArray fromUtf16;
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
        // Read as the UTF-8 it holds; a broken sequence becomes U+FFFD.
        QStringDecoder decoder(text.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                           : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        fromUtf16 = QString(decoder(text.sliced(2))).toUtf8();
        text = fromUtf16;
        table.encoding = Encoding::Utf8;
    } else if (text.startsWith("\xEF\xBB\xBF")) {
        table.encoding = Encoding::Utf8;
        text = text.sliced(3);
    } else {
        table.encoding = !isAscii(text) && text.isValidUtf8() ? Encoding::Utf8 : Encoding::ShiftJis;
    }
    // The separator is chosen from the text by rfc4180::separatorOf; the dialect is kept so that a
    // second read can reuse it with one flag changed.
    rfc4180::Dialect dialect{rfc4180::separatorOf(text)};
    table.rows = rfc4180::read(text, dialect);
    // An empty file gives an empty header and a default firstRecord.
    if (table.rows.empty())
        return table;
    for (const QByteArray& name : table.rows.front().values)
        table.header.append(textOf(name, table.encoding));
    // The format is recognised here only to decide on the backslash re-read; the header keeps the
    // names from the first read.
    const Format format = recognise(table.header).format;
    // 1Password 6 and 7 escape quotes with backslashes. (Never in Shift-JIS,
    // where a backslash may be the second byte of a character.)
    if ((format == Format::OnePassword7Windows || format == Format::OnePassword7Mac) &&
        (table.encoding == Encoding::Utf8 || isAscii(text))) {
        dialect.backslashEscapes = true;
        table.rows = rfc4180::read(text, dialect);
    }
    // The header row leaves rows, so rows holds only the records after it; firstRecord keeps it
    // for withFirstRowAsData.
    table.firstRecord = std::move(table.rows.front());
    table.rows.erase(table.rows.begin());
    return table;
}

// Gives the same records with the first row counted as data. Header names become blank strings, as
// many as before, and firstRecord is put before the rows unless it has no values. The source table
// is left unchanged.
Table withFirstRowAsData(const Table& table)
{
    Table data;
    data.encoding = table.encoding;
    data.header = QStringList(table.header.size(), QString());
    data.firstRecord = table.firstRecord;
    data.rows.reserve(table.rows.size() + 1);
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

// Rules are tried in array order, and the first whose required names all appear wins. Each of its
// named columns is set at the first header position holding that name; every other position stays
// None.
Layout recognise(const QStringList& header)
{
    for (const FormatRule& rule : formatRules) {
        bool all = true;
        for (const char* name : rule.required)
            all = all && indexOfName(header, name) >= 0;
        if (!all)
            continue;
        Layout layout{rule.format, QList<Column>(header.size(), Column::None)};
        layout.loginType = rule.loginType;
        layout.noteUrl = rule.noteUrl;
        for (const Named& named : rule.columns) {
            const qsizetype index = indexOfName(header, named.name);
            if (index >= 0)
                layout.columns[index] = named.column;
        }
        return layout;
    }
    // When no rule matches, a header row that is itself a Keeper record means the file has no
    // header, so the layout marks the first row as data.
    if (isKeeperRecord(header)) {
        Layout layout{Format::Keeper, QList<Column>(header.size(), Column::None)};
        layout.firstRow = FirstRow::Data;
        // isKeeperRecord guaranteed at least seven positions, so copying the seven-place layout
        // stays within the columns.
        std::copy(std::begin(keeperLayout), std::end(keeperLayout), layout.columns.begin());
        return layout;
    }
    // Unknown keeps every column None; guessColumns can fill them.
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
    case Format::OnePassword7Windows:
        return QStringLiteral("1Password 7 (WindowContext)");
    case Format::OnePassword7Mac:
        return QStringLiteral("1Password 7 (Mac)");
    case Format::LastPass:
        return QStringLiteral("LastPass");
    case Format::NordPass:
        return QStringLiteral("NordPass");
    case Format::ProtonPass:
        return QStringLiteral("Proton Pass");
    case Format::Dashlane:
        return QStringLiteral("Dashlane");
    case Format::Safari:
        return QStringLiteral("Safari / Apple Passwords");
    case Format::RoboForm:
        return QStringLiteral("RoboForm");
    case Format::KeePass2:
        return QStringLiteral("KeePass 2");
    case Format::Keeper:
        return QStringLiteral("Keeper");
    // Unknown falls through to an empty name.
    case Format::Unknown:
        break;
    }
    return {};
}

// Fields are taken in guessNames order. Each claims the first still-unclaimed header position
// whose trimmed name equals one of its names, ignoring case, and a field claims at most one
// position. For the header ["Name", "Username", "Login"], Title takes 0 and Login takes 1, so
// "Login" at 2 stays None.
QList<Column> guessColumns(const QStringList& header)
{
    QList<Column> columns(header.size(), Column::None);
    for (const auto& [column, names] : guessNames) {
        for (qsizetype index = 0; index < header.size(); ++index) {
            if (columns[index] != Column::None)
                continue;
            // Views: no copy of a name or a candidate for each comparison.
            const QStringView name = QStringView(header[index]).trimmed();
            bool match = false;
            for (const char16_t* candidate : names)
                match = match || name.compare(QStringView(candidate), Qt::CaseInsensitive) == 0;
            if (match) {
                columns[index] = column;
                break;
            }
        }
    }
    return columns;
}

} // namespace exchange
