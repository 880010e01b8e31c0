/*
 * Checks what a newly created person contains, once made from nothing and once from a template
 * record. Both tests work on the store inside the fixture's `pers`, to which newPerson adds the
 * record it returns. The first reads the defaults, the list flags and the running count; the
 * second fills a template with fields that must not be carried over, copies it and then looks at
 * both the copy and the template.
 */
#include "contacts/ContactsFixture.h"
#include "core/settings/SecData.h"
#include "framework/store/Link.h"

#include <gtest/gtest.h>

using NewPerson = ContactsFixture;

TEST_F(NewPerson, Plain)
{
    // The settings have to be in place before newPerson runs, because it fills the record from
    // them: the link 0x42 is expected back as Mitarbeiter.
    dicSetLong(secData, KEY("MitarbeiterLink"), 0x42);
    prefSetBool(KEY("DefaultFirma"), true);
    int64_t count = 0;
    Dict p = newPerson(*pers, nullptr, &count).value();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(pers->store().dict(0).sameAs(p));
    EXPECT_NE(dicLong(p, KEY("Link")), 0);
    EXPECT_EQ(dicString(p, KEY("Nr")), "1");
    EXPECT_EQ(dicLong(p, KEY("RechStatus")), -2);
    EXPECT_EQ(dicLong(p, KEY("Mitarbeiter")), 0x42);
    EXPECT_EQ(dicLong(p, KEY("ZahlartLink")), dicLong(pers->zahlartArray().at(0).toDict(), KEY("Link")));
    EXPECT_TRUE(p.contains(KEY("CreateTime")));
    EXPECT_TRUE(p.value(KEY("GroupIdxSet")).isIndexSet());
    ASSERT_EQ(persAdrCount(p), 2);
    EXPECT_EQ(persAdrLong(p, 1, KEY("Link")), 1);
    EXPECT_TRUE(persAdrHas(p, 0, KEY("IsFirma")));
    EXPECT_TRUE(persAdrHas(p, 1, KEY("IsFirma")));
    EXPECT_TRUE(pers->store().listChanged());
    EXPECT_TRUE(dicBool(p, KEY("Changed")));

    newPerson(*pers, nullptr, &count);
    EXPECT_EQ(count, 2) << "the number of persons, not the index";
}

TEST_F(NewPerson, FromTemplateKeepsNothingOfItsLife)
{
    Dict templ = add("Vorlage");
    // The later checks mostly ask whether a key is present, so the same text can serve for every
    // kind of field. DataSize is also read back as "x" from the template at the end.
    for (const char* k : {"RemindTime", "WasRemind", "SecretText", "SecretTextCrypt", "ShopKdNr", "MandatId", "IcalId", "DataSize",
                          "Mark", "Deleted", "ChangeSet", "SyncArray", "OpenDialog"})
        templ.set(Key(k), Value(QStringLiteral("x")));
    templ.set(KEY("AnhangArray"), Value(Array{Value(Dict{{KEY("File"), Value("a.pdf")}})}));
    dicSetString(templ, KEY("Bemerk1"), "bleibt");
    dicSetLong(templ, KEY("Umsatz"), 12345);
    // Umsatz has to vanish from the copy, while RechStatus is reset: 4 here becomes -2, the same
    // value as in a person made without a template.
    dicSetLong(templ, KEY("RechStatus"), 4);
    persAdrSetString(templ, 0, KEY("ABID"), "ab-0");
    persAdrSetString(templ, 0, KEY("ABID7"), "ab-7");
    persAdrSetBool(templ, 0, KEY("PersSyncAB"), true);
    persAdrSetString(templ, 1, KEY("Ort"), "Köln");

    Dict copy = newPerson(*pers, &templ).value();
    for (const char* k : {"RemindTime", "WasRemind", "SecretText", "SecretTextCrypt", "ShopKdNr", "MandatId", "IcalId", "DataSize",
                          "Mark", "Deleted", "ChangeSet", "SyncArray", "OpenDialog", "AnhangArray", "Umsatz"})
        EXPECT_FALSE(copy.contains(Key(k))) << k;
    EXPECT_EQ(dicString(copy, KEY("Bemerk1")), "bleibt");
    EXPECT_EQ(dicLong(copy, KEY("RechStatus")), -2);
    EXPECT_NE(dicLong(copy, KEY("Link")), dicLong(templ, KEY("Link")));
    EXPECT_NE(dicString(copy, KEY("Nr")), dicString(templ, KEY("Nr")));
    for (const char* k : {"ABID", "ABID7", "PersSyncAB"}) EXPECT_FALSE(persAdrHas(copy, 0, Key(k))) << k;
    EXPECT_EQ(persAdrOrt(copy, 1), "Köln");
    // Addresses are nested dictionaries, so a copy that shared them with the template would lose
    // the ABID on both sides.
    EXPECT_TRUE(persAdrHas(templ, 0, KEY("ABID"))) << "the template is untouched";
    EXPECT_EQ(templ.value(KEY("DataSize")).toText(), "x");

    // A template without addresses still gives a person with two.
    Dict bare;
    Dict fromBare = newPerson(*pers, &bare).value();
    EXPECT_EQ(persAdrCount(fromBare), 2);
}
