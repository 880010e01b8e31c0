/*
 * Holds the fixed tables that tie list kinds, data files, change flags and windows together
 * against values written out here. A DataFileId leads to its file and module name, its tables and
 * its change flags; a ListKind leads to its descriptor. Order is part of what is compared, because
 * files are loaded and saved in it. A new table, flag or remembered window therefore needs its
 * entry here as well.
 */
#include "core/modules/ListDescriptors.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(ListDescriptors, EveryKindIsDescribedAtItsIndex)
{
    // Guards the use of a kind as index into listDescriptors(): one entry out of place would give
    // a list another one's descriptor.
    for (int k = 0; k < ListKindCount; ++k) EXPECT_EQ(listDescriptors()[k].kind, k);
}

TEST(ListDescriptors, DataFilesHoldTheirTablesInFileOrder)
{
    struct Case {
        DataFileId file;
        const char* name;
        const char* module;
        std::vector<ListKind> tables;
        // Runs parallel to tables: counted[t] belongs to tables[t], so both need the same length.
        std::vector<bool> counted;
    } cases[] = {
        {DataFileId::Buchungen, "Buchungen", "Buchung", {ListBuch, ListRegel, ListKonto, ListProfit, ListAfa},
         {true, true, true, true, true}},
        {DataFileId::Personen, "Personen", "Person", {ListPersonLegacy, ListPersonSecondary}, {false, false}},
        {DataFileId::Artikel, "Artikel", "Artikel", {ListArtikel, ListArtikelSecondary}, {false, false}},
        {DataFileId::Fakturierung, "Fakturierung", "Faktur", {ListFaktur, ListFakturSecondary}, {true, true}},
    };
    ASSERT_EQ(dataFiles().size(), 4u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(dataFiles()[i].id, c.file) << "load and save order";
        EXPECT_EQ(dataFile(c.file).fileName, c.name);
        EXPECT_EQ(dataFile(c.file).moduleName, c.module);
        EXPECT_EQ(tablesOf(c.file), c.tables) << c.name;
        for (size_t t = 0; t < c.tables.size(); ++t) EXPECT_EQ(listDescriptor(c.tables[t]).counted, c.counted[t]);
    }
    // Asking for no file still gives one entry, ListUnused, not an empty vector.
    EXPECT_TRUE(tablesOf(DataFileId::None) == std::vector<ListKind>{ListUnused});
}

TEST(ListDescriptors, OneListOfChangesCoversEveryList)
{
    // Each file's flags: what the tick tests, what the saver tests and clears.
    EXPECT_EQ(changeFlagsOf(DataFileId::Buchungen),
              (QStringList{"Buchung", "Regel", "Konto", "Profit", "Afa", "Composition"}));
    EXPECT_EQ(changeFlagsOf(DataFileId::Personen), (QStringList{"Person", "PersonGroupBox", "ZahlartBox", "AnredeBox"}));
    EXPECT_EQ(changeFlagsOf(DataFileId::Artikel), (QStringList{"Artikel", "ArtklGroupBox"}));
    EXPECT_EQ(changeFlagsOf(DataFileId::Fakturierung), QStringList{"Faktur"});

    QStringList all = allDataChangeFlags();
    // The sum of the four files' flags above: 6 + 4 + 2 + 1.
    EXPECT_EQ(all.size(), 13);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << "no flag belongs to two files";
    // Every list that has a window of its own is marked changed by its flag.
    for (const ListDescriptor& d : listDescriptors())
        if (!d.window.isEmpty()) { EXPECT_TRUE(all.contains(d.changeFlag)) << d.window.toStdString(); }
}

TEST(ListDescriptors, RememberedWindows)
{
    EXPECT_EQ(rememberedWindows(), (QStringList{"Buchungen", "Personen", "Artikel", "Regel", "Fakturierung", "Konten",
                                                "Profit", "AfA", "Bonjour", "Network"}));
}
