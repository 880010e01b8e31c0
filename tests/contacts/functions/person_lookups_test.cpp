/*
 * Checks how persons and payment methods are found in a filled list: by Link, by customer number,
 * through an alternative number, and by the name, street, e-mail or shop number of a shop
 * customer. The lookups return handles to the stored records, so sameAs asks for the very same
 * record and not for equal content. The list and the import index keep their own knowledge of the
 * records, which is why setChanged or refresh follows most direct changes to a Dict.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/functions/PersonDisplayNames.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/functions/PersonMenus.h"

#include <gtest/gtest.h>

using PersonLookups = ContactsFixture;

TEST_F(PersonLookups, ByLink)
{
    Dict a = add("A"), b = add("B");
    // Starts at a value the lookup does not give back, so both a place and the -1 for "not found"
    // show that it was written.
    int index = -2;
    ASSERT_TRUE(pers4Link(*pers, dicLong(b, KEY("Link")), false, -1, &index).has_value());
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(pers4Link(*pers, dicLong(a, KEY("Link")))->sameAs(a));
    EXPECT_FALSE(pers4Link(*pers, 0, false, -1, &index).has_value());
    EXPECT_EQ(index, -1);

    // A missing person is reported until the user silences it for the run.
    prompts.answer("OK");
    // The last number is the invoice record named in the message; with -1, as further down, the
    // text leaves it out.
    EXPECT_FALSE(pers4Link(*pers, 999, true, 4711).has_value());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Person aus Fakturierungssatz 4711\nist nicht mehr in der Personenliste");
    prompts.answer("Nicht mehr melden");
    EXPECT_FALSE(pers4Link(*pers, 999, true, -1).has_value());
    EXPECT_EQ(prompts.shown[1].text, "Person ist nicht in der Personenliste");
    EXPECT_FALSE(pers4Link(*pers, 999, true, 1).has_value()) << "silenced: no further question";
    EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST_F(PersonLookups, ByCustomerNumber)
{
    // A and C share a number apart from case, with B between them, so order, case and exclusion
    // can be tested on one list.
    Dict a = add("A", "AB12"), b = add("B", "7"), c = add("C", "ab12");
    EXPECT_TRUE(pers4KdNr(*pers, "ab12")->sameAs(c)) << "the newest first, ignoring case";
    EXPECT_TRUE(pers4KdNr(*pers, "AB12", &c)->sameAs(a)) << "the excluded one is skipped";
    dicSetBool(c, KEY("Deleted"), true);
    pers->store().setChanged(c);
    EXPECT_TRUE(pers4KdNr(*pers, "ab12")->sameAs(a)) << "a deleted person is skipped";
    // An empty number finds nobody.
    EXPECT_FALSE(pers4KdNr(*pers, "").has_value());
    EXPECT_FALSE(pers4KdNr(*pers, "8").has_value());

    // Numbers changed in the record follow with its change.
    dicSetString(b, KEY("Nr"), "8");
    pers->store().setChanged(b);
    EXPECT_FALSE(pers4KdNr(*pers, "7").has_value());
    EXPECT_TRUE(pers4KdNr(*pers, "8")->sameAs(b));
    // Even a change the store was not told of never gives a wrong answer.
    dicSetString(b, KEY("Nr"), "9");
    EXPECT_FALSE(pers4KdNr(*pers, "8").has_value());
    // Sorting moves places; the newest is still found.
    Dict d = add("D", "AB12");
    // Newest means last in the list. D was added last and has the same number as A, but the
    // descending sort puts A at the end, and the answer follows the new places.
    pers->store().sortPersons("Name1", false, pers->groupArray(), false);
    EXPECT_TRUE(pers4KdNr(*pers, "AB12")->sameAs(a)) << "after the sort A stands last";
    (void)d;
}

TEST_F(PersonLookups, AlternativeAddress)
{
    Dict other = add("Zentrale", "500");
    Dict p = add("Filiale", "501");
    Array a = dicArray(p, KEY("PersAdrArray"));
    // Creates index 2. Without it the setter below would fall back to address 0.
    a.append(Value(Dict()));
    persAdrSetString(p, 2, KEY("PersAltKdNr"), "500");
    persAdrSetString(p, 1, KEY("PersAltKdNr"), "999");

    // Only address 2 names a number that exists, 500, and leads to that person's address 0. Number
    // 999 belongs to nobody, so index 1 is kept. The indexes 9 and -3 lie outside the addresses
    // and come back as 0.
    struct Case {
        int64_t idx;
        bool isOther;
        int64_t idxAfter;
    } cases[] = {{2, true, 0}, {1, false, 1}, {0, false, 0}, {9, false, 0}, {-3, false, 0}};
    for (const Case& c : cases) {
        // A copy, because the call writes the resolved index back into it.
        int64_t idx = c.idx;
        Dict r = resolvePersAltKdNr(*pers, p, idx);
        EXPECT_EQ(r.sameAs(other), c.isOther) << c.idx;
        EXPECT_EQ(idx, c.idxAfter) << c.idx;
    }
}

TEST_F(PersonLookups, PaymentMethods)
{
    const Array methods = pers->zahlartArray();
    const int64_t first = dicLong(methods.at(0).toDict(), KEY("Link"));
    const int64_t third = dicLong(methods.at(2).toDict(), KEY("Link"));
    EXPECT_EQ(dicString(*zahlart4Link(*pers, third), KEY("Name")), "8 Tage");
    // -1 asks for the default, which is the first method that is not deleted.
    EXPECT_EQ(dicString(*zahlart4Link(*pers, -1), KEY("Name")), "Unbestimmt");
    Dict d = methods.at(0).toDict();
    dicSetBool(d, KEY("Deleted"), true);
    pers->zahlarten().setChanged(0);
    EXPECT_EQ(dicString(*zahlart4Link(*pers, -1), KEY("Name")), "Bar/Scheck") << "the first not deleted";
    // A record may still refer to a deleted method, so its own Link goes on finding it.
    EXPECT_EQ(dicString(*zahlart4Link(*pers, first), KEY("Name")), "Unbestimmt") << "a deleted one by its Link";

    int pos = -1;
    std::vector<RecordMenuItem> items = zahlartMenuItems(*pers, third, &pos);
    ASSERT_EQ(items.size(), 8u);
    // The deleted first method is left out of the menu, so every later one moves up: the method at
    // place 2 becomes item 1, and item 2 is the one at place 3.
    EXPECT_EQ(pos, 1);
    EXPECT_TRUE(items[1].marked);
    EXPECT_EQ(items[2].title, "14 Tage/B/14/8/2%");
    EXPECT_EQ(items[2].tag, dicLong(methods.at(3).toDict(), KEY("Link")));
    zahlartMenuItems(*pers, 424242, &pos);
    // A Link without an item selects the first one.
    EXPECT_EQ(pos, 0);

    Persons empty;
    EXPECT_FALSE(zahlart4Link(empty, -1).has_value());
    EXPECT_TRUE(zahlartMenuItems(empty, 1, &pos).empty());
}

TEST_F(PersonLookups, ShopCustomer)
{
    Dict mueller = add("Müller<Hans");
    persAdrSetString(mueller, 0, KEY("Strasse"), "Hauptstraße 5");
    Dict shop = add("Schmidt<Eva");
    dicSetString(shop, KEY("ShopKdNr"), "S-17");
    Dict mail = add("Weber<Otto");
    persAdrSetString(mail, 0, KEY("E-Mail"), "o.weber@example.de");

    // The rows show the rules one by one. "Haupt-Str. 5" equals "Hauptstraße 5" and "MUELLER"
    // equals "Müller"; a missing street does not hinder a match by name, a different one does. The
    // e-mail ignores case, while the shop number does not. A shop number alone, with no name and
    // no e-mail, finds nobody.
    struct Case {
        const char *name, *street, *email, *shop;
        const Dict* expected;
    } cases[] = {
        {"Hans Müller", "Haupt-Str. 5", "", "", &mueller},
        {"HANS MUELLER", "", "", "0", &mueller},
        {"Hans Müller", "Nebenweg 1", "", "", nullptr},
        {"", "", "O.Weber@Example.de", "-1", &mail},
        {"Niemand", "", "", "S-17", &shop},
        {"Niemand", "", "", "s-17", nullptr},
        {"", "", "", "S-17", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<Dict> r = findShopPerson(*pers, c.name, c.street, c.email, c.shop);
        if (!c.expected) EXPECT_FALSE(r.has_value()) << c.name;
        else EXPECT_TRUE(r && r->sameAs(*c.expected)) << c.name << " / " << c.email;
    }
    // The last argument excludes a person; as Müller is the only match, nothing is left.
    EXPECT_FALSE(findShopPerson(*pers, "Hans Müller", "", "", "", &mueller).has_value());
}

// The index of an import run answers as the scan does, also after the run
// has added a person and changed one.
TEST_F(PersonLookups, ShopCustomerIndexAnswersAsTheScan)
{
    Dict mueller = add("Müller<Hans");
    persAdrSetString(mueller, 0, KEY("Strasse"), "Hauptstraße 5");
    persAdrSetString(mueller, 0, KEY("E-Mail"), "hans@example.de");
    Dict shop = add("Schmidt<Eva");
    dicSetString(shop, KEY("ShopKdNr"), "S-17");
    // Same name as the first, another street, so the street has to decide between them and a
    // search without one has two candidates.
    Dict twin = add("Müller<Hans");
    persAdrSetString(twin, 0, KEY("Strasse"), "Nebenweg 1");
    Dict gone = add("Weber<Otto");
    persAdrSetString(gone, 0, KEY("E-Mail"), "o.weber@example.de");
    dicSetBool(gone, KEY("Deleted"), true);

    struct Case {
        const char *name, *street, *email, *shop;
    };
    // No expected persons are listed: the scan is the measure, and the index must agree with it on
    // hits and misses alike.
    const std::vector<Case> cases = {
        {"Hans Müller", "Haupt-Str. 5", "", ""},     {"Hans Müller", "", "", ""},
        {"Hans Müller", "Nebenweg 1", "", ""},       {"Hans Müller", "Bergweg 2", "", ""},
        {"Niemand", "", "HANS@example.de", ""},      {"Hans Müller", "", "hans@example.de", "S-17"},
        {"Eva Schmidt", "", "hans@example.de", ""},  {"", "", "o.weber@example.de", ""},
        {"Niemand", "", "", "S-17"},                 {"", "", "", "S-17"},
        {"Otto Weber", "", "", "0"},
    };
    // Built once and used in all four rounds, so it has to keep up with the list as it changes.
    ShopPersonIndex index(*pers);
    auto same = [&](const char* round) {
        for (const Case& c : cases) {
            const std::optional<Dict> scan = findShopPerson(*pers, c.name, c.street, c.email, c.shop);
            int place = -2;
            const std::optional<Dict> fast = index.find(c.name, c.street, c.email, c.shop, &place);
            // Stops the round when only one side has found someone, because the result of the
            // index is dereferenced below.
            ASSERT_EQ(scan.has_value(), fast.has_value()) << round << ": " << c.name << " / " << c.email;
            if (scan) {
                EXPECT_TRUE(scan->sameAs(*fast)) << round << ": " << c.name << " / " << c.email;
                // The place must be the current one in the list, as the caller may use it to reach
                // the record.
                EXPECT_EQ(place, pers->store().indexOfRecord(*scan));
            } else {
                EXPECT_EQ(place, -1);
            }
        }
    };
    same("at the start");
    // No refresh follows: the index has to notice added persons by itself.
    Dict later = add("Schmidt<Eva");  // newer than the one with the shop number
    persAdrSetString(later, 0, KEY("E-Mail"), "hans@example.de");
    same("after adding");
    persAdrSetString(mueller, 0, KEY("E-Mail"), "h.mueller@example.de");
    persAdrSetString(mueller, 0, KEY("Strasse"), "Bergweg 2");
    // Two persons now carry S-17, so both searches must also choose the same one among doubles.
    dicSetString(twin, KEY("ShopKdNr"), "S-17");
    // Changes to a person already indexed are announced by place, one call for each record, after
    // all its fields are set.
    index.refresh(pers->store().indexOfRecord(mueller));
    index.refresh(pers->store().indexOfRecord(twin));
    same("after changing");
    dicSetBool(later, KEY("Deleted"), true);
    // A deletion is announced in the same way as any other change.
    index.refresh(pers->store().indexOfRecord(later));
    same("after deleting");
}

TEST_F(PersonLookups, NamesForTheLists)
{
    Dict a = add("Muster<Anna");
    PersonDisplayNames names;
    EXPECT_EQ(names.displayName(dicLong(a, KEY("Link"))), "Anna Muster");
    // An unknown Link gives an empty text.
    EXPECT_EQ(names.displayName(4242), "");
}
