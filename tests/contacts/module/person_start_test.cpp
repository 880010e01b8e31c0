// The program's start on a data folder of the large company, its quit and a second start.
#ifdef TAVOLIN_BENCH_COMPANY
#include "LargeCompany.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/module/InstallContacts.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "support/ProgramStartFixture.h"

#include <gtest/gtest.h>

// Runs the program's own start and quit with the contacts installed, instead of driving a
// PersonModule directly.
class PersonStart : public ProgramStartFixture {
protected:
    void SetUp() override
    {
        ProgramStartFixture::SetUp();
        // Comes after the base SetUp, and before start(), so that the start finds the contacts
        // among the modules.
        installContacts(ClTavo::adr4c()->modules());
    }
};

TEST_F(PersonStart, GeneratedCompanyOpensSavesAndComesBack)
{
    // An empty text means the folder was written; otherwise the comparison prints what came back.
    ASSERT_EQ(bench::writeLargeCompany(folder(), 3000, 2000), "");
    start();
    ASSERT_EQ(ended, 0);
    Persons& p = persons();
    ASSERT_EQ(p.store().count(), 3000);
    EXPECT_EQ(p.groupArray().size(), bench::largeCompanyPersonGroupCount);
    EXPECT_EQ(p.zahlartArray().size(), 9);
    const Dict first = p.store().dict(0);
    // Kept to show after the second start that the first person has not changed.
    const QString name = persAdrName1Disp(first, 0);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(dicString(first, KEY("Nr")), "1");
    EXPECT_TRUE(pers4KdNr(p, "3000").has_value());

    Dict added = newPerson(p, nullptr).value();
    persAdrSetString(added, 0, KEY("Name1"), "Neu<Nora");
    // Reports the edit to the store after the name is set, before the quit has to save it.
    p.store().setChanged(added);
    const Link link = dicLong(added, KEY("Link"));
    // The generated numbers end at 3000, so the new person gets the next one.
    EXPECT_EQ(dicString(added, KEY("Nr")), "3001");
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1) << "the quit saves";

    start();
    ASSERT_EQ(ended, 0);
    Persons& again = persons();
    ASSERT_EQ(again.store().count(), 3001);
    // Looked up by Link in the Persons of the second start; no record of the first start is used
    // again.
    std::optional<Dict> back = pers4Link(again, link);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(persAdrName1Disp(*back, 0), "Nora Neu");
    EXPECT_EQ(persAdrName1Disp(again.store().dict(0), 0), name);
    EXPECT_FALSE(again.store().listChanged());
    EXPECT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
}
#endif
