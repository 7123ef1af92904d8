// Merging two data texts that grew apart from a common one: each rule for
// entries on both sides, titles matched as the import matches them, the
// defaults line and the start-up password, and where theirs' additions go.
#include "store/entries/entry.h"
#include "store/text/cp932.h"
#include "store/vault/data_merge.h"

#include <QTest>

namespace {

// Conflict copies get " (競合 2026/12/15)" added to their title, so every expected merge below is
// pinned to this day.
const QDate day(2026, 12, 15);

QByteArray sjis(const QString& text)
{
    // Every test string can be encoded in CP932, so the result is taken without a check.
    return *cp932::encode(text);
}

// A side written "defaults|password|entry line|entry line...".
DataSide side(const QString& text)
{
    // value() gives an empty string for a missing part, so "l,p,m,g|pw" has no entries. A trailing
    // bar, as in d + "", gives one empty entry line.
    const QStringList parts = text.split(QLatin1Char('|'));
    DataSide result;
    result.defaultsLine = sjis(parts.value(0));
    result.startupPassword = sjis(parts.value(1));
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QByteArray line = sjis(parts[i]);
        // Each entry's title is taken from its line, and its id is left at the default.
        result.entries.push_back({titleOfEntryLine(line), line});
    }
    return result;
}

// The inverse of side(). A result with no entries is written as just "defaults|password", with no
// trailing bar.
QString written(const DataSide& merged)
{
    QStringList parts{cp932::decode(merged.defaultsLine), cp932::decode(merged.startupPassword)};
    for (const auto& entry : merged.entries)
        parts.append(cp932::decode(entry.line));
    return parts.join(QLatin1Char('|'));
}

QString titles(const char* label, const std::vector<QByteArray>& list)
{
    QStringList all;
    for (const auto& title : list)
        all.append(cp932::decode(title));
    // An empty list gives an empty string, which described() then drops.
    return all.isEmpty() ? QString() : QString::fromLatin1(label) + all.join(QLatin1Char(','));
}

// Same gives an empty string, so an unchanged defaults line or password adds nothing to the report
// text.
QString decision(const char* label, DataMergeReport::Decision value)
{
    switch (value) {
    case DataMergeReport::Decision::Same:
        return {};
    case DataMergeReport::Decision::Mine:
        return QString::fromLatin1(label) + QStringLiteral("mine");
    case DataMergeReport::Decision::Theirs:
        return QString::fromLatin1(label) + QStringLiteral("theirs");
    case DataMergeReport::Decision::BothMineKept:
        return QString::fromLatin1(label) + QStringLiteral("both");
    }
    return {};
}

// "added:A changed:B deleted:C conflicts:D>D (競合 …) defaults:theirs password:both",
// only the parts that are not empty.
QString described(const DataMergeReport& report)
{
    QStringList conflicts;
    for (const auto& conflict : report.conflicts)
        conflicts.append(cp932::decode(conflict.title) + QLatin1Char('>') +
                         cp932::decode(conflict.conflictTitle));
    QStringList parts{titles("added:", report.addedFromTheirs),
                      titles("changed:", report.changedFromTheirs),
                      titles("deleted:", report.deletedByTheirs),
                      conflicts.isEmpty()
                          ? QString()
                          : QStringLiteral("conflicts:") + conflicts.join(QLatin1Char(',')),
                      decision("defaults:", report.defaultsLine),
                      decision("password:", report.startupPassword)};
    // Dropping the empty parts keeps the single spaces between the parts that remain.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestDataMerge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void merge_data();
    void merge();
    void mineKeepsItsIds();
    void newsOnlyWhenSomethingHappened();
};

