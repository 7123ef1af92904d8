// The password health report: weak, reused and old passwords, unknown dates,
// and entries listed for several reasons, over Shift-JIS entry lines.
#include "store/entries/entry.h"
#include "store/security/password_health.h"

#include <QStringList>
#include <QTest>

#include <vector>

namespace {

// today is fixed so every age in these tables is counted from one known day rather than the clock,
// and is passed to each buildHealthReport call.
const QDate today(2024, 4, 1);
// Strong and distinct, so that only the case under test lists an entry.
const QByteArray strong1 = "x7Kq9mZ2";
// Like strong1, it is expected to score 4 (checked for entry 3 in severalReasons), so it never
// makes an entry Weak.
const QByteArray strong2 = "Tovalune2024";
// 2024/03/20 is 12 days before today, inside both the default age and every maxAgeDays of 30 or
// more here, so entries left on this RegDay are not Old.
const QByteArray recent = "2024/03/20";
// パスワード and ぱすわーど in Shift-JIS.
const QByteArray katakanaPassword = "\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68";
// Other bytes for the same word, written in hiragana, so reuse_data can show that reuse compares
// bytes and not what a password reads as.
const QByteArray hiraganaPassword = "\x82\xcf\x82\xb7\x82\xed\x81\x5b\x82\xc7";

// Builds the Item from an Entry written with formatEntryLine, so the report reads the same line
// format as stored entries. The braced return fills the title, the line and the id in that order.
// The defaults, a recent RegDay and no RefDay, leave a new entry neither Old nor UnknownDate.
EntryStore::Item item(const QByteArray& title, const QByteArray& password,
                      const QByteArray& regDay = recent, const QByteArray& refDay = {},
                      quint64 id = 0)
{
    Entry entry;
    entry.title = title;
    // Login, url and genre are the same for all entries, so only title, password and dates tell
    // them apart; the genre puts double-byte text in the line beside the password.
    entry.login = "user";
    entry.password = password;
    entry.url = "https://example.jp/";
    entry.genre = "\x83\x57\x83\x83\x83\x93\x83\x8b"; // ジャンル
    entry.regDay = regDay;
    entry.refDay = refDay;
    return {title, formatEntryLine(entry), id};
}

// The names are joined in a fixed order, Weak, Reused, Old, UnknownDate, so an expectation such as
// "Weak+Reused+Old" does not depend on flag values; no flags give an empty string.
QString reasonsText(HealthReasons reasons)
{
    QStringList names;
    if (reasons.testFlag(HealthReason::Weak))
        names << "Weak";
    if (reasons.testFlag(HealthReason::Reused))
        names << "Reused";
    if (reasons.testFlag(HealthReason::Old))
        names << "Old";
    if (reasons.testFlag(HealthReason::UnknownDate))
        names << "UnknownDate";
    return names.join('+');
}

// One line per listed entry: "index reasons", with "group g of n" when reused.
QStringList describe(const HealthReport& report)
{
    QStringList lines;
    for (const HealthRow& row : report.rows) {
        // row.index is the entry's position in the input, not in rows: in severalReasons the rows
        // read 1, 2 and 3.
        QString line = QString::number(row.index) + ' ' + reasonsText(row.reasons);
        // A negative reuseGroup marks a row that is not reused, so no suffix is added; a reused
        // row reads like "3 Reused group 0 of 2".
        if (row.reuseGroup >= 0)
            line += QStringLiteral(" group %1 of %2").arg(row.reuseGroup).arg(row.reuseCount);
        lines << line;
    }
    return lines;
}

} // namespace

// Lets addColumn and QFETCH carry a whole entry list in reuse_data.
Q_DECLARE_METATYPE(std::vector<EntryStore::Item>)

