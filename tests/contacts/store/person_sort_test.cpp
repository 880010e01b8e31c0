/*
 * Checks the order in which the store sorts persons for the various columns, and the search text
 * it prepares for each person. Sorting rearranges the store itself, so the result of one call is
 * the starting order of the next; that matters for ties and for unknown columns. The search test
 * edits a record, reports the change to the store and reads the prepared text in both search
 * modes.
 */
#include "contacts/ContactsFixture.h"
#include "core/units/DayNumbers.h"

#include <gtest/gtest.h>

class PersonSort : public ContactsFixture {
protected:
    // Sorts the store in place and then lists one field of every person in the new order. Name1
    // lies in the first address and not in the person itself, so it is read differently from the
    // other fields.
    QStringList sortedBy(const QString& key, bool ascending, const char* field = "Nr", bool optionKey = false)
    {
        pers->store().sortPersons(key, ascending, pers->groupArray(), optionKey);
        QStringList out;
        for (const Value& v : pers->persArray()) {
            const Dict d = v.toDict();
            out << (QLatin1String(field) == QLatin1String("Name1") ? persAdrName1(d, 0) : dicString(d, Key(field)));
        }
        return out;
    }
};

TEST_F(PersonSort, CustomerNumbersAsNumbersWhereTheyAreNumbers)
{
    for (const char* n : {"10", "A7", "2", "", "9", "b3", "0815"}) add("x", n);
    // The empty number comes first, then the numbers by value, so 0815 counts as 815 and follows
    // 10, and last the texts that are no numbers. No two values are equal, so descending is the
    // exact reverse.
    EXPECT_EQ(sortedBy("Nr", true), QStringList({"", "2", "9", "10", "0815", "A7", "b3"}));
    EXPECT_EQ(sortedBy("Nr", false), QStringList({"b3", "A7", "0815", "10", "9", "2", ""}));
}

TEST_F(PersonSort, EqualValuesKeepTheirOrderBeforeTheSort)
{
    Dict a = add("Gleich", "1"), b = add("Gleich", "2"), c = add("anders", "3"), d = add("gleich", "4");
    EXPECT_EQ(sortedBy("Name1", true), QStringList({"3", "1", "2", "4"})) << "case-insensitive, stable";
    EXPECT_EQ(sortedBy("Name1", false), QStringList({"1", "2", "4", "3"})) << "ties in their order in both directions";
    // "LastPos" (the position before a header sort) breaks ties first.
    dicSetLong(a, KEY("LastPos"), 3);
    // The three equal names now have the positions 3, 2 and 1 and come out as 4, 2, 1. Person 3
    // ties with nobody and needs no LastPos.
    dicSetLong(b, KEY("LastPos"), 2);
    dicSetLong(d, KEY("LastPos"), 1);
    EXPECT_EQ(sortedBy("Name1", true), QStringList({"3", "4", "2", "1"}));
    (void)c;
}

TEST_F(PersonSort, Columns)
{
    Dict a = add("A", "1"), b = add("B", "2"), c = add("C", "3");
    dicSetLong(a, KEY("RechStatus"), 4);
    dicSetLong(b, KEY("RechStatus"), 8);
    dicSetLong(a, KEY("Umsatz"), 500);
    dicSetLong(c, KEY("Umsatz"), 100);
    persAdrSetString(c, 0, KEY("Ort"), "aachen");
    persAdrSetString(a, 0, KEY("Ort"), "Berlin");
    a.set(KEY("GroupIdxSet"), Value(IndexSet{2}));
    b.set(KEY("GroupIdxSet"), Value(IndexSet{1}));
    // persAdr returns the address dictionary that the person holds, so setting the date here
    // changes the record without writing the address back.
    auto birthday = [](Dict& p, int y, int m, int d) {
        Dict adr = persAdr(p, 0).value();
        adr.set(KEY("Geburtstag"), Value(dateOfDateTime(QDateTime(QDate(y, m, d), QTime(12, 0)))));
    };
    // The dates are chosen so that the two birthday orders differ: 1 March comes before 24
    // December within a year, but 1950 comes before 1990 by full date. Person 3 has no birthday
    // and comes first in both.
    birthday(a, 1990, 3, 1);
    birthday(b, 1950, 12, 24);
    EXPECT_EQ(sortedBy("Status", true), QStringList({"3", "1", "2"}));
    EXPECT_EQ(sortedBy("Umsatz", false), QStringList({"1", "3", "2"}));
    EXPECT_EQ(sortedBy("Ort", true), QStringList({"2", "3", "1"}));
    EXPECT_EQ(sortedBy("Link", false), QStringList({"3", "2", "1"}));
    EXPECT_EQ(sortedBy("", true), QStringList({"1", "2", "3"})) << "no key: by Link";
    EXPECT_EQ(sortedBy("Gruppe", true), QStringList({"3", "2", "1"})) << "no group, then Kunde, then Lieferant";
    EXPECT_EQ(sortedBy("Geburtstag", true), QStringList({"3", "1", "2"})) << "by day of the year";
    EXPECT_EQ(sortedBy("Geburtstag", true, "Nr", true), QStringList({"3", "2", "1"})) << "with Alt by the full date";
    // This expectation rests on the call before it, which left the list as 3, 2, 1. Putting
    // another sort in between would change it.
    EXPECT_EQ(sortedBy("Unbekannt", true), QStringList({"3", "2", "1"})) << "an unknown column keeps the order";
}

TEST_F(PersonSort, SearchCoversEveryAddress)
{
    Dict p = add("Firma Nord");
    Array a = dicArray(p, KEY("PersAdrArray"));
    a.append(Value(Dict{{KEY("Name1"), Value("Kontakt")}}));
    a.append(Value(Dict{{KEY("Name1"), Value("Dritter")}, {KEY("Ort"), Value("Berlin")}}));
    dicSetString(p, KEY("Bemerk2"), "Stammkunde");
    p.set(KEY("Info"), Value(RichText(QStringLiteral("Liefert freitags"))));
    // The fields were written directly into the record, so the store has to be told before its
    // search text is read.
    pers->store().setChanged(p);
    const QString text = pers->store().preparedSearchText(0);
    // The words are in lower case although the fields contain capitals, so the prepared text must
    // have been folded to lower case.
    for (const char* word : {"berlin", "dritter", "stammkunde", "freitags", "nord"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
    EXPECT_FALSE(text.contains(QLatin1String("nordkontakt"))) << "no word spans two fields";

    // The mode is a global setting, and followSearchMode is called after each change to it.
    // Switching back to 0 at the end shows that the full text returns and was not lost to the
    // names-only one.
    tavo.searchNameOnly = 1;
    pers->store().followSearchMode();
    const QString names = pers->store().preparedSearchText(0);
    EXPECT_TRUE(names.contains(QLatin1String("nord")));
    EXPECT_FALSE(names.contains(QLatin1String("berlin"))) << "names of the first address only";
    tavo.searchNameOnly = 0;
    pers->store().followSearchMode();
    EXPECT_TRUE(pers->store().preparedSearchText(0).contains(QLatin1String("berlin")));
}