// Each row merges mine and theirs against base and gives the expected merged side and report,
// written in the side() format.
void TestDataMerge::merge_data()
{
    QTest::addColumn<QString>("base"); // empty: no base
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QString>("report");

    // d holds the defaults line "l,p,m,g" and password "pw", ending in the bar before the entry
    // lines.
    const QString d = QStringLiteral("l,p,m,g|pw|");
    QTest::newRow("nothing changed")
        << d + "A,1|B,1" << d + "A,1|B,1" << d + "A,1|B,1" << d + "A,1|B,1"
        << "";
    QTest::newRow("added by me") << d + "A,1" << d + "A,1|N,1" << d + "A,1" << d + "A,1|N,1"
                                 << "";
    QTest::newRow("added by them") << d + "A,1" << d + "A,1" << d + "A,1|N,1" << d + "A,1|N,1"
                                   << "added:N";
    QTest::newRow("added on both alike")
        << d + "A,1" << d + "A,1|N,1" << d + "A,1|N,1" << d + "A,1|N,1"
        << "";
    // Both sides added N differently. Mine stays, and theirs is appended under the conflict title.
    QTest::newRow("added on both differently")
        << d + "A,1" << d + "A,1|N,mine" << d + "A,1|N,theirs"
        << d + "A,1|N,mine|N (競合 2026/12/15),theirs"
        << "conflicts:N>N (競合 2026/12/15)";
    QTest::newRow("deleted by me") << d + "A,1|B,1" << d + "B,1" << d + "A,1|B,1" << d + "B,1"
                                   << "";
    QTest::newRow("deleted by them") << d + "A,1|B,1" << d + "A,1|B,1" << d + "B,1" << d + "B,1"
                                     << "deleted:A";
    QTest::newRow("deleted on both") << d + "A,1|B,1" << d + "B,1" << d + "B,1" << d + "B,1"
                                     << "";
    QTest::newRow("changed by me")
        << d + "A,1|B,1" << d + "A,2|B,1" << d + "A,1|B,1" << d + "A,2|B,1"
        << "";
    QTest::newRow("changed by them")
        << d + "A,1|B,1" << d + "A,1|B,1" << d + "A,1|B,2" << d + "A,1|B,2"
        << "changed:B";
    QTest::newRow("changed on both alike") << d + "A,1" << d + "A,2" << d + "A,2" << d + "A,2"
                                           << "";
    QTest::newRow("changed on both differently")
        << d + "A,1|B,1" << d + "A,2|B,1" << d + "A,3|B,1" << d + "A,2|A (競合 2026/12/15),3|B,1"
        << "conflicts:A>A (競合 2026/12/15)";
    // My deletion loses to their change, which comes back under the conflict title at the end,
    // after B.
    QTest::newRow("deleted by me, changed by them")
        << d + "A,1|B,1" << d + "B,1" << d + "A,3|B,1" << d + "B,1|A (競合 2026/12/15),3"
        << "conflicts:A>A (競合 2026/12/15)";
    // My change wins over their deletion. The conflict is reported with an empty conflict title
    // and nothing is added.
    QTest::newRow("changed by me, deleted by them")
        << d + "A,1|B,1" << d + "A,2|B,1" << d + "B,1" << d + "A,2|B,1"
        << "conflicts:A>";
    QTest::newRow("japanese titles")
        << d + "銀行,ｱ|通販,1" << d + "銀行,ｲ|通販,1" << d + "銀行,ｳ|通販,1|図書館,1"
        << d + "銀行,ｲ|銀行 (競合 2026/12/15),ｳ|通販,1|図書館,1"
        << "added:図書館 conflicts:銀行>銀行 (競合 2026/12/15)";
    // Titles match case folded, so MAIL is theirs' change to "mail", not a new entry.
    QTest::newRow("title case changed by them")
        << d + "mail,1" << d + "mail,1" << d + "MAIL,1" << d + "MAIL,1"
        << "changed:MAIL";
    QTest::newRow("titles differing in case clash")
        << d + "Bank,1" << d + "bank,2" << d + "BANK,3" << d + "bank,2|BANK (競合 2026/12/15),3"
        << "conflicts:bank>BANK (競合 2026/12/15)";
    QTest::newRow("full-width letters fold their case")
        << d + "ＡＢ,1" << d + "ＡＢ,1" << d + "ａｂ,2" << d + "ａｂ,2"
        << "changed:ａｂ";
    // The import does not fold width: "AB" and "ＡＢ" are two entries.
    QTest::newRow("titles differing in width are two entries")
        << d + "AB,1" << d + "AB,1" << d + "AB,1|ＡＢ,2" << d + "AB,1|ＡＢ,2"
        << "added:ＡＢ";
    QTest::newRow("half-width kana and full-width kana are two entries")
        << d + "ｶﾅ,1" << d + "ｶﾅ,2" << d + "ｶﾅ,1|カナ,3" << d + "ｶﾅ,2|カナ,3"
        << "added:カナ";
    // Blanks around a title are trimmed for matching but kept in the merged line.
    QTest::newRow("blanks around a title do not part it")
        << d + "A,1" << d + "A,1" << d + " A ,2" << d + " A ,2"
        << "changed: A ";
    // Same titles pair up in order: base's second A with each side's second A. Theirs' third A is
    // an addition.
    QTest::newRow("same title twice on a side is matched in turn")
        << d + "A,1|A,2" << d + "A,1|A,9" << d + "A,1|A,2|A,3" << d + "A,1|A,9|A,3"
        << "added:A";
    // When the conflict title is already taken, " 2" is added to it.
    QTest::newRow("conflict title already taken")
        << d + "A,1" << d + "A,2|A (競合 2026/12/15),x" << d + "A,3"
        << d + "A,2|A (競合 2026/12/15) 2,3|A (競合 2026/12/15),x"
        << "conflicts:A>A (競合 2026/12/15) 2";
    // d + "" gives an empty entry line with an empty title. The conflict copy's line puts the
    // conflict title in its own field, with theirs' text after seven commas.
    QTest::newRow("conflict of a line without a comma")
        << d + "" << d + "zz" << d + "yy" << d + "zz| (競合 2026/12/15),,,,,,,yy"
        << "conflicts:> (競合 2026/12/15)";

    // Repeated titles: a line left alone is the same entry wherever it is.
    QTest::newRow("each side deletes another of two of a title")
        << d + "Google,a|Google,b" << d + "Google,b" << d + "Google,a"
        << QStringLiteral("l,p,m,g|pw") << "deleted:Google";
    // Mine's change to bob and theirs' deletion of alice both apply, and only the deletion is
    // reported.
    QTest::newRow("changed by me while they deleted another of its title")
        << d + "X,alice,1|X,bob,1" << d + "X,alice,1|X,bob,2" << d + "X,bob,1" << d + "X,bob,2"
        << "deleted:X";
    QTest::newRow("changed by them while I deleted another of its title")
        << d + "X,alice,1|X,bob,1" << d + "X,bob,1" << d + "X,alice,1|X,bob,2" << d + "X,bob,2"
        << "changed:X";
    QTest::newRow("one of three of a title deleted by them after a move by me")
        << d + "G,a|G,b|G,c" << d + "G,c|G,b|G,a" << d + "G,a|G,c" << d + "G,c|G,a"
        << "deleted:G";
    // G,b2 pairs with base's G,b by title, so the change is mine alone and nothing is reported.
    QTest::newRow("the changed one of two of a title is matched by title")
        << d + "G,a|G,b" << d + "G,a|G,b2" << d + "G,a|G,b" << d + "G,a|G,b2"
        << "";

    // Renames: a deletion and an addition on the side that renamed.
    QTest::newRow("renamed by them")
        << d + "A,1|Old,1" << d + "A,1|Old,1" << d + "A,1|New,1" << d + "A,1|New,1"
        << "added:New deleted:Old";
    QTest::newRow("renamed by me") << d + "Old,1" << d + "New,1" << d + "Old,1" << d + "New,1"
                                   << "";
    QTest::newRow("renamed alike on both sides")
        << d + "A,1|Old,1" << d + "A,1|New,1" << d + "A,1|New,1" << d + "A,1|New,1"
        << "";
    // Theirs' New goes right after its predecessor A, which puts it before mine's renamed entry.
    QTest::newRow("renamed differently on both sides")
        << d + "A,1|Old,1" << d + "A,1|Mine,1" << d + "A,1|Theirs,1" << d + "A,1|Theirs,1|Mine,1"
        << "added:Theirs";
    QTest::newRow("deleted by me, renamed by them")
        << d + "A,1|Old,1" << d + "A,1" << d + "A,1|New,1" << d + "A,1|New,1"
        << "added:New";
    QTest::newRow("renamed by me, deleted by them")
        << d + "A,1|Old,1" << d + "A,1|New,1" << d + "A,1" << d + "A,1|New,1"
        << "";
    QTest::newRow("one of two of a title renamed by them")
        << d + "G,a|G,b" << d + "G,a|G,b" << d + "G,a|Gmail,b" << d + "G,a|Gmail,b"
        << "added:Gmail deleted:G";

    // Where theirs' additions go.
    QTest::newRow("addition after its predecessor")
        << d + "A,1|B,1|C,1" << d + "C,1|B,1|A,1" << d + "A,1|N,1|B,1|C,1" << d + "C,1|B,1|A,1|N,1"
        << "added:N";
    QTest::newRow("additions in a row keep their order")
        << d + "A,1|B,1" << d + "A,1|B,1" << d + "A,1|N,1|M,1|B,1" << d + "A,1|N,1|M,1|B,1"
        << "added:N,M";
    // N has no predecessor that is kept, so it goes to the end.
    QTest::newRow("addition before every kept entry goes to the end")
        << d + "A,1|B,1" << d + "A,1|B,1" << d + "N,1|A,1|B,1" << d + "A,1|B,1|N,1"
        << "added:N";
    // B, the predecessor of N, was deleted by mine, so N goes after A, the entry before B in
    // theirs.
    QTest::newRow("predecessor deleted by me: the one before it")
        << d + "A,1|B,1|C,1" << d + "A,1|C,1" << d + "A,1|B,1|N,1|C,1" << d + "A,1|N,1|C,1"
        << "added:N";
    QTest::newRow("predecessor added by them too")
        << d + "A,1" << d + "A,1" << d + "A,1|N,1|M,1" << d + "A,1|N,1|M,1"
        << "added:N,M";
    QTest::newRow("my additions stay where I put them")
        << d + "A,1|B,1" << d + "X,1|A,1|B,1|Y,1" << d + "A,1|N,1|B,1" << d + "X,1|A,1|N,1|B,1|Y,1"
        << "added:N";

    // The defaults line and the start-up password.
    const QString e = QStringLiteral("|A,1");
    // The defaults line and password are each merged on their own. A change on one side wins, and
    // when both sides changed, mine is kept and reported as "both".
    QTest::newRow("defaults changed by me")
        << "d0|p" + e << "d1|p" + e << "d0|p" + e << "d1|p" + e << "defaults:mine";
    QTest::newRow("defaults changed by them")
        << "d0|p" + e << "d0|p" + e << "d2|p" + e << "d2|p" + e << "defaults:theirs";
    QTest::newRow("defaults changed on both")
        << "d0|p" + e << "d1|p" + e << "d2|p" + e << "d1|p" + e << "defaults:both";
    QTest::newRow("password changed by me")
        << "d|p0" + e << "d|p1" + e << "d|p0" + e << "d|p1" + e << "password:mine";
    QTest::newRow("password set by them")
        << "d|" + e << "d|" + e << "d|合言葉" + e << "d|合言葉" + e << "password:theirs";
    QTest::newRow("password removed by them")
        << "d|p0" + e << "d|p0" + e << "d|" + e << "d|" + e << "password:theirs";
    QTest::newRow("password changed on both")
        << "d|p0" + e << "d|p1" + e << "d|p2" + e << "d|p1" + e << "password:both";
    QTest::newRow("defaults by them, password by me")
        << "d0|p0" + e << "d0|p1" + e << "d2|p0" + e << "d2|p1" + e
        << "defaults:theirs password:mine";

    // Two copies of unknown history: nothing is deleted.
    QTest::newRow("no base: union") << "" << d + "A,1|B,1" << d + "B,1|C,1" << d + "A,1|B,1|C,1"
                                    << "added:C";
    QTest::newRow("no base: differing entry is a conflict")
        << "" << d + "A,1" << d + "A,2" << d + "A,1|A (競合 2026/12/15),2"
        << "conflicts:A>A (競合 2026/12/15)";
    QTest::newRow("no base: mine kept for defaults and password")
        << ""
        << "d1|p1" + e << "d2|p2" + e << "d1|p1" + e << "defaults:both password:both";
    // Theirs has no entries at all, and still none of mine's entries is deleted.
    QTest::newRow("no base: an empty side of theirs deletes nothing")
        << "" << d + "A,1|B,1"
        << "l,p,m,g|pw" << d + "A,1|B,1"
        << "";
}

