/*
 * Runs lines of article placeholders over one prepared article and compares the printed text. Each
 * table hands screw() to runCases as the preparation, so every case gets a newly built article
 * after its line has been started, and the case's own setup then changes that article, the record
 * context or the line values. Prices and quantities are stored as hundredths, while weight and
 * measures are plain doubles, which is why the same printed number can come from differently
 * scaled values.
 */
#include "forms/placeholders/PlaceholderFixture.h"

#include "articles/functions/PriceRows.h"
#include "articles/functions/SupplierEntries.h"
#include "contacts/functions/PersonAddress.h"

#include <gtest/gtest.h>

namespace {

class ArticlePlaceholders : public PlaceholderFixture {
public:
    // A screw at 119,00 gross (19 %) with a second price row, one supplier
    // entry of "L-1" and one of "L-2", ten in stock.
    void screw()
    {
        Dict a;
        dicSetString(a, KEY("ArtklNr"), "S-10");
        dicSetString(a, KEY("ArtklBezeich"), "Schraube");
        dicSetBool(a, KEY("Euro"), true);
        dicSetLong(a, KEY("MwstIdx"), 2);
        dicSetLong(a, KEY("Pos"), 4);
        // Prices are gross here because Netto is not set: 11900 is 119,00, or 100,00 net at 19 %,
        // and 10710 is 107,10, or 90,00 net.
        setArtklVk(a, 0, 11900);
        setArtklVk(a, 1, 10710);
        // The quantity from which the second price applies is in hundredths too: 1000 is the 10
        // that <AVK2ANZ> prints.
        setArtklVkAnzahl(a, 1, 1000);
        setArtklInfoText(a, 0, RichText(QStringLiteral("Zeile 1\nZeile 2")));
        // The persons must exist before the supplier entries, which refer to them only by Link;
        // <ALIEFNR> has to follow that Link to print "L-1".
        supplier1 = addPerson("L-1", {Dict()});
        supplier2 = addPerson("L-2", {Dict()});
        setLiefLong(a, 0, KEY("LiefLink"), dicLong(supplier1, KEY("Link")));
        setLiefString(a, 0, KEY("LiefName"), "Großhandel");
        setLiefString(a, 0, KEY("ArtklBestellNr"), "B-1");
        setLiefLong(a, 0, KEY("ArtklArtklLiefMBM"), 5);
        setArtklEk(a, 0, 0, 5000);
        setLiefLong(a, 1, KEY("LiefLink"), dicLong(supplier2, KEY("Link")));
        setLiefString(a, 1, KEY("ArtklBestellNr"), "B-2");
        // Stock figures are hundredths as well: 1000, 250, 300 and 4200 print as 10, 2,5, 3 and
        // 42.
        dicSetLong(a, KEY("Bestand"), 1000);
        dicSetLong(a, KEY("Auftrag"), 250);
        dicSetLong(a, KEY("Bestellt"), 300);
        dicSetLong(a, KEY("Verkauft"), 4200);
        dicSetString(a, KEY("ArtkllEinheit"), "Stück");
        dicSetDouble(a, KEY("Gewicht"), 1.5);
        dicSetDouble(a, KEY("Hoehe"), 2);
        dicSetDouble(a, KEY("Breite"), 0.25);
        dicSetDouble(a, KEY("Tiefe"), 1234.5);
        dicSetString(a, KEY("ArtklLagerort"), "Regal 3");
        dicSetString(a, KEY("ArtklEAN"), "4006381333931");
        dicSetString(a, KEY("Remark"), "rostfrei");
        dicSetDate(a, KEY("RemindTime"), *dayNumberToDate(day(2026, 5, 2)));
        dicSetMoney(a, KEY("Umsatz"), 500000);
        dicSetMoney(a, KEY("Gewinn"), 120050);
        a.set(KEY("WebsiteArray"), Value(Array{Value(Dict{{KEY("Website"), Value("www.schraube.example")}})}));
        Array groups = arts->groupArray();
        // Link 201 ties the article's index set to this group, whose Name is what <AWARENGRUPPE>
        // prints.
        groups.append(Value(Dict{{KEY("Link"), Value(201)}, {KEY("Name"), Value("Kleinteile")}}));
        a.set(KEY("GroupIdxSet"), Value(IndexSet{201}));
        // Set last, so that the context receives the finished article and a case's setup works on
        // it.
        recordContext.artkl = a;
    }
    // Gives access to the article in the record context, the one the placeholders read. It is
    // valid only after screw() has filled the context.
    Dict& article() { return *recordContext.artkl; }
    Dict supplier1, supplier2;
};

} // namespace

