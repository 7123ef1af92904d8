// The set of titles under either rule by which titles count as the same: the
// trimmed rule must agree with csv::titleKey, the other with plain case
// folding, and the set must find every title again however many it holds.

#include "store/entries/title_set.h"
#include "store/exchange/csv.h"
#include "store/text/cp932.h"

#include <QTest>

Q_DECLARE_METATYPE(TitleSet::Rule)

namespace {

constexpr auto caseFolded = TitleSet::Rule::CaseFolded;
constexpr auto trimmedCaseFolded = TitleSet::Rule::TrimmedCaseFolded;

} // namespace

class TestTitleSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each pair of titles under both rules: taken or not.
    void sameTitlesUnderEitherRule_data()
    {
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<bool>("sameCaseFolded");
        QTest::addColumn<bool>("sameTrimmed");
        QTest::newRow("the same bytes") << QByteArray("Bank") << QByteArray("Bank") << true << true;
        QTest::newRow("ASCII case") << QByteArray("Bank") << QByteArray("bANK") << true << true;
        QTest::newRow("blank at the start")
            << QByteArray(" Bank") << QByteArray("bank") << false << true;
        QTest::newRow("blanks and control bytes at the ends") << QByteArray(" bank\t")
                                                              << QByteArray("\x01"
                                                                            "BANK  ")
                                                              << false << true;
        QTest::newRow("blank inside counts")
            << QByteArray("ba nk") << QByteArray("bank") << false << false;
        // 8140 is a full-width blank: a character, not a byte to trim.
        QTest::newRow("full-width blank is kept") << QByteArray("\x81\x40"
                                                                "bank")
                                                  << QByteArray("bank") << false << false;
        QTest::newRow("full-width Latin case")
            << QByteArray("\x82\x60\x82\x61") << QByteArray("\x82\x81\x82\x82") << true << true;
        QTest::newRow("full-width Latin is not ASCII")
            << QByteArray("\x82\x60") << QByteArray("a") << false << false;
        QTest::newRow("Greek case, first and last capital")
            << QByteArray("\x83\x9f\x83\xb6") << QByteArray("\x83\xbf\x83\xd6") << true << true;
        // The small letters skip 847F, which is no letter: 844F goes to 8480.
        QTest::newRow("Cyrillic case, across the gap")
            << QByteArray("\x84\x40\x84\x4f\x84\x60") << QByteArray("\x84\x70\x84\x80\x84\x91")
            << true << true;
        QTest::newRow("Cyrillic gap is not a letter")
            << QByteArray("\x84\x4f") << QByteArray("\x84\x7f") << false << false;
        // ア (8341) and ｱ (B1) stay apart: width and kana are never folded.
        QTest::newRow("kana width not folded")
            << QByteArray("\x83\x41") << QByteArray("\xb1") << false << false;
        QTest::newRow("hiragana is not katakana")
            << QByteArray("\x82\xa0") << QByteArray("\x83\x41") << false << false;
        // ア (8341) has an "A" for its trail byte, which is no letter there.
        QTest::newRow("trail byte is not a letter")
            << QByteArray("\x83\x41") << QByteArray("\x83\x61") << false << false;
        QTest::newRow("empty title") << QByteArray("") << QByteArray("") << true << true;
        QTest::newRow("empty and blank title")
            << QByteArray("") << QByteArray("  ") << false << true;
    }
    void sameTitlesUnderEitherRule()
    {
        QFETCH(QByteArray, held);
        QFETCH(QByteArray, asked);
        QFETCH(bool, sameCaseFolded);
        QFETCH(bool, sameTrimmed);
        QCOMPARE(cp932::toLower(held) == cp932::toLower(asked), sameCaseFolded);
        QCOMPARE(csv::titleKey(held) == csv::titleKey(asked), sameTrimmed);
        for (const auto& [rule, same] :
             {std::pair{caseFolded, sameCaseFolded}, std::pair{trimmedCaseFolded, sameTrimmed}}) {
            TitleSet titles(rule);
            QCOMPARE(titles.rule(), rule);
            QCOMPARE(titles.insert(held, 7), -1);
            QCOMPARE(titles.rowOf(asked), same ? 7 : -1);
            QCOMPARE(titles.contains(asked), same);
            QCOMPARE(titles.insert(asked, 8), same ? 7 : -1);
            QCOMPARE(titles.rowOf(held), 7);
        }
    }

    // Sized for a few and given many, the table grows on the way.
    void findsEveryTitleItHolds_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inBulk");
        QTest::newRow("sized for them") << 5000 << 5000 << false;
        QTest::newRow("grown from nothing") << 0 << 5000 << false;
        QTest::newRow("grown from nothing, in bulk") << 0 << 5000 << true;
    }
    void findsEveryTitleItHolds()
    {
        QFETCH(int, expected);
        QFETCH(int, count);
        QFETCH(bool, inBulk);
        TitleSet taken(trimmedCaseFolded, expected);
        QByteArrayList titles;
        for (int row = 0; row < count; ++row)
            titles.append("Site-" + QByteArray::number(row));
        if (inBulk) {
            const std::vector<QByteArrayView> views(titles.cbegin(), titles.cend());
            QCOMPARE(taken.insertAll(views), -1);
        } else {
            for (int row = 0; row < count; ++row)
                QCOMPARE(taken.insert(titles[row], row), -1);
        }
        for (int row = 0; row < count; ++row) {
            QCOMPARE(taken.rowOf(" site-" + QByteArray::number(row)), row);
            QCOMPARE(taken.insert("SITE-" + QByteArray::number(row), count + row), row);
        }
        QCOMPARE(taken.rowOf("site-" + QByteArray::number(count)), -1);
    }

    // In bulk, titles are added as insert() adds them, up to the first one
    // held already, and the set stays whole after that stop.
    void insertAllStopsAtTheFirstHeldTitle_data()
    {
        QTest::addColumn<QByteArrayList>("before");
        QTest::addColumn<QByteArrayList>("titles");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("heldFor");
        QTest::newRow("all new") << QByteArrayList{"x"} << QByteArrayList{"a", "B", "c"} << -1
                                 << -1;
        QTest::newRow("one of them again")
            << QByteArrayList{} << QByteArrayList{"a", "b", " A ", "c"} << 2 << 0;
        QTest::newRow("one held from before")
            << QByteArrayList{"x"} << QByteArrayList{"a", "X", "b"} << 1 << 100;
        QTest::newRow("nothing to add") << QByteArrayList{} << QByteArrayList{} << -1 << -1;
    }
    void insertAllStopsAtTheFirstHeldTitle()
    {
        QFETCH(QByteArrayList, before);
        QFETCH(QByteArrayList, titles);
        QFETCH(int, stop);
        QFETCH(int, heldFor);
        TitleSet taken(trimmedCaseFolded);
        for (int row = 0; row < before.size(); ++row)
            taken.insert(before[row], 100 + row);
        const std::vector<QByteArrayView> views(titles.cbegin(), titles.cend());
        QCOMPARE(taken.insertAll(views), qsizetype(stop));
        const int added = stop < 0 ? int(titles.size()) : stop;
        for (int row = 0; row < titles.size(); ++row) {
            const int held = row < added ? row : row == stop ? heldFor : -1;
            QCOMPARE(taken.rowOf(titles[row]), held);
        }
        for (int row = 0; row < before.size(); ++row)
            QCOMPARE(taken.rowOf(before[row]), 100 + row);
        QCOMPARE(taken.insert("later", 50), -1);
        QCOMPARE(taken.rowOf("LATER"), 50);
    }
};

QTEST_MAIN(TestTitleSet)
#include "test_title_set.moc"