void TestDataMerge::merge()
{
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QFETCH(QString, report);
    // An empty base string stands for no common base at all.
    const std::optional<DataSide> baseSide =
        base.isEmpty() ? std::nullopt : std::optional<DataSide>(side(base));
    const DataMergeResult result = mergeData(baseSide, side(mine), side(theirs), day);
    QCOMPARE(written(result.merged), merged);
    QCOMPARE(described(result.report), report);
    // Every merged entry's stored title must match the title in its line, so a conflict copy's new
    // title must be in both.
    for (const auto& entry : result.merged.entries)
        QCOMPARE(entry.title().toByteArray(), titleOfEntryLine(entry.line));
}

// Mine's entries get ids 10, 11 and 12. After the merge, A, B and C keep them, B even though
// theirs changed its line, while theirs' added N has id 0.
void TestDataMerge::mineKeepsItsIds()
{
    DataSide mine = side(QStringLiteral("d|p|A,1|B,1|C,1"));
    for (size_t i = 0; i < mine.entries.size(); ++i)
        mine.entries[i].id = 10 + i;
    const DataMergeResult result = mergeData(side(QStringLiteral("d|p|A,1|B,1|C,1")), mine,
                                             side(QStringLiteral("d|p|A,1|N,1|B,2|C,1")), day);
    QCOMPARE(written(result.merged), QStringLiteral("d|p|A,1|N,1|B,2|C,1"));
    const std::vector<quint64> ids{10, 0, 11, 12};
    QCOMPARE(result.merged.entries.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        QCOMPARE(result.merged.entries[i].id, ids[i]);
}

// hasNews is false when nothing changed or only mine changed. It is true when theirs deleted A,
// and when both sides changed the password.
void TestDataMerge::newsOnlyWhenSomethingHappened()
{
    const DataSide same = side(QStringLiteral("d|p|A,1"));
    QVERIFY(!mergeData(same, same, same, day).report.hasNews());
    QVERIFY(!mergeData(same, side(QStringLiteral("d|p|A,2")), same, day).report.hasNews());
    QVERIFY(mergeData(same, same, side(QStringLiteral("d|p")), day).report.hasNews());
    QVERIFY(mergeData(same, side(QStringLiteral("d|q|A,1")), side(QStringLiteral("d|r|A,1")), day)
                .report.hasNews());
}

QTEST_GUILESS_MAIN(TestDataMerge)
#include "test_data_merge.moc"