TEST_F(ArticlePlaceholders, MasterDataAndTexts)
{
    // Brackets around a placeholder make an empty result visible and tell it apart from a name
    // left standing in the text. A line break in the info text prints as "|", numbers use a
    // decimal comma and a dot between thousands, and a format such as ",,2" fixes the decimals:
    // 1.5 prints as 1,5 without it and as 1,50 with it.
    runCases(
        {
            {"<APOS> <ANR> <ATEXT>", "4 S-10 Schraube"},
            {"<AWARENGRUPPE>", "Kleinteile"},
            {"<AINFO1LINE>", "Zeile 1|Zeile 2"},
            {"<AEINHEIT> <ALAGERORT> <AEAN> <ABEMERK>", "Stück Regal 3 4006381333931 rostfrei"},
            {"<AGEWICHT> <AHOEHE> <ABREITE> <ATIEFE>", "1,5 2 0,25 1.234,5"},
            {"<AGEWICHT,,2>", "1,50"},
            {"<AERINNERUNG,,D>", "02.05.2026"},
            {"[<AERINNERUNG>]", "[]", [this] { article().remove(KEY("RemindTime")); }},
            {"<AWEBSITE>", "www.schraube.example"},
            {"[<AWEBSITE>]", "[]", [this] { article().remove(KEY("WebsiteArray")); }},
            {"<AINFO>", "Lang", [] { lay.pendingText = RichText(QStringLiteral("Lang")); }},
            // a text line of a document: its texts, none of its numbers
            {"[<APOS>][<ANR>][<AGEWICHT>][<AMWST>][<ABRUTTO>][<AIST>]<ATEXT>", "[][][][][][]Schraube",
             [this] { dicSetLong(article(), KEY("FormArtklType"), 1); }},
            {"<AHOEHE> <ALIEFNAME>", "2 Großhandel", [this] { dicSetLong(article(), KEY("FormArtklType"), 1); }},
        },
        [this] { screw(); });
}

TEST_F(ArticlePlaceholders, Prices)
{
    // With Netto set, the stored 119,00 is the net price and gross becomes 119,00 * 1.19 = 141,61.
    // A price row that does not exist prints as 0,00, but a missing price unit prints as nothing.
    // The format W spells the digits of the whole amount and drops the cents, so 119,00 reads
    // Eins, Eins, Neun.
    runCases(
        {
            {"<AMWST>", "19"},
            {"<ABRUTTO> <ANETTO>", "119,00 100,00"},
            {"<ABRUTTO2> <ANETTO2> <AVK2ANZ>", "107,10 90,00 10"},
            {"[<ABRUTTO3>][<AVK3ANZ>]", "[0,00][0]"},
            // prices stored net: gross adds the rate
            {"<ABRUTTO> <ANETTO>", "141,61 119,00", [this] { dicSetBool(article(), KEY("Netto"), true); }},
            {"<AINDIVBRUTTO> <AINDIVNETTO>", "119,00 100,00"},
            {"<ABRUTTO,,W>", " - Eins - Eins - Neun -"},
            // an article priced in the other currency, shown as it is stored
            {"<ABRUTTO,,L>", "119,00", [this] { dicSetBool(article(), KEY("Euro"), false); }},
            {"[<APREISEINHEIT>]", "[]"},
            {"<APREISEINHEIT>", "10", [this] { dicSetLong(article(), KEY("Preiseinheit"), 10); }},
            {"<AUMSATZ> <AGEWINN>", "5.000,00 1.200,50"},
        },
        [this] { screw(); });
}

TEST_F(ArticlePlaceholders, SuppliersAndStock)
{
    // Purchase gross is 50,00 * 1.19 = 59,50, and 500,00 is the purchase price for the ten in
    // stock. <ABESTNR> takes the first supplier's order number unless the person in the context is
    // another supplier of the article. Cutting the supplier array down to its first entry must
    // leave the names of the second one empty, not standing in the text.
    runCases(
        {
            {"<AEKNETTO> <AEKBRUTTO>", "50,00 59,50"},
            {"<AEKWERT>", "500,00"},
            {"<ALIEFNAME> <ALIEFMBM>", "Großhandel 5"},
            {"[<ALIEFPREISEINHEIT>]", "[]"},
            {"<ALIEFNR> <ALIEF2NR>", "L-1 L-2"},
            {"<ABESTNR1> <ABESTNR2> <ABESTNR>", "B-1 B-2 B-1"},
            // the order number at the supplier the form is for
            {"<ABESTNR>", "B-2", [this] { recordContext.pers = supplier2; }},
            {"[<ALIEF2NR>][<ABESTNR2>]", "[][]", [this] { article().set(KEY("ArtklLiefArray"), Value(Array{
                                                               dicArray(article(), KEY("ArtklLiefArray")).at(0)})); }},
            {"<AIST> <AAUFTRAG> <ABESTELLT> <AVERKAUFT>", "10 2,5 3 42"},
            {"<AIST,,2>", "10,00"},
            {"[<AGEBINDE>]", "[]"},
            {"<AGEBINDE>", "6", [this] { dicSetLong(article(), KEY("ArtklGebinde"), 600); }},
            {"<AANZAHL>", "2,5", [] { lay.articleQty = 250; }},
        },
        [this] { screw(); });
}
