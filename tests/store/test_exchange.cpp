// Files of other programs: encoding, format by header row, the import rules
// over files laid out as those programs write them, and the export.
#include "fixtures.h"

#include "store/entries/entry.h"
#include "store/exchange/csv.h"
#include "store/exchange/exchange_export.h"
#include "store/exchange/exchange_import.h"
#include "store/text/cp932.h"

#include <QFile>
#include <QTest>

#include <ctime>

using exchange::Column;
using exchange::Format;

namespace {

// The import date. Every expected row without a creation time gets it as RegDay, as the
// "2024/03/05" throughout the results shows.
const QByteArray today = "2024/03/05";

QByteArray fixture(const char* name)
{
    // Fixtures live in the exchange subfolder of TOVALUNE_TEST_DATA_DIR, a path fixed at build
    // time.
    QFile file(QStringLiteral(TOVALUNE_TEST_DATA_DIR "/exchange/") + QLatin1String(name));
    // A missing fixture ends the whole run through qFatal instead of failing only one case.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QString problemName(exchange::Problem problem)
{
    // Turns each Problem into fixed words so expected results can be plain strings.
    switch (problem) {
    case exchange::Problem::CommaOrLineBreak:
        return QStringLiteral("comma or line break");
    case exchange::Problem::NotInShiftJis:
        return QStringLiteral("not in Shift-JIS");
    case exchange::Problem::BrokenShiftJis:
        return QStringLiteral("broken Shift-JIS");
    case exchange::Problem::NoTitle:
        return QStringLiteral("no title");
    case exchange::Problem::BadTime:
        return QStringLiteral("bad time");
    }
    // Reached only for a value outside the listed cases, and gives an empty name.
    return {};
}

// Everything an import gives, one line per fact, entry lines decoded.
QStringList described(const exchange::ImportResult& result)
{
    // Facts come grouped, not in file order: added items first, then refused rows, duplicates,
    // renamed rows, extra URLs, the two counters, and unstored columns. The expected lists below
    // follow this grouping.
    QStringList lines;
    for (const EntryStore::Item& item : result.added) {
        // Flags any added item whose listed title is not its line's own Title. No expected result
        // below contains such a line.
        if (item.title() != titleOfEntryLine(item.line))
            lines << QStringLiteral("listed title differs: ") + cp932::decode(item.title());
        lines << QStringLiteral("added: ") + cp932::decode(item.line);
    }
    for (const exchange::RefusedRow& row : result.refused) {
        // The character is appended, after a space, only when the refusal names one, as it does
        // for characters Shift-JIS lacks.
        lines << QStringLiteral("refused: line %1 \"%2\" %3 in field %4%5")
                     .arg(row.line)
                     .arg(row.title, problemName(row.problem))
                     .arg(row.field)
                     .arg(row.character.isEmpty() ? QString()
                                                  : QStringLiteral(" ") + row.character);
    }
    for (const exchange::SkippedRow& row : result.duplicates)
        lines << QStringLiteral("duplicate: line %1 \"%2\"").arg(row.line).arg(row.title);
    for (const exchange::RenamedRow& row : result.renamed) {
        lines << QStringLiteral("renamed: line %1 \"%2\" as \"%3\"")
                     .arg(row.line)
                     .arg(row.title, row.givenTitle);
    }
    for (const exchange::MoreUrls& row : result.moreUrls) {
        lines << QStringLiteral("more URLs: line %1 \"%2\" %3")
                     .arg(row.line)
                     .arg(row.title, row.others.join(QLatin1Char(' ')));
    }
    // The counters appear only when above zero, so a result with none has no such line.
    if (result.notLogins > 0)
        lines << QStringLiteral("not logins: %1").arg(result.notLogins);
    if (result.mailFromLogin > 0)
        lines << QStringLiteral("mail from login: %1").arg(result.mailFromLogin);
    // Each unstored column appears with its name and the number of rows counted for it.
    for (const exchange::UnstoredColumn& column : result.unstored)
        lines << QStringLiteral("unstored: %1 %2").arg(column.name).arg(column.count);
    return lines;
}

exchange::ImportResult importBytes(const QByteArray& bytes, const QList<Column>& columns,
                                   const std::vector<EntryStore::Item>& listed = {})
{
    // listed defaults to empty, which stands for an import into an empty store.
    return exchange::importTable(exchange::readTable(bytes), columns, listed, today);
}

std::vector<EntryStore::Item> itemsOf(const QByteArrayList& lines)
{
    std::vector<EntryStore::Item> items;
    for (const QByteArray& line : lines)
        items.push_back({titleOfEntryLine(line), line});
    return items;
}

// Imports a file of one value column per kind given, after a header row.
QStringList importOne(const QList<Column>& columns, const QByteArray& row)
{
    QByteArray file;
    for (qsizetype index = 0; index < columns.size(); ++index)
        file += (index > 0 ? "," : "") + QByteArray("c") + QByteArray::number(index);
    file += "\r\n" + row + "\r\n";
    return described(importBytes(file, columns));
}

} // namespace

class TestExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Nine hours east of UTC: times near midnight UTC fall on another
        // local day, which the dates must follow.
        qputenv("TZ", "JST-9");
        // tzset rereads TZ so the C library's local-time conversions in this process use it. The
        // dates worked out below are in that zone.
        tzset();
    }

    void encodingAndHeader_data()
    {
        // rows counts data rows only; the header row is not among them.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<exchange::Encoding>("encoding");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<int>("rows");
        // Without a mark, non-ASCII bytes that read as UTF-8 give UTF-8.
        QTest::newRow("UTF-8 with non-ASCII bytes")
            << QByteArray("名前,url\n銀行,x\n") << exchange::Encoding::Utf8
            << QStringList{QStringLiteral("名前"), QStringLiteral("url")} << 1;
        // The mark selects UTF-8 and is removed, so the first header name is "name" without it.
        QTest::newRow("byte-order mark: UTF-8, the mark dropped")
            << QByteArray("\xEF\xBB\xBFname,url\r\na,b\r\n") << exchange::Encoding::Utf8
            << QStringList{QStringLiteral("name"), QStringLiteral("url")} << 1;
        QTest::newRow("Shift-JIS")
            << sjis("名前,ＵＲＬ\r\n銀行,x\r\n") << exchange::Encoding::ShiftJis
            << QStringList{QStringLiteral("名前"), QStringLiteral("ＵＲＬ")} << 1;
        // Pure ASCII reports Shift-JIS, since the bytes are the same in both. With only a header
        // line there are no rows.
        QTest::newRow("ASCII reads as Shift-JIS, the same bytes")
            << QByteArray("a,b\r\n") << exchange::Encoding::ShiftJis
            << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 0;
        // These UTF-16 rows report Encoding::Utf8. The LE row also shows semicolons being taken as
        // separators.
        QTest::newRow("UTF-16 LE by its mark")
            << (QByteArray("\xFF\xFE") +
                QByteArray(reinterpret_cast<const char*>(u"名前;url\r\n銀行;x"), 22))
            << exchange::Encoding::Utf8
            << QStringList{QStringLiteral("名前"), QStringLiteral("url")} << 1;
        QTest::newRow("UTF-16 BE by its mark")
            << QByteArray("\xFE\xFF\x54\x0D\x00\x09\x00\x75\x00\x0A\x00\x78\x00\x09\x00\x79", 16)
            << exchange::Encoding::Utf8 << QStringList{QStringLiteral("名"), QStringLiteral("u")}
            << 1;
        // Nine bytes leave one byte after the last whole code unit. It decodes as a replacement
        // character at the end of the last header name, and with no line after the header there
        // are no rows.
        QTest::newRow("UTF-16 cut in a character")
            << QByteArray("\xFF\xFEn\x00,\x00u\x00\x0A", 9) << exchange::Encoding::Utf8
            << QStringList{QStringLiteral("n"), QStringLiteral("u\uFFFD")} << 0;
        // A file holding only the mark has no header names and no rows.
        QTest::newRow("a mark alone")
            << QByteArray("\xEF\xBB\xBF") << exchange::Encoding::Utf8 << QStringList{} << 0;
    }
    void encodingAndHeader()
    {
        QFETCH(QByteArray, file);
        QFETCH(exchange::Encoding, encoding);
        QFETCH(QStringList, header);
        QFETCH(int, rows);
        const exchange::Table table = exchange::readTable(file);
        QCOMPARE(table.encoding, encoding);
        QCOMPARE(table.header, header);
        QCOMPARE(table.rows.size(), size_t(rows));
    }

    void recognisesByHeaderRow_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QList<Column>>("columns");
        using C = Column;
        // Each row gives a header, the format expected, and the mapping for each column. Columns
        // the import does not use map to None.
        QTest::newRow("this program's export")
            << "\"Title\",\"Username\",\"Password\",\"URL\",\"Email\",\"Group\",\"Created\","
               "\"Last Modified\""
            << Format::Tovalune << QList<C>{C::Title, C::Login, C::Password, C::Url,
                                            C::Mail,  C::Genre, C::RegDay,   C::RefDay};
        // KeePassXC's Group maps to GroupPath, a path, while Bitwarden's folder below maps
        // straight to Genre.
        QTest::newRow("KeePassXC")
            << "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
               "\"Last Modified\",\"Created\""
            << Format::KeePassXC
            << QList<C>{C::GroupPath, C::Title, C::Login, C::Password, C::Url,
                        C::None,      C::None,  C::None,  C::Modified, C::Created};
        QTest::newRow("Bitwarden")
            << "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
               "login_password,login_totp"
            << Format::Bitwarden
            << QList<C>{C::Genre, C::None, C::ItemType, C::Title,    C::None, C::None,
                        C::None,  C::Url,  C::Login,    C::Password, C::None};
        // With collections in place of folder, that column maps to None and no Genre is taken.
        QTest::newRow("Bitwarden organisation (collections, no folder)")
            << "collections,type,name,notes,fields,reprompt,login_uri,login_username,"
               "login_password,login_totp"
            << Format::Bitwarden << QList<C>{C::None, C::ItemType, C::Title, C::None,     C::None,
                                             C::None, C::Url,      C::Login, C::Password, C::None};
        QTest::newRow("Chrome and Edge")
            << "name,url,username,password,note" << Format::Chrome
            << QList<C>{C::Title, C::Url, C::Login, C::Password, C::None};
        QTest::newRow("older Chrome without note")
            << "name,url,username,password" << Format::Chrome
            << QList<C>{C::Title, C::Url, C::Login, C::Password};
        QTest::newRow("Firefox")
            << "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
               "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\""
            << Format::Firefox << QList<C>{C::Url,  C::Login,   C::Password, C::None,    C::None,
                                           C::None, C::Created, C::None,     C::Modified};
        QTest::newRow("1Password")
            << "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes"
            << Format::OnePassword << QList<C>{C::Title, C::Url,  C::Login, C::Password, C::None,
                                               C::None,  C::None, C::None,  C::None};
        QTest::newRow("older LastPass without totp")
            << "url,username,password,extra,name,grouping,fav" << Format::LastPass
            << QList<C>{C::Url, C::Login, C::Password, C::None, C::Title, C::Genre, C::None};
        QTest::newRow("older Proton Pass without email and vault")
            << "type,name,url,username,password,note,totp,createTime,modifyTime"
            << Format::ProtonPass
            << QList<C>{C::ItemType, C::Title, C::Url,     C::Login,   C::Password,
                        C::None,     C::None,  C::Created, C::Modified};
        QTest::newRow("Dashlane with otpUrl")
            << "username,username2,username3,title,password,note,url,category,otpUrl"
            << Format::Dashlane << QList<C>{C::Login, C::None, C::None,  C::Title, C::Password,
                                            C::None,  C::Url,  C::Genre, C::None};
        // This header also holds the four names Safari uses; the extra 1Password columns decide
        // the format.
        QTest::newRow("1Password 8 before Safari, which has the same four names")
            << "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes"
            << Format::OnePassword << QList<C>{C::Title, C::Url,  C::Login, C::Password, C::None,
                                               C::None,  C::None, C::None,  C::None};
        // Keeper writes no header, so its first record is what gets matched; the import then takes
        // that row as data.
        QTest::newRow("Keeper's first record, no header")
            << "Personal,Mail,me,pw,https://mail.example/,,,TFC:Keeper,otpauth://x"
            << Format::Keeper << QList<C>{C::Genre, C::Title, C::Login, C::Password, C::Url,
                                          C::None,  C::None,  C::None,  C::None};
        // Title, Url, Username and Password with nothing else match no format, and then no column
        // is mapped.
        QTest::newRow("four names alone tell no program")
            << "Title,Url,Username,Password" << Format::Unknown
            << QList<C>{C::None, C::None, C::None, C::None};
        // Letter case, order and surrounding blanks of the names do not stop recognition: this
        // maps to Chrome, with each column following its own name.
        QTest::newRow("names in another case, order and with blanks")
            << " PASSWORD ,Name,URL,Username" << Format::Chrome
            << QList<C>{C::Password, C::Title, C::Url, C::Login};
        // A column added after this program's own eight becomes None without changing the format.
        QTest::newRow("the export with a column added is still the export")
            << "Title,Username,Password,URL,Email,Group,Created,Last Modified,Notes"
            << Format::Tovalune << QList<C>{C::Title, C::Login,  C::Password, C::Url, C::Mail,
                                            C::Genre, C::RegDay, C::RefDay,   C::None};
        QTest::newRow("unknown") << "サービス,ID,パス" << Format::Unknown
                                 << QList<C>{C::None, C::None, C::None};
    }
    void recognisesByHeaderRow()
    {
        QFETCH(QString, header);
        QFETCH(Format, format);
        QFETCH(QList<Column>, columns);
        // Adds a line break so the string is read as a header row with no data rows.
        const exchange::Table table = exchange::readTable(header.toUtf8() + "\r\n");
        const exchange::Layout layout = exchange::recognise(table.header);
        QCOMPARE(layout.format, format);
        QCOMPARE(layout.columns, columns);
    }

    void importsFilesOfOtherPrograms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QStringList>("result");
        // A login that looks like a mail address also fills Mail and is counted once under "mail
        // from login". The second EXAMPLE.COM account is renamed with its login appended.
        QTest::newRow("Chrome")
            << "chrome.csv" << Format::Chrome
            << QStringList{
                   "added: example.com,taro@example.com,pass1,"
                   "https://example.com/login,taro@example.com,,2024/03/05,",
                   "added: 銀行サイト,yamada,p\"q\"r,https://bank.example.jp/,,,"
                   "2024/03/05,",
                   "added: EXAMPLE.COM (jiro),jiro,pw2,https://example.com/other,,,2024/03/05,",
                   "added: com.example.app,app-user,apw,"
                   "android://Xy12@com.example.app/,,,2024/03/05,",
                   "refused: line 3 \"accounts.example.org\" comma or line "
                   "break in field 2",
                   "refused: line 6 \"emoji.example\" not in Shift-JIS in field "
                   "1 😀",
                   "renamed: line 7 \"EXAMPLE.COM\" as \"EXAMPLE.COM (jiro)\"",
                   "mail from login: 1",
                   "unstored: note 1",
               };
        // Firefox has no title column, so titles come from the address host with the port dropped.
        // Creation and change times become local dates, here RegDay and RefDay.
        QTest::newRow("Firefox: titles from hosts, local dates of the times")
            << "firefox.csv" << Format::Firefox
            << QStringList{
                   "added: www.example.com,alice@example.com,s3cr\"et,https://www.example.com,"
                   "alice@example.com,,2024/03/05,2024/03/06",
                   "added: 日本語.jp,bob,pw,https://日本語.jp,,,2023/11/15,2023/11/15",
                   "added: auth.example.net,carol,x,https://auth.example.net:8443,,,2024/01/01,"
                   "2024/01/01",
                   "added: www.example.com (alice2),alice2,pw,https://www.example.com,,,"
                   "2024/01/01,2024/01/01",
                   "renamed: line 5 \"www.example.com\" as \"www.example.com (alice2)\"",
                   "mail from login: 1",
                   "unstored: httpRealm 1",
                   "unstored: formActionOrigin 3",
                   "unstored: guid 4",
                   "unstored: timeLastUsed 4",
               };
        // Bitwarden items of types other than login are counted, not added. Of several URLs only
        // the first is stored, and the others are reported.
        QTest::newRow("Bitwarden: folders, items that are no logins")
            << "bitwarden.csv" << Format::Bitwarden
            << QStringList{
                   "added: Twitter,me@example.com,tw-pass,https://twitter.com,me@example.com,"
                   "Social,2024/03/05,",
                   "added: Bank,user1,b\"ank,https://bank.example,,,2024/03/05,",
                   "added: intranet.example.co.jp,worker,pw,https://intranet.example.co.jp/login,,"
                   "Work,2024/03/05,",
                   "added: Multi,multi,pw,https://a.example,,,2024/03/05,",
                   "more URLs: line 9 \"Multi\" https://b.example",
                   "not logins: 3",
                   "mail from login: 1",
                   "unstored: favorite 1",
                   "unstored: notes 1",
                   "unstored: fields 1",
                   "unstored: reprompt 4",
                   "unstored: login_totp 1",
               };
        QTest::newRow("1Password: byte-order mark, emoji in a title")
            << "onepassword.csv" << Format::OnePassword
            << QStringList{
                   "added: メール,taro,pw-1,https://mail.example.com,,,2024/03/05,",
                   "added: bank.example.jp,yamada,pw-3,https://bank.example.jp/,,,2024/03/05,",
                   "added: ダブル\"クォート\",q,a\"b,https://q.example,,,2024/03/05,",
                   "refused: line 3 \"Shop 🛒\" not in Shift-JIS in field 0 🛒",
                   "unstored: OTPAuth 1",
                   "unstored: Favorite 3",
                   "unstored: Archived 3",
               };
        // A LastPass group keeps its backslash path as Genre; the C++ string holds a single
        // backslash.
        QTest::newRow("LastPass: groups, secure notes skipped")
            << "lastpass.csv" << Format::LastPass
            << QStringList{
                   "added: "
                   "Twitter,me@example.com,tw-pass,https://twitter.com/,me@example.com,Social,2024/"
                   "03/05,",
                   "added: "
                   "銀行,yamada,b4nk,https://bank.example.jp/login,,Finance\\Banks,2024/03/05,",
                   "added: Twitter "
                   "(sub-account),sub-account,tw-2,https://twitter.com/,,Social,2024/03/05,",
                   "renamed: line 9 \"Twitter\" as \"Twitter (sub-account)\"",
                   "not logins: 2",
                   "mail from login: 1",
                   "unstored: totp 1",
                   "unstored: extra 1",
                   "unstored: fav 3",
               };
        QTest::newRow("NordPass: only password items, folders, mail")
            << "nordpass.csv" << Format::NordPass
            << QStringList{
                   "added: "
                   "GitHub,octo,gh-pass,https://github.com/login,octo@example.com,Work,2024/03/05,",
                   "added: メール,taro,mail-pw,https://mail.example.jp/,,,2024/03/05,",
                   "not logins: 4",
                   "unstored: additional_urls 1",
               };
        QTest::newRow("Proton Pass: logins, several addresses, times, vaults")
            << "protonpass.csv" << Format::ProtonPass
            << QStringList{
                   "added: "
                   "Mail,me,pw1,https://mail.example/,me@example.com,Personal,2024/03/05,2024/03/"
                   "07",
                   "added: Bank,taro,pw2,https://bank.example/,,Work,2023/11/15,2024/01/01",
                   "more URLs: line 2 \"Mail\" https://m.example/",
                   "not logins: 3",
                   "unstored: note 1",
                   "unstored: totp 1",
               };
        QTest::newRow("Dashlane: categories")
            << "dashlane.csv" << Format::Dashlane
            << QStringList{
                   "added: "
                   "Amazon,taro@example.com,amz-pass,https://"
                   "www.amazon.co.jp,taro@example.com,Shopping,2024/03/05,",
                   "added: forum.example,hanako,pw2,https://forum.example/login,,,2024/03/05,",
                   "refused: line 4 \"Intranet\" comma or line break in field 2",
                   "mail from login: 1",
               };
        QTest::newRow("Safari and Apple Passwords")
            << "safari.csv" << Format::Safari
            << QStringList{
                   "added: example.com (taro),taro,pw1,https://example.com/,,,2024/03/05,",
                   "added: bank.example,yamada,pw2,https://bank.example/,,,2024/03/05,",
                   "unstored: Notes 1",
                   "unstored: OTPAuth 1",
               };
        // RoboForm folder paths lose only their leading slash and keep the inner ones.
        QTest::newRow("RoboForm: Pwd, folders without their leading slash")
            << "roboform.csv" << Format::RoboForm
            << QStringList{
                   "added: "
                   "Google,taro@gmail.com,g-pass,https://accounts.google.com/"
                   ",taro@gmail.com,Mail,2024/03/05,",
                   "added: Bank,yamada,b-pass,https://bank.example/,,Finance/Bank,2024/03/05,",
                   "added: Router,admin,r-pass,http://192.168.0.1/,,,2024/03/05,",
                   "mail from login: 1",
                   "unstored: MatchUrl 3",
                   "unstored: Note 1",
                   "unstored: RfFieldsV2 1",
               };
        QTest::newRow("KeePass 2")
            << "keepass2.csv" << Format::KeePass2
            << QStringList{
                   "added: Sample Entry,User Name,Password,https://keepass.info/,,,2024/03/05,",
                   "added: 銀行,yamada,b4nk,https://bank.example.jp/,,,2024/03/05,",
                   "added: Router,admin,r-pass,,,,2024/03/05,",
                   "unstored: Comments 1",
               };
        // Keeper's columns beyond the mapped ones have no names, so they are reported by their
        // 1-based position, six to nine.
        QTest::newRow("Keeper: no header row")
            << "keeper.csv" << Format::Keeper
            << QStringList{
                   "added: "
                   "Twitter,me@example.com,tw-pass,https://"
                   "twitter.com,me@example.com,Personal,2024/03/05,",
                   "added: "
                   "GitLab,octo,gl-pass,https://gitlab.example.com/users/sign_in,,Work,2024/03/05,",
                   "added: Router,admin,r-pass,http://192.168.0.1,,,2024/03/05,",
                   "mail from login: 1",
                   "unstored: 6列目 1",
                   "unstored: 7列目 1",
                   "unstored: 8列目 1",
                   "unstored: 9列目 1",
               };
        // Backslash escapes are read: the stored password is p"w followed by one backslash.
        QTest::newRow("1Password 7 for Windows: backslash escapes")
            << "onepassword7_windows.csv" << Format::OnePassword7Windows
            << QStringList{
                   "added: Mail,taro,p\"w\\,https://mail.example/,taro@example.com,,2024/03/05,",
                   "added: 銀行,yamada,b4nk,https://bank.example.jp/,,,2024/03/05,",
                   "unstored: UUID 2",
                   "unstored: URLS 1",
                   "unstored: NOTES 2",
               };
        QTest::newRow("1Password 7 for Mac: logins only, times")
            << "onepassword7_mac.csv" << Format::OnePassword7Mac
            << QStringList{
                   "added: Mail,taro,pw\"1,https://mail.example/,,,2017/10/31,2024/03/06",
                   "added: 銀行,yamada,b4nk,https://bank.example.jp/,,,2023/11/15,2024/01/01",
                   "not logins: 2",
               };
        // This file is UTF-16 LE with tabs and is not recognised, so its columns are guessed, as
        // the branch in the test method does.
        QTest::newRow("Excel's Unicode text: UTF-16 LE, tabs")
            << "excel_unicode_text.txt" << Format::Unknown
            << QStringList{
                   "added: 表計算,u2,p2,,,,2024/03/05,",
                   "refused: line 2 \"ゆうちょ\" comma or line break in field 2",
               };
        QTest::newRow("semicolons")
            << "semicolons.csv" << Format::Chrome
            << QStringList{
                   "added: Bank,yamada,pw2,https://bank.example/,,,2024/03/05,",
                   "refused: line 2 \"Shop\" comma or line break in field 2",
                   "unstored: note 1",
               };
        // The root group is removed from the path. An entry in the root gets no Genre, and deeper
        // groups keep the rest of the path, separated by slashes.
        QTest::newRow("KeePassXC: groups below the root, ISO times")
            << "keepassxc.csv" << Format::KeePassXC
            << QStringList{
                   "added: トップ,u0,p0,,,,2024/03/05,2024/03/06",
                   "added: みずほ,u1,p1,https://bank.example/,,金融/銀行,2024/03/05,2024/03/05",
                   "added: Mail,u2@example.com,p\"2\",https://mail.example/,u2@example.com,メール,"
                   "2024/01/01,2024/02/01",
                   "mail from login: 1",
                   "unstored: Notes 1",
                   "unstored: TOTP 1",
                   "unstored: Icon 3",
               };
    }
    void importsFilesOfOtherPrograms()
    {
        QFETCH(QString, file);
        QFETCH(Format, format);
        QFETCH(QStringList, result);
        const exchange::Table table = exchange::readTable(fixture(qPrintable(file)));
        const exchange::Layout layout = exchange::recognise(table.header);
        QCOMPARE(layout.format, format);
        // Formats recognised from their first record, such as Keeper, keep that record as data
        // instead of treating it as the header.
        const exchange::Table imported = layout.firstRow == exchange::FirstRow::Data
                                             ? exchange::withFirstRowAsData(table)
                                             : table;
        exchange::Layout used = layout;
        // As the mapping window first guesses the columns of an unknown file.
        if (format == Format::Unknown)
            used.columns = exchange::guessColumns(table.header);
        // No entries are listed beforehand, so every duplicate or rename comes from rows of the
        // same file.
        QCOMPARE(described(exchange::importTable(imported, used, {}, today)), result);
    }

    void guessesColumnsByCommonNames_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QList<Column>>("columns");
        using C = Column;
        QTest::newRow("RoboForm's names in another order")
            << "Folder,Pwd,Login,Url,Name"
            << QList<C>{C::Genre, C::Password, C::Login, C::Url, C::Title};
        QTest::newRow("KeePass 2's names")
            << "Account,Login Name,Password,Web Site,Comments"
            << QList<C>{C::Title, C::Login, C::Password, C::Url, C::None};
        QTest::newRow("password name and URL") << "Password Name,Password URL,Login Name,Password"
                                               << QList<C>{C::Title, C::Url, C::Login, C::Password};
        QTest::newRow("nickname, grouping")
            << "nickname,grouping,user,pass" << QList<C>{C::Title, C::Genre, C::Login, C::Password};
        QTest::newRow("vault") << "vault,name,password"
                               << QList<C>{C::Genre, C::Title, C::Password};
        // title takes Title, so name, which would also suggest a title, gets None. folder takes
        // Genre, so vault, another genre name, gets None.
        QTest::newRow("one column per field, the first that matches")
            << "title,name,folder,vault" << QList<C>{C::Title, C::None, C::Genre, C::None};
    }
    void guessesColumnsByCommonNames()
    {
        QFETCH(QString, header);
        QFETCH(QList<Column>, columns);
        // The header is split on commas directly, without readTable, so the names arrive exactly
        // as written.
        QCOMPARE(exchange::guessColumns(header.split(QLatin1Char(','))), columns);
    }

    void importsShiftJisWithChosenColumns()
    {
        // A Shift-JIS file whose header names no program. The guess finds only three columns, and
        // the test then chooses a mapping of its own.
        const exchange::Table table = exchange::readTable(fixture("unknown_sjis.csv"));
        QCOMPARE(table.encoding, exchange::Encoding::ShiftJis);
        QCOMPARE(exchange::recognise(table.header).format, Format::Unknown);
        QCOMPARE(exchange::guessColumns(table.header),
                 (QList<Column>{Column::Title, Column::Login, Column::Password, Column::None,
                                Column::None}));
        // The fifth column is chosen as Created, so its dates become RegDay, and a value that is
        // no readable time refuses the row in field 6.
        const QList<Column> chosen{Column::Title, Column::Login, Column::Password, Column::None,
                                   Column::Created};
        // The unmapped fourth column is reported by its header name with a count of one.
        QCOMPARE(described(exchange::importTable(table, chosen, {}, today)),
                 (QStringList{
                     "added: ゆうちょ,u1,p1,,,,2024/01/02,", "added: 表計算,u2,p2,,,,2024/02/03,",
                     "refused: line 4 \"改行あり\" comma or line break in field 2",
                     "refused: line 6 \"日付違い\" bad time in field 6", "unstored: メモ 1"}));
    }

    void rowRules_data()
    {
        QTest::addColumn<QList<Column>>("columns");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("result");
        using C = Column;
        // Title and URL only, so a blank title is made from the host.
        const QList<C> titleUrl{C::Title, C::Url};
        // Without a scheme, the host is read up to the first slash.
        QTest::newRow("host of an address without scheme")
            << titleUrl << QByteArray(",www.example.com/login?x=1")
            << QStringList{"added: www.example.com,,,www.example.com/login?x=1,,,2024/03/05,"};
        // A blank title counts as none. The host is lower-cased, and the user, password and port
        // are dropped.
        QTest::newRow("host without user and port")
            << titleUrl << QByteArray(" ,https://me:pw@Example.COM:8080/")
            << QStringList{"added: example.com,,,https://me:pw@Example.COM:8080/,,,2024/03/05,"};
        // The brackets around an IPv6 host are not part of the title.
        QTest::newRow("an IPv6 host and percent signs need the full parse")
            << titleUrl << QByteArray(",http://[::1]:8080/a%20b")
            << QStringList{"added: ::1,,,http://[::1]:8080/a%20b,,,2024/03/05,"};
        // The title " a b " keeps its blanks, while a title made only of blanks, as in the row
        // above, counts as none.
        QTest::newRow("a blank title is no title, a title's blanks are kept")
            << QList<C>{C::Title, C::Login} << QByteArray(" a b ,x")
            << QStringList{"added:  a b ,x,,,,,2024/03/05,"};
        // Addresses split at commas, with or without a following blank. The first address is
        // stored and gives the title; the others are reported with the row's line.
        QTest::newRow("several addresses: the first one, the title from it")
            << titleUrl << QByteArray(",\"https://a.example/, https://b.example/x,www.c.example\"")
            << QStringList{"added: a.example,,,https://a.example/,,,2024/03/05,",
                           "more URLs: line 2 \"a.example\" https://b.example/x www.c.example"};
        QTest::newRow("addresses on lines of their own")
            << titleUrl << QByteArray("t,\"https://a.example/\r\nhttps://b.example/\r\n\"")
            << QStringList{"added: t,,,https://a.example/,,,2024/03/05,",
                           "more URLs: line 2 \"t\" https://b.example/"};
        // The part after the comma is no address, so the value stays whole, and its comma refuses
        // the row in the URL field, 3.
        QTest::newRow("a comma inside one address is no second address")
            << titleUrl << QByteArray("t,\"https://a.example/?x=1,2\"")
            << QStringList{"refused: line 2 \"t\" comma or line break in field 3"};
        // A blank title with no host to take one from refuses the row in field 0.
        QTest::newRow("no title and no host")
            << titleUrl << QByteArray(",https:///nohost")
            << QStringList{"refused: line 2 \"\" no title in field 0"};
        // A row of blanks yields no fact at all, neither added nor refused.
        QTest::newRow("a row of blanks is passed over")
            << titleUrl << QByteArray(" , ") << QStringList{};
        QTest::newRow("missing values are empty")
            << QList<C>{C::Title, C::Login, C::Password} << QByteArray("t")
            << QStringList{"added: t,,,,,,2024/03/05,"};
        // The row's second and third values lie beyond the one-column header. Only the non-empty
        // one is counted, named by its 1-based position.
        QTest::newRow("values beyond the header are counted by position")
            << QList<C>{C::Title} << QByteArray("t,extra,")
            << QStringList{"added: t,,,,,,2024/03/05,", "unstored: 2列目 1"};
        // With a Mail column present, even an empty one, the login is not copied into Mail and
        // nothing is counted.
        QTest::newRow("a mail column wins over the login")
            << QList<C>{C::Title, C::Login, C::Mail} << QByteArray("t,a@b.example,")
            << QStringList{"added: t,a@b.example,,,,,2024/03/05,"};
        QTest::newRow("a login that is no mail address stays alone")
            << QList<C>{C::Title, C::Login} << QByteArray("t,a@b")
            << QStringList{"added: t,a@b,,,,,2024/03/05,"};
        // 1709676000 seconds is 2024-03-05 22:00 UTC, which is 07:00 on 2024-03-06 at nine hours
        // east. The same instant written in milliseconds gives the same date.
        QTest::newRow("created and modified: seconds and milliseconds since 1970")
            << QList<C>{C::Title, C::Created, C::Modified}
            << QByteArray("t,1709676000,1709676000000")
            << QStringList{"added: t,,,,,,2024/03/06,2024/03/06"};
        // 23:30 at +09:00 stays on 2024/03/05, while 15:30Z is 00:30 local time on the next day,
        // 2024/03/06.
        QTest::newRow("ISO times with and without offset, dates")
            << QList<C>{C::Title, C::Created, C::Modified}
            << QByteArray("t,2024-03-05T23:30:00+09:00,2024-03-05T15:30:00Z")
            << QStringList{"added: t,,,,,,2024/03/05,2024/03/06"};
        QTest::newRow("a date with slashes is taken")
            << QList<C>{C::Title, C::Created} << QByteArray("t,1999/12/31")
            << QStringList{"added: t,,,,,,1999/12/31,"};
        // Month 13 makes the modification time unreadable. The row is refused in field 7, the
        // RefDay that the time would fill.
        QTest::newRow("an unreadable modification time refuses the row")
            << QList<C>{C::Title, C::Created, C::Modified} << QByteArray("t,,2024/13/01")
            << QStringList{"refused: line 2 \"t\" bad time in field 7"};
        // An empty RegDay column stays empty instead of taking today's date, and RefDay keeps text
        // that is no date.
        QTest::newRow("RegDay and RefDay columns are taken as they stand")
            << QList<C>{C::Title, C::RegDay, C::RefDay} << QByteArray("t,,someday")
            << QStringList{"added: t,,,,,,,someday"};
        // A group path holding only the root gives an empty Genre.
        QTest::newRow("a group that is the root alone gives no genre")
            << QList<C>{C::Title, C::GroupPath} << QByteArray("t,Root")
            << QStringList{"added: t,,,,,,2024/03/05,"};
        // A non-login type only raises the counter; the row is neither added nor refused.
        QTest::newRow("item types other than login")
            << QList<C>{C::Title, C::ItemType} << QByteArray("t,Card")
            << QStringList{"not logins: 1"};
        QTest::newRow("an empty item type is a login")
            << QList<C>{C::Title, C::ItemType} << QByteArray("t,")
            << QStringList{"added: t,,,,,,2024/03/05,"};
        // The line break inside the quoted Genre value refuses the row in field 5.
        QTest::newRow("a line break in any field refuses the row")
            << QList<C>{C::Title, C::Genre} << QByteArray("t,\"a\nb\"")
            << QStringList{"refused: line 2 \"t\" comma or line break in field 5"};
        // The refusal names both the field and the character itself, as the expected text shows.
        QTest::newRow("characters Shift-JIS lacks: the field and the character named")
            << QList<C>{C::Title, C::Login, C::Password} << QByteArray("t,ok,ab\xE2\x82\xAC")
            << QStringList{"refused: line 2 \"t\" not in Shift-JIS in field 2 €"};
        // Only a mark at the start of the file is dropped. Inside a value it is a character
        // Shift-JIS lacks.
        QTest::newRow("a byte-order mark inside a value is a character of it")
            << QList<C>{C::Title, C::Login} << QByteArray("t,\xEF\xBB\xBFx")
            << QStringList{"refused: line 2 \"t\" not in Shift-JIS in field 1 \uFEFF"};
        // The title made from the host carries the character, so the row is refused in field 0.
        QTest::newRow("a host Shift-JIS cannot hold")
            << titleUrl << QStringLiteral(",https://𠮷野家.jp/").toUtf8()
            << QStringList{"refused: line 2 \"𠮷野家.jp\" not in Shift-JIS in field 0 𠮷"};
        // Bytes that are not valid Shift-JIS are refused without naming a character.
        QTest::newRow("broken Shift-JIS bytes")
            << QList<C>{C::Title, C::Login} << (sjis("表") + ",\x81\x20")
            << QStringList{"refused: line 2 \"表\" broken Shift-JIS in field 1"};
    }
    void rowRules()
    {
        QFETCH(QList<Column>, columns);
        QFETCH(QByteArray, row);
        QFETCH(QStringList, result);
        // Each row is imported alone behind a generated header; see importOne.
        QCOMPARE(importOne(columns, row), result);
    }

    // Both invalid bytes decode to replacement characters, which Shift-JIS lacks, so both rows are
    // refused. The last row is read even though the file ends without a line break.
    void brokenUtf8AtTheEndOfAValueIsRefused()
    {
        // The byte-order mark makes the file UTF-8 whatever follows.
        QCOMPARE(described(importBytes("\xEF\xBB\xBFname,url\r\nt\xE9,u\r\n\xE9",
                                       {Column::Title, Column::Url})),
                 (QStringList{"refused: line 2 \"t\uFFFD\" not in Shift-JIS in field 0 \uFFFD",
                              "refused: line 3 \"\uFFFD\" not in Shift-JIS in field 0 \uFFFD"}));
    }

    // As the rows define it: exactly one at sign with text before it, a domain holding a dot that
    // is neither right after the at sign nor at the end, and no blanks.
    void mailAddresses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("mail");
        QTest::newRow("plain") << QByteArray("taro@example.com") << true;
        QTest::newRow("sub-domain and plus") << QByteArray("a+b@mail.example.co.jp") << true;
        QTest::newRow("no at") << QByteArray("taro.example.com") << false;
        QTest::newRow("two ats") << QByteArray("a@b@example.com") << false;
        QTest::newRow("nothing before the at") << QByteArray("@example.com") << false;
        QTest::newRow("no dot in the domain") << QByteArray("a@localhost") << false;
        QTest::newRow("dot right after the at") << QByteArray("a@.example") << false;
        QTest::newRow("dot at the end") << QByteArray("a@example.com.") << false;
        QTest::newRow("blank inside") << QByteArray("a b@example.com") << false;
    }
    void mailAddresses()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, mail);
        QCOMPARE(exchange::looksLikeMailAddress(text), mail);
    }

    // The first row counts as data when one of its values is a web address or a mail address. A
    // web address has a scheme or starts with www in any letter case; a mail address still counts
    // with a leading blank inside quotes. An at sign without a domain does not count.
    void firstRowAsData_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("data");
        QTest::newRow("a header row")
            << QByteArray("name,url,mail\r\nx,https://x/,a@b.jp\r\n") << false;
        QTest::newRow("a web address") << QByteArray("Shop,https://shop.example/,pw\r\n") << true;
        QTest::newRow("an address without scheme")
            << QByteArray("Shop,WWW.shop.example,pw\r\n") << true;
        QTest::newRow("a mail address") << QByteArray("\"Mail\",\" taro@example.com\"\r\n") << true;
        QTest::newRow("an at that is no address") << QByteArray("name,@user\r\n") << false;
    }
    void firstRowAsData()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, data);
        QCOMPARE(exchange::firstRowLooksLikeData(exchange::readTable(file)), data);
    }

    void fileWithoutHeaderRowKeepsItsFirstRecord()
    {
        const exchange::Table table = exchange::withFirstRowAsData(
            exchange::readTable("Shop,https://shop.example/,pw-s3cret,memo\r\n"
                                "Bank,https://bank.example/,pw2,\r\n"));
        QCOMPARE(table.header, QStringList(4, QString()));
        QCOMPARE(table.rows.size(), size_t(2));
        QCOMPARE(table.rows.front().line, 1);
        // The unread column is named by its place, never by the value above it.
        QCOMPARE(described(exchange::importTable(
                     table, {Column::Title, Column::Url, Column::Password}, {}, today)),
                 (QStringList{"added: Shop,,pw-s3cret,https://shop.example/,,,2024/03/05,",
                              "added: Bank,,pw2,https://bank.example/,,,2024/03/05,",
                              "unstored: 4列目 1"}));
    }

    // These rows show how a title already taken is resolved. A different login is appended in
    // parentheses, and no login appends the first free number from 2. An account already listed or
    // imported, matching here in title, login and password, is a duplicate.
    void titlesTakenByOtherAccounts_data()
    {
        QTest::addColumn<QByteArrayList>("listed");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("the same site without names: the login tells them apart")
            << QByteArrayList{}
            << QByteArray(",https://example.com/,alice,p1\r\n"
                          ",https://example.com/,bob,p2\r\n"
                          ",https://example.com/,,p3\r\n")
            << QStringList{"added: example.com,alice,p1,https://example.com/,,,2024/03/05,",
                           "added: example.com (bob),bob,p2,https://example.com/,,,2024/03/05,",
                           "added: example.com (2),,p3,https://example.com/,,,2024/03/05,",
                           "renamed: line 3 \"example.com\" as \"example.com (bob)\"",
                           "renamed: line 4 \"example.com\" as \"example.com (2)\""};
        // Trace: p1 takes site. p2 with the same login makes site (bob). p3 finds site (bob) taken
        // and becomes site (bob) (2).
        QTest::newRow("the same login again with another password is numbered")
            << QByteArrayList{} << QByteArray("site,u,bob,p1\r\nsite,u,bob,p2\r\nsite,u,bob,p3\r\n")
            << QStringList{"added: site,bob,p1,u,,,2024/03/05,",
                           "added: site (bob),bob,p2,u,,,2024/03/05,",
                           "added: site (bob) (2),bob,p3,u,,,2024/03/05,",
                           "renamed: line 3 \"site\" as \"site (bob)\"",
                           "renamed: line 4 \"site\" as \"site (bob) (2)\""};
        // BANK matches the listed Bank once letter case is folded, and the lower-case shop matches
        // the Shop added two lines earlier.
        QTest::newRow("the same account as a listed entry or an earlier row is a duplicate")
            << QByteArrayList{"Bank,me,pw,https://bank.example/,,,2024/01/01,"}
            << QByteArray("BANK,https://bank.example/,me,pw\r\n"
                          "Shop,u,l,p\r\n"
                          "shop,u,l,p\r\n")
            << QStringList{"added: Shop,l,p,u,,,2024/03/05,", "duplicate: line 2 \"BANK\"",
                           "duplicate: line 4 \"shop\""};
        QTest::newRow("a made title that is taken by the same account is a duplicate")
            << QByteArrayList{"site,alice,p1,u,,,2024/01/01,", "site (bob),bob,p2,u,,,2024/01/01,"}
            << QByteArray("site,u,bob,p2\r\n") << QStringList{"duplicate: line 2 \"site\""};
        // SITE (BOB) belongs to login x, so bob's made title is taken by another account and is
        // numbered 2.
        QTest::newRow("a made title taken by another account is numbered")
            << QByteArrayList{"site,alice,p1,u,,,2024/01/01,", "SITE (BOB),x,y,z,,,2024/01/01,"}
            << QByteArray("site,u,bob,p2\r\n")
            << QStringList{"added: site (bob) (2),bob,p2,u,,,2024/03/05,",
                           "renamed: line 2 \"site\" as \"site (bob) (2)\""};
        // The rows for p3 and p4 match entries listed under site (3) and site (bob) (4). p5 takes
        // site (2), the first free number.
        QTest::newRow("an account listed under any of its made titles is a duplicate")
            << QByteArrayList{"site,,p1,u,,,2024/01/01,", "site (3),,p3,u,,,2024/01/01,",
                              "site (bob) (4),bob,p4,u,,,2024/01/01,"}
            << QByteArray("site,u,,p3\r\nsite,u,bob,p4\r\nsite,u,,p5\r\n")
            << QStringList{"added: site (2),,p5,u,,,2024/03/05,", "duplicate: line 2 \"site\"",
                           "duplicate: line 3 \"site\"",
                           "renamed: line 4 \"site\" as \"site (2)\""};
        // Letter case folds (also full-width), kana width does not.
        QTest::newRow("titles compared as the list compares them")
            << QByteArrayList{sjis("ＢＡＮＫ,l,p,u,,,2024/01/01,")}
            << sjis("ｂａｎｋ,u,l,p\r\nｼｮｯﾌﾟ,u,l,p\r\nショップ,u,l,p\r\n")
            << QStringList{"added: ｼｮｯﾌﾟ,l,p,u,,,2024/03/05,",
                           "added: ショップ,l,p,u,,,2024/03/05,", "duplicate: line 2 \"ｂａｎｋ\""};
    }
    void titlesTakenByOtherAccounts()
    {
        QFETCH(QByteArrayList, listed);
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, result);
        // These header names match no program, so the given column list decides the mapping.
        QCOMPARE(
            described(importBytes("name,url,username,password\r\n" + rows,
                                  {Column::Title, Column::Url, Column::Login, Column::Password},
                                  itemsOf(listed))),
            result);
    }

    // The Firefox fixture is imported a second time with the first result as the listed entries,
    // which turns every row into a duplicate.
    void importingAFileTwiceAddsNothing()
    {
        const exchange::Table table = exchange::readTable(fixture("firefox.csv"));
        const exchange::Layout layout = exchange::recognise(table.header);
        const exchange::ImportResult first =
            exchange::importTable(table, layout.columns, {}, today);
        QCOMPARE(first.added.size(), size_t(4));
        const exchange::ImportResult second =
            exchange::importTable(table, layout.columns, first.added, today);
        QVERIFY(second.added.empty());
        QCOMPARE(second.duplicates.size(), size_t(4));
        // The renamed alice2 entry is recognised under its made title, so nothing is renamed
        // again.
        QVERIFY(second.renamed.empty());
    }

    // The export writes a UTF-8 byte-order mark and a header of this program's eight names. Each
    // field is quoted with inner quotes doubled, lines end in CRLF, and Shift-JIS lines are
    // converted to UTF-8.
    void exportWritesEveryEntryQuotedInUtf8()
    {
        const std::vector<EntryStore::Item> items{
            {sjis("銀行"),
             sjis("銀行,id,p\"w,https://x.example/?a=1,m@x,金融,2024/01/02,2024/02/03")},
            {"new", "new,l,p,,,,2024/03/05,"},
            {"short", "short,only"}};
        const exchange::ExportResult result = exchange::exportEntries(items);
        QCOMPARE(result.written, 3);
        QVERIFY(result.broken.empty());
        const QByteArray expected =
            QByteArray("\xEF\xBB\xBF"
                       "\"Title\",\"Username\",\"Password\",\"URL\",\"Email\",\"Group\","
                       "\"Created\",\"Last Modified\"\r\n") +
            QStringLiteral("\"銀行\",\"id\",\"p\"\"w\",\"https://x.example/?a=1\",\"m@x\","
                           "\"金融\",\"2024/01/02\",\"2024/02/03\"\r\n")
                .toUtf8() +
            "\"new\",\"l\",\"p\",\"\",\"\",\"\",\"2024/03/05\",\"\"\r\n"
            // The entry-line rule: with no comma left, the rest is the RefDay.
            "\"short\",\"\",\"\",\"\",\"\",\"\",\"\",\"only\"\r\n";
        // Splitting both sides on line feeds makes a mismatch show the lines that differ.
        QCOMPARE(result.bytes.split('\n'), expected.split('\n'));
    }

    // Item b's line holds Shift-JIS bytes that do not decode. It is left out and its 0-based index
    // is reported in broken, while c is written in UTF-8.
    void exportLeavesOutWhatIsNoShiftJis()
    {
        const std::vector<EntryStore::Item> items{
            {"a", "a,l,p,,,,,"}, {"b", "b,l,p\x81\x20,,,,,"}, {"c", sjis("c,表,p,,,,,")}};
        const exchange::ExportResult result = exchange::exportEntries(items);
        QCOMPARE(result.written, 2);
        QCOMPARE(result.broken, std::vector<int>{1});
        QVERIFY(result.bytes.endsWith("\"a\",\"l\",\"p\",\"\",\"\",\"\",\"\",\"\"\r\n"
                                      "\"c\",\"\xE8\xA1\xA8\",\"p\",\"\",\"\",\"\",\"\","
                                      "\"\"\r\n"));
    }

    // Lines with a leading zero, a leading equals sign, blanks around a password, half-width kana,
    // text in RegDay, and symbols must all come back byte for byte through export and import.
    void exportImportsBackUnchanged()
    {
        const QList<QByteArray> lines{
            sjis("銀行,0123,p\"w,https://x.example/?a=1,m@x,金融,2024/01/02,2024/02/03"),
            "=1+1,l, pw ,,,,,", sjis("ｶﾀｶﾅ,u@example.com,p,,,ｼﾞｬﾝﾙ,date?,"),
            sjis("①②,\\~,p,,,,2024/03/05,")};
        std::vector<EntryStore::Item> items;
        for (const QByteArray& line : lines)
            items.push_back({titleOfEntryLine(line), line});
        const exchange::Table table = exchange::readTable(exchange::exportEntries(items).bytes);
        const exchange::Layout layout = exchange::recognise(table.header);
        QCOMPARE(layout.format, Format::Tovalune);
        // A different date for today shows that an empty RegDay is kept rather than filled in,
        // because the export's Created column maps to RegDay, which is taken as it stands.
        const exchange::ImportResult result =
            exchange::importTable(table, layout.columns, {}, "2000/01/01");
        QList<QByteArray> back;
        for (const EntryStore::Item& item : result.added)
            back.append(item.line);
        QCOMPARE(back, lines);
        // The Email column maps to Mail, so the mail-like login is not copied and nothing is
        // counted. Every column is mapped, so nothing is unstored.
        QCOMPARE(result.mailFromLogin, 0);
        QVERIFY(result.unstored.empty());
    }
};

QTEST_MAIN(TestExchange)
#include "test_exchange.moc"
