// The suggestion lists of the Login, Mail and Genre combo boxes built from the
// entries: first form of a value stands, letter case does not make a value
// new, and every value is found again by the case-blind lookup the editor
// learns values through, among few values or many.
#include "store/entries/entry_store.h"
#include "store/text/cp932.h"
#include "ui/editor/suggestion_lists.h"

#include <QComboBox>
#include <QtTest>

namespace {

QByteArray sjis(const char16_t* text)
{
    return *cp932::encode(QString::fromUtf16(text));
}

} // namespace

class TestSuggestionLists : public QObject {
    Q_OBJECT
private slots:
    void firstFormStandsInTheEntriesOrder()
    {
        EntryStore store;
        store.appendLine("a,Me,p,,ME@x.jp,Web,,");
        store.appendLine("b,me,p,,me@x.jp,web,,");
        store.appendLine("c,,p,,,,,");
        store.appendLine(QByteArray("d,") + sjis(u"山田") + ",p,,y@x.jp," + sjis(u"趣味") + ",,");
        store.appendLine("e,no commas after the login");
        const SuggestionLists lists = suggestionListsFrom("def,pw,DEF@x.jp,news", store);
        QCOMPARE(lists.logins->values(), (QList<QByteArray>{"def", "Me", sjis(u"山田")}));
        QCOMPARE(lists.mails->values(), (QList<QByteArray>{"DEF@x.jp", "ME@x.jp", "y@x.jp"}));
        QCOMPARE(lists.genres->values(), (QList<QByteArray>{"news", "Web", sjis(u"趣味")}));
    }

    void noEntriesNoSuggestions()
    {
        const SuggestionLists lists = suggestionListsFrom("def,pw,def@x.jp,news", EntryStore());
        QCOMPARE(lists.logins->size(), 0);
        QCOMPARE(lists.mails->size(), 0);
        QCOMPARE(lists.genres->size(), 0);
    }

    void everyValueIsFoundIgnoringCase_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("distinctGenres");
        QTest::newRow("few values, many entries") << 2000 << 3;
        QTest::newRow("every value distinct") << 2000 << 2000;
    }
    void everyValueIsFoundIgnoringCase()
    {
        QFETCH(int, entries);
        QFETCH(int, distinctGenres);
        EntryStore store;
        for (int index = 0; index < entries; ++index)
            store.appendLine("t" + QByteArray::number(index) + ",l,p,,,Genre" +
                             QByteArray::number(index % distinctGenres) + ",,");
        const SuggestionLists lists = suggestionListsFrom(",,,", store);
        const SuggestionList& genres = *lists.genres;
        QCOMPARE(genres.size(), distinctGenres);
        for (int index = 0; index < distinctGenres; ++index) {
            const QByteArray number = QByteArray::number(index);
            QVERIFY(genres.holdsIgnoringCase("Genre" + number));
            QVERIFY(genres.holdsIgnoringCase("GENRE" + number));
            QVERIFY(genres.holdsIgnoringCase("genre" + number));
        }
        QVERIFY(!genres.holdsIgnoringCase("Genre" + QByteArray::number(distinctGenres)));
        QVERIFY(!genres.holdsIgnoringCase("Genre"));
    }

    void comboBoxShowsTheTextsAndKeepsTheBytes()
    {
        EntryStore store;
        // A byte pair that decodes to a replacement character must still be
        // stored as it was when its item is picked.
        const QByteArray oddLogin = "odd\x81\x7f";
        store.appendLine("a," + oddLogin + ",p,,,,,");
        store.appendLine(QByteArray("b,") + sjis(u"山田") + ",p,,,,,");
        const SuggestionLists lists = suggestionListsFrom(",,,", store);
        QComboBox combo;
        combo.setEditable(true);
        combo.setEditText(QStringLiteral("typed"));
        setSuggestions(combo, lists.logins);
        QCOMPARE(combo.currentText(), QStringLiteral("typed"));
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(1), QStringLiteral("山田"));
        QCOMPARE(combo.itemData(0).toByteArray(), oddLogin);
        QCOMPARE(combo.itemData(1).toByteArray(), sjis(u"山田"));

        // Items the combo box inserts are found by the case-blind lookup too,
        // and the shared list stays as it was.
        combo.insertItem(0, QStringLiteral("New"), QByteArray("New"));
        const auto& model = static_cast<const SuggestionModel&>(*combo.model());
        QVERIFY(model.holdsIgnoringCase("NEW"));
        QVERIFY(model.holdsIgnoringCase(sjis(u"山田")));
        QCOMPARE(combo.itemText(2), QStringLiteral("山田"));
        QCOMPARE(lists.logins->size(), 2);

        // A replaced item's old value is no longer held.
        combo.setItemData(2, QByteArray("other"), Qt::UserRole);
        combo.setItemText(2, QStringLiteral("other"));
        QVERIFY(!model.holdsIgnoringCase(sjis(u"山田")));
        QVERIFY(model.holdsIgnoringCase("OTHER"));
        QVERIFY(!lists.logins->holdsIgnoringCase("other"));

        // An item inserted after the lookups is found too.
        combo.insertItem(0, QStringLiteral("Later"), QByteArray("Later"));
        QVERIFY(model.holdsIgnoringCase("LATER"));
        QVERIFY(model.holdsIgnoringCase("other"));
        QCOMPARE(combo.itemText(3), QStringLiteral("other"));
    }
};

QTEST_MAIN(TestSuggestionLists)
#include "test_suggestion_lists.moc"