class TestPasswordHealth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The later of RegDay and RefDay against today (2024/04/01); 2024 is a
    // leap year, so 2023/04/01 is 366 days back.
    void dates_data()
    {
        QTest::addColumn<QByteArray>("regDay");
        QTest::addColumn<QByteArray>("refDay");
        QTest::addColumn<int>("maxAgeDays");
        // reasons is the expected reasonsText for entry 0, empty when that entry must not be
        // listed at all.
        QTest::addColumn<QString>("reasons");
        // lastChanged is the date the row should report, an invalid QDate when no date can be
        // read.
        QTest::addColumn<QDate>("lastChanged");
        // 2023/04/02 to 2024/04/01 is 365 days, counting 2024/02/29. An age equal to maxAgeDays is
        // not Old; the next row, one day more, is.
        QTest::newRow("exactly 365 days")
            << QByteArray("2023/04/02") << QByteArray() << 365 << QString() << QDate(2023, 4, 2);
        QTest::newRow("366 days") << QByteArray("2023/04/01") << QByteArray() << 365
                                  << QString("Old") << QDate(2023, 4, 1);
        // RefDay is the later date here, so it alone decides age and lastChanged.
        QTest::newRow("RefDay exactly 365 days")
            << QByteArray("2020/01/01") << QByteArray("2023/04/02") << 365 << QString()
            << QDate(2023, 4, 2);
        QTest::newRow("RefDay 366 days") << QByteArray("2020/01/01") << QByteArray("2023/04/01")
                                         << 365 << QString("Old") << QDate(2023, 4, 1);
        // RegDay is later, so it is reported even though RefDay is old.
        QTest::newRow("RegDay later than RefDay")
            << QByteArray("2024/03/01") << QByteArray("2020/01/01") << 365 << QString()
            << QDate(2024, 3, 1);
        // 2024/03/02 to 2024/04/01 is 30 days because March has 31, so the limit is met, not
        // passed.
        QTest::newRow("exactly 30 of 30")
            << QByteArray("2024/03/02") << QByteArray() << 30 << QString() << QDate(2024, 3, 2);
        QTest::newRow("31 of 30") << QByteArray("2024/03/01") << QByteArray() << 30
                                  << QString("Old") << QDate(2024, 3, 1);
        // With maxAgeDays 0 only a change today is allowed: age 0 passes, age 1 is Old.
        QTest::newRow("today, none allowed")
            << QByteArray("2024/04/01") << QByteArray() << 0 << QString() << today;
        QTest::newRow("yesterday, none allowed") << QByteArray("2024/03/31") << QByteArray() << 0
                                                 << QString("Old") << QDate(2024, 3, 31);
        // A future date gives a negative age, which is never Old, and is still reported as
        // lastChanged.
        QTest::newRow("in the future")
            << QByteArray("2025/01/01") << QByteArray() << 365 << QString() << QDate(2025, 1, 1);
        // An empty RegDay is not UnknownDate when RefDay reads; 2022/12/31 is 457 days back, so
        // Old.
        QTest::newRow("RegDay empty, RefDay old") << QByteArray() << QByteArray("2022/12/31") << 365
                                                  << QString("Old") << QDate(2022, 12, 31);
        // With both dates empty, the entry is listed as UnknownDate only, never Old.
        QTest::newRow("both empty")
            << QByteArray() << QByteArray() << 365 << QString("UnknownDate") << QDate();
        // The rows down to full-width digits expect only a strict form to read: four-digit year,
        // two-digit month and day, slashes, nothing before or after, and a real calendar day.
        QTest::newRow("one-digit month")
            << QByteArray("2023/4/01") << QByteArray() << 365 << QString("UnknownDate") << QDate();
        QTest::newRow("dashes") << QByteArray("2020-01-01") << QByteArray() << 365
                                << QString("UnknownDate") << QDate();
        QTest::newRow("two-digit year")
            << QByteArray("20/01/01") << QByteArray() << 365 << QString("UnknownDate") << QDate();
        // 2023 is no leap year, so February has no 29th.
        QTest::newRow("no such day")
            << QByteArray("2023/02/29") << QByteArray() << 365 << QString("UnknownDate") << QDate();
        QTest::newRow("month 13") << QByteArray("2020/13/01") << QByteArray() << 365
                                  << QString("UnknownDate") << QDate();
        QTest::newRow("year 0") << QByteArray("0000/01/01") << QByteArray() << 365
                                << QString("UnknownDate") << QDate();
        QTest::newRow("leading blank") << QByteArray(" 2020/01/01") << QByteArray() << 365
                                       << QString("UnknownDate") << QDate();
        QTest::newRow("text after") << QByteArray("2020/01/01x") << QByteArray() << 365
                                    << QString("UnknownDate") << QDate();
        // ２０２０/01/01 with full-width digits.
        QTest::newRow("full-width digits")
            << QByteArray("\x82\x51\x82\x4f\x82\x51\x82\x4f/01/01") << QByteArray() << 365
            << QString("UnknownDate") << QDate();
        // One unreadable date that is not empty makes the whole entry UnknownDate with no
        // lastChanged, and hides Old even though RegDay alone is old; compare the empty RegDay
        // row.
        QTest::newRow("old RegDay, RefDay unreadable")
            << QByteArray("2020/01/01") << QByteArray("2024/3/1") << 365 << QString("UnknownDate")
            << QDate();
        QTest::newRow("old RegDay, RefDay no such day")
            << QByteArray("2020/01/01") << QByteArray("2023/02/30") << 365 << QString("UnknownDate")
            << QDate();
        // A recent RegDay does not hide an unreadable RefDay either.
        QTest::newRow("recent RegDay, RefDay unreadable")
            << QByteArray("2024/03/01") << QByteArray("?") << 365 << QString("UnknownDate")
            << QDate();
    }
    void dates()
    {
        QFETCH(QByteArray, regDay);
        QFETCH(QByteArray, refDay);
        QFETCH(int, maxAgeDays);
        QFETCH(QString, reasons);
        QFETCH(QDate, lastChanged);
        // One entry at index 0 with a strong password, so only its dates can list it.
        const std::vector<EntryStore::Item> entries = {item("a", strong1, regDay, refDay)};
        const HealthReport report = buildHealthReport(entries, today, maxAgeDays);
        // An empty reasons string expects no row at all rather than a row with no reasons.
        QCOMPARE(describe(report), reasons.isEmpty() ? QStringList() : QStringList("0 " + reasons));
        // lastChanged is only checked when the entry is listed, since there is no row otherwise.
        if (!report.rows.empty())
            QCOMPARE(report.rows[0].lastChanged, lastChanged);
    }

    // The age allowed when none is given.
    void defaultAge()
    {
        // a is 365 days back and b 366, so only b is listed: with no age given, 365 days pass and
        // 366 are Old.
        const std::vector<EntryStore::Item> entries = {item("a", strong1, "2023/04/02"),
                                                       item("b", strong2, "2023/04/01")};
        QCOMPARE(describe(buildHealthReport(entries, today)), QStringList("1 Old"));
    }

    void weak_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("weak");
        QTest::addColumn<int>("score");
        // The score column is only checked for weak rows; the expectations put the line between
        // score 1, weak, and score 2, not weak.
        QTest::newRow("empty") << QByteArray() << true << 0;
        QTest::newRow("dictionary word") << QByteArray("password") << true << 0;
        QTest::newRow("score 1") << QByteArray("letmein12") << true << 1;
        QTest::newRow("score 2") << QByteArray("horsebattery") << false << 2;
        QTest::newRow("score 4") << strong1 << false << 4;
        // あ alone is 10^6 guesses, score 1; あa is score 2.
        QTest::newRow("one hiragana") << QByteArray("\x82\xa0") << true << 1;
        QTest::newRow("hiragana and latin") << QByteArray("\x82\xa0"
                                                          "a")
                                            << false << 2;
        QTest::newRow("katakana word") << katakanaPassword << false << 4;
    }
    void weak()
    {
        QFETCH(QByteArray, password);
        QFETCH(bool, weak);
        QFETCH(int, score);
        // A listed neighbour with a weak password shows that rows keep their own score.
        const std::vector<EntryStore::Item> entries = {item("a", password),
                                                       item("b", "123456", "2020/01/01")};
        const HealthReport report = buildHealthReport(entries, today);
        QStringList expected;
        if (weak)
            expected << "0 Weak";
        expected << "1 Weak+Old";
        QCOMPARE(describe(report), expected);
        // rows[0] belongs to a only when a is listed; otherwise it would be b's row.
        if (weak)
            QCOMPARE(report.rows[0].score, score);
    }

    // Reuse is the same password bytes, Japanese or not; groups are numbered
    // in the order of their first entries and name how many entries share.
    void reuse_data()
    {
        QTest::addColumn<std::vector<EntryStore::Item>>("entries");
        QTest::addColumn<QStringList>("listed");
        // The katakana password at 0 and 3 forms group 0 of 2, strong1 at 1, 4 and 5 group 1 of 3;
        // strong2 at 2 occurs once and is not listed.
        QTest::newRow("Japanese and ASCII groups")
            << std::vector<EntryStore::Item>{item("\x83\x81\x81\x5b\x83\x8b", katakanaPassword),
                                             item("bank", strong1),
                                             item("shop", strong2),
                                             item("\x8b\xe2\x8d\x73", katakanaPassword),
                                             item("mail", strong1),
                                             item("news", strong1)}
            << QStringList{"0 Reused group 0 of 2", "1 Reused group 1 of 3",
                           "3 Reused group 0 of 2", "4 Reused group 1 of 3",
                           "5 Reused group 1 of 3"};
        // strong2 is group 0 because its first entry is at 0, although the katakana pair at 1 and
        // 2 is complete before strong2 is seen again at 3.
        QTest::newRow("the group that starts first comes first")
            << std::vector<EntryStore::Item>{item("a", strong2), item("b", katakanaPassword),
                                             item("c", katakanaPassword), item("d", strong2)}
            << QStringList{"0 Reused group 0 of 2", "1 Reused group 1 of 2",
                           "2 Reused group 1 of 2", "3 Reused group 0 of 2"};
        // Case, a trailing blank and kana script each make the bytes differ, so nothing is reused
        // and nothing is listed.
        QTest::newRow("bytes differ")
            << std::vector<EntryStore::Item>{item("a", katakanaPassword),
                                             item("b", hiraganaPassword), item("c", "X7Kq9mZ2"),
                                             item("d", strong1), item("e", strong1 + ' ')}
            << QStringList();
        // Ｘ7Kq9mZ2 with a full-width X (82 77).
        QTest::newRow("full-width letter") << std::vector<EntryStore::Item>{item("a", "\x82\x77"
                                                                                      "7Kq9mZ2"),
                                                                            item("b", strong1)}
                                           << QStringList();
        // Identical titles and dates do not count; only the password bytes make a group.
        QTest::newRow("same title and dates, other passwords")
            << std::vector<EntryStore::Item>{item("a", strong1), item("a", strong2)}
            << QStringList();
        // Two empty passwords are not grouped; each row is Weak only and has no group suffix.
        QTest::newRow("empty passwords are weak, not reused")
            << std::vector<EntryStore::Item>{item("a", {}), item("b", {}), item("c", strong1)}
            << QStringList{"0 Weak", "1 Weak"};
        // A reused weak password carries both reasons in one row, and the strong entry between
        // them is skipped.
        QTest::newRow("reused weak password")
            << std::vector<EntryStore::Item>{item("a", "password"), item("b", strong1),
                                             item("c", "password")}
            << QStringList{"0 Weak+Reused group 0 of 2", "2 Weak+Reused group 0 of 2"};
    }
    void reuse()
    {
        QFETCH(std::vector<EntryStore::Item>, entries);
        QFETCH(QStringList, listed);
        const HealthReport report = buildHealthReport(entries, today);
        QCOMPARE(describe(report), listed);
        int groups = 0;
        for (const HealthRow& row : report.rows)
            groups = std::max(groups, row.reuseGroup + 1);
        // reuseGroupCount must equal the highest group plus one, so group numbers have no gaps,
        // and it is 0 when no row is reused.
        QCOMPARE(report.reuseGroupCount, groups);
    }

    // The password is the third field by the reading rule, also in lines
    // that are short or have too many commas.
    void passwordByReadingRule()
    {
        // Hand-made lines: a has eight fields, b adds a RefDay and an extra field, c stops after
        // the login, d is complete.
        const std::vector<EntryStore::Item> entries = {
            {"a", "a,user," + strong1 + ",u,m,g," + recent + ",", 0},
            {"b", "b,user," + strong1 + ",u,m,g," + recent + ",2024/03/21,extra", 0},
            {"c", "c,user", 0},
            {"d", "d,user," + strong2 + ",u,m,g," + recent + ",", 0},
        };
        // b still yields strong1 and joins a's group, though its dates are unknown; c has no
        // password and no dates, so it is Weak and UnknownDate.
        QCOMPARE(describe(buildHealthReport(entries, today)),
                 (QStringList{"0 Reused group 0 of 2", "1 Reused+UnknownDate group 0 of 2",
                              "2 Weak+UnknownDate"}));
    }

    // An entry listed for every reason that can meet, and the rows carrying
    // the entries' positions and ids.
    void severalReasons()
    {
        // Entry 1: RefDay 2023/01/01 is later and 456 days back, so Old. Entry 2: "2022/1/1" is
        // unreadable, so UnknownDate instead of Old. Entry 3: 2023/03/31 is 367 days back.
        const std::vector<EntryStore::Item> entries = {
            item("fine", strong1, recent, {}, 40),
            item("old weak reused", "password", "2022/01/01", "2023/01/01", 17),
            item("unknown weak reused", "password", "2022/1/1", {}, 99),
            item("old", strong2, "2023/03/31", {}, 5),
        };
        const HealthReport report = buildHealthReport(entries, today);
        QCOMPARE(describe(report),
                 (QStringList{"1 Weak+Reused+Old group 0 of 2",
                              "2 Weak+Reused+UnknownDate group 0 of 2", "3 Old"}));
        // Entry 0 is not listed, so rows[0] is entry 1 and carries the id given to item, 17, not
        // its position.
        QCOMPARE(report.rows[0].id, quint64(17));
        QCOMPARE(report.rows[1].id, quint64(99));
        QCOMPARE(report.rows[2].id, quint64(5));
        QCOMPARE(report.rows[0].lastChanged, QDate(2023, 1, 1));
        // A row listed only as Old still carries the password's strength score.
        QCOMPARE(report.rows[2].score, 4);
    }

    void noEntries()
    {
        // No entries give no rows and no groups.
        const HealthReport report = buildHealthReport({}, today);
        QVERIFY(report.rows.empty());
        QCOMPARE(report.reuseGroupCount, 0);
    }
};

QTEST_GUILESS_MAIN(TestPasswordHealth)
#include "test_password_health.moc"
