/*
 * Checks the default salutations, payment methods and groups that a person store without data of
 * its own receives. The fixture has already filled the lists, so the test reads them and compares
 * names, values and order row by row. Order counts, because the expected group Links follow from
 * the position.
 */
#include "contacts/ContactsFixture.h"

#include <gtest/gtest.h>

using PersonLists = ContactsFixture;

TEST_F(PersonLists, AnEmptyFileGetsTheDefaultListsInOrder)
{
    const Array anreden = pers->anredeArray();
    ASSERT_EQ(anreden.size(), 9);
    // Only positions 1 to 5 have a title; the first and the last three are nameless.
    const char* titles[] = {"", "Herr", "Frau", "Firma", "Herr und Frau", "Familie", "", "", ""};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dicString(anreden.at(i).toDict(), KEY("Name")), QString::fromUtf8(titles[i]));
    EXPECT_EQ(dicString(anreden.at(1).toDict(), KEY("Text")), "Sehr geehrter Herr <KNACHNAME>,");
    EXPECT_EQ(dicString(anreden.at(8).toDict(), KEY("Text")), "");

    const Array methods = pers->zahlartArray();
    ASSERT_EQ(methods.size(), 9);
    struct Row {
        const char* name;
        int64_t frist, skontofrist, skonto;
    } rows[] = {{"Unbestimmt", 0, 0, 0}, {"Bar/Scheck", 0, 0, 0}, {"8 Tage", 0, 0, 0},
                {"14 Tage", 14, 8, 200}, {"21 Tage", 21, 8, 200},  {"30 Tage", 30, 8, 200},
                {"Bankeinzug", 0, 0, 0}, {"Kreditkarte", 0, 0, 0}, {"Nachnahme", 0, 0, 0}};
    // A set drops duplicates, so nine entries at the end mean nine different Links.
    QSet<int64_t> links;
    for (int i = 0; i < 9; ++i) {
        const Dict z = methods.at(i).toDict();
        EXPECT_EQ(dicString(z, KEY("Name")), rows[i].name);
        EXPECT_EQ(dicLong(z, KEY("Zahlfrist")), rows[i].frist) << rows[i].name;
        EXPECT_EQ(dicLong(z, KEY("Skontofrist")), rows[i].skontofrist);
        EXPECT_EQ(dicLong(z, KEY("SkontoProz")), rows[i].skonto);
        EXPECT_EQ(dicString(z, KEY("UxZeile")), QStringLiteral("#U%1").arg(i + 1));
        links.insert(dicLong(z, KEY("Link")));
    }
    EXPECT_EQ(links.size(), 9) << "every payment method has a Link of its own";
    EXPECT_FALSE(links.contains(0));
    // The lookup must lead from the Link of "21 Tage" back to its position, 4.
    EXPECT_EQ(pers->zahlarten().indexOfLink(dicLong(methods.at(4).toDict(), KEY("Link"))), 4);

    const Array groups = pers->groupArray();
    ASSERT_EQ(groups.size(), 5);
    const char* names[] = {"Kunde", "Lieferant", "Interessent", "Privat", "Mitarbeiter"};
    for (int i = 0; i < 5; ++i) {
        const Dict gr = groups.at(i).toDict();
        EXPECT_EQ(dicString(gr, KEY("Name")), names[i]);
        EXPECT_EQ(dicLong(gr, KEY("Link")), i + 1);
        // Only the first two, Kunde and Lieferant, are marked NoDelete.
        EXPECT_EQ(dicBool(gr, KEY("NoDelete")), i < 2);
    }
    // False means nothing was filled in, so a second call must not add the defaults again.
    EXPECT_FALSE(pers->fillEmptyLists()) << "lists that have records keep them";
}
