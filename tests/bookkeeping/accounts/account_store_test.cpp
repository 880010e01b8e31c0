/*
 * Runs the account and group stores through the books fixture: creating the default chart, finding
 * accounts by Link, kind or number, labels, sorting, moving and the group popup. A test fills the
 * stores with createDefaultKonten(), addKonto() or addGruppe(), then reads records and
 * dictionaries by index, where the same index names both sides of one account. Links stay with an
 * account while indexes change on a sort or a move, so order is checked by collecting the Links.
 * Switches such as g.master, g.protocol and showHidden are shared state and are set back after
 * use.
 */
#include "bookkeeping/BooksFixture.h"

#include <QFile>
#include <gtest/gtest.h>

class AccountStoreTest : public BooksFixture {};

TEST_F(AccountStoreTest, TheDefaultChartHasTheSameLinksOnEveryStation)
{
    // The second pass needs setUp() to empty the stores, because createDefaultKonten() returns
    // false over an existing chart.
    for (int station : {0, 2}) {
        setStation(station);
        module->setUp();
        ASSERT_TRUE(konten().createDefaultKonten());
        ASSERT_EQ(konten().count(), 31);
        ASSERT_EQ(gruppen().count(), 2);
        for (int i = 0; i < 31; ++i) {
            const KontoRecord* k = konten().record(i);
            // Chart Links carry no station byte: station 2 also gets plain 1 to 31, so a chart
            // account has the same Link on both stations.
            EXPECT_EQ(k->ktoLink, i + 1);
            EXPECT_EQ(k->listPosition, i + 1);
            EXPECT_EQ(dicLong(konten().dict(i), KEY("Link")), i + 1);
            EXPECT_TRUE(konten().dict(i).contains(KEY("CreateTime")));
            // Every account finds its group.
            const int group = gruppen().findGruppeByLink(k->gruppeLink, -1);
            ASSERT_GE(group, 0);
            // The money flag of an account must agree with that of its group, compared as booleans
            // since one is a field and the other a bit.
            EXPECT_EQ(gruppen().record(group)->geld != 0, (k->b & kontoGeldkto) != 0);
        }
        EXPECT_EQ(konten().kontoLabel(0), QStringLiteral("Geldkonto 01"));
        EXPECT_EQ(konten().record(0)->datev_nr, 1001);
        EXPECT_EQ(konten().kontoLabel(10), QStringLiteral("Gegenkonto 11"));
        EXPECT_EQ(konten().record(10)->datev_nr, 4001);
        EXPECT_EQ(konten().kontoLabel(24), QStringLiteral("Einnahme"));
        EXPECT_EQ(konten().record(24)->b & kontoEinnahme, kontoEinnahme);
        EXPECT_TRUE(konten().dict(24).contains(KEY("Color")));
        EXPECT_EQ(konten().record(30)->datev_nr, 4021);
        EXPECT_EQ(konten().kontoLabel(30), QStringLiteral("MwstSolo"));
        // The result is an index, not a Link: index 30 is the account with Link 31.
        EXPECT_EQ(konten().inputVatAccount(), 30);
        EXPECT_EQ(gruppen().record(0)->nr, 10);
        EXPECT_EQ(gruppen().record(1)->nr, 40);
        EXPECT_EQ(dicString(gruppen().dict(1), KEY("Name")), QStringLiteral("Standard Gegenkontengruppe"));
        // The counters start behind the chart, with this station's byte.
        EXPECT_EQ(konten().nextKontoLink(), makeLink(station, 32));
        EXPECT_EQ(gruppen().nextProfitLink(), makeLink(station, 3));
        EXPECT_FALSE(konten().createDefaultKonten());  // not over an existing chart
    }
}

TEST_F(AccountStoreTest, AMissingLinkIsFoundNowhere)
{
    addKonto(5, kontoGeldkto);
    EXPECT_EQ(konten().findKontoByLink(5, false), 0);
    EXPECT_EQ(konten().findKontoByLink(31, true), -1);
    g.master = 1;
    // The box has to be announced before the call that raises it; here it comes with master on and
    // false as the second argument.
    prompts.expectMessage();
    EXPECT_EQ(konten().findKontoByLink(31, false), -1);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Konto-Link nicht gefunden"));
    g.master = 0;
    EXPECT_EQ(konten().inputVatAccount(), -1);  // no mark, whatever Links there are
}

TEST_F(AccountStoreTest, TheFirstVisibleAccountOfAKindOrElseTheFirstAccount)
{
    // An empty list gives 0 in place of a Link.
    EXPECT_EQ(konten().findKontoLinkByKind(0), 0);
    addKonto(1, 0, "Aufwand");
    addKonto(2, kontoGeldkto | kontoHide, "Versteckt");
    addKonto(3, kontoGeldkto, "Inaktiv");
    // The Dict is a handle on the stored dictionary, so setting the key here makes the account
    // itself inactive.
    Dict inactive = konten().dict(2);
    dicSetBool(inactive, KEY("Inaktiv"), true);
    EXPECT_EQ(konten().findKontoLinkByKind(0), 1);  // none visible: the first account, of another kind
    EXPECT_EQ(konten().findKontoLinkByKind(2), 1);
    // Showing hidden accounts lets Link 2 qualify; with that off and inactive ones shown, the
    // search goes on to Link 3.
    books().view().showHidden = true;
    EXPECT_EQ(konten().findKontoLinkByKind(0), 2);
    books().view().showHidden = false;
    prefSetBool(KEY("ShowKontoInaktive"), true);
    EXPECT_EQ(konten().findKontoLinkByKind(0), 3);
    EXPECT_EQ(konten().findKontoLinkByKind(1), 1);
    // An expense account is a contra account that is not income.
    addKonto(4, kontoEinnahme, "Erlöse");
    // With the income account at the front, kinds 1 and 2 stop at it, while kind 3 passes over it
    // to Link 1.
    konten().moveKontoEntry(3, 0);
    EXPECT_EQ(konten().findKontoLinkByKind(1), 4);
    EXPECT_EQ(konten().findKontoLinkByKind(2), 4);
    EXPECT_EQ(konten().findKontoLinkByKind(3), 1);
}

TEST_F(AccountStoreTest, LabelsAndOpeningBalances)
{
    const int i = addKonto(4, kontoGeldkto, QString(), 4711);
    Dict d = konten().dict(i);
    // The label falls back from Abk to Name to the number, so the name must go before the number
    // shows.
    d.remove(KEY("Name"));
    EXPECT_EQ(konten().kontoLabel(i), QStringLiteral("Konto 4711"));
    dicSetString(d, KEY("Name"), "Bank");
    EXPECT_EQ(konten().kontoLabel(i), QStringLiteral("Bank"));
    dicSetString(d, KEY("Abk"), "BK");
    EXPECT_EQ(konten().kontoLabel(i), QStringLiteral("BK"));
    // An index past either end gives a placeholder text, so callers may pass the -1 of a failed
    // search.
    EXPECT_EQ(konten().kontoLabel(konten().count()), QStringLiteral("!Konto fehlt!"));
    EXPECT_EQ(konten().kontoLabel(-1), QStringLiteral("!Konto fehlt!"));

    prefSetDouble(KEY("EuroFaktor"), 2.0);
    dicSetMoney(d, KEY("Anfang"), 1000);
    // Without kontoAnfEuro the stored amount is divided by the factor: 1000 / 2.0 = 500. With the
    // flag it is taken as it stands.
    EXPECT_EQ(konten().kontoAnfang(i), 500);  // stated in the other currency
    konten().record(i)->b |= kontoAnfEuro;
    EXPECT_EQ(konten().kontoAnfang(i), 1000);
}

TEST_F(AccountStoreTest, ANewAccountGetsTheStationAndTheNextCounter)
{
    setStation(2);
    EXPECT_EQ(konten().nextKontoLink(), 0x02000001);
    addKonto(31, 0);  // made on another station: its counter counts all the same
    const int i = konten().newKontoEntry(nullptr, nullptr, true);
    // The highest counter in use is 31, so the next is 32, or 0x20, below station byte 2.
    EXPECT_EQ(konten().record(i)->ktoLink, 0x02000020);
    EXPECT_EQ(konten().record(i)->listPosition, 2);
    EXPECT_EQ(konten().record(i)->b & kontoAnfEuro, kontoAnfEuro);
    EXPECT_TRUE(dicBool(konten().dict(i), KEY("Changed")));
    EXPECT_EQ(konten().findKontoByLink(0x02000020, true), i);
}

TEST_F(AccountStoreTest, PositionOrderIsAlwaysAscendingAndTiesKeepTheirDisplayOrder)
{
    for (int link : {1, 2, 3, 4}) addKonto(link, 0);
    // Links 1 to 4 get positions 3, 1, 2, 2. Links 3 and 4 tie, and display values 9 and 4 put
    // Link 4 first, which gives 2, 4, 3, 1.
    konten().record(0)->listPosition = 3;
    konten().record(1)->listPosition = 1;
    konten().record(2)->listPosition = 2;
    konten().record(3)->listPosition = 2;
    konten().record(2)->disp = 9;
    konten().record(3)->disp = 4;
    // A descending direction is set beforehand to show that sorting by position resets it to 0.
    konten().table()->sortDirection = 1;
    konten().sortKonten(0);
    EXPECT_EQ(konten().table()->sortDirection, 0);
    std::vector<int32_t> links;
    for (int i = 0; i < 4; ++i) links.push_back(konten().record(i)->ktoLink);
    EXPECT_EQ(links, (std::vector<int32_t>{2, 4, 3, 1}));
    EXPECT_EQ(konten().findKontoByLink(1, true), 3);

    // By number, descending; the Link decides between equal numbers.
    for (int i = 0; i < 4; ++i) konten().record(i)->datev_nr = 100;
    konten().table()->sortDirection = 1;
    konten().sortKonten(2);
    // With equal numbers everywhere, a strictly negative result for each neighbouring pair shows
    // that the Link leaves no ties.
    for (int i = 0; i + 1 < 4; ++i) EXPECT_LT(konten().compareKonto(i, i + 1), 0);
}

TEST_F(AccountStoreTest, SortingIsLoggedOnlyWithTheProtocolSwitch)
{
    useDataFolder(dataFolder());
    for (int link : {1, 2}) addKonto(link, 0);
    const auto logged = [&] {
        QFile f(dataFolder() + "Protokoll.txt");
        // A file that can't be opened counts as no entries, which covers the time before anything
        // is logged.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).count(QStringLiteral("Sort 2 Konten")) : 0;
    };
    g.debug = 1;
    konten().sortKonten(2);
    EXPECT_EQ(logged(), 0) << "Debug alone does not log the sort";
    g.debug = 0;
    g.protocol = 1;
    konten().sortKonten(2);
    EXPECT_EQ(logged(), 1);
    g.protocol = 0;
}

TEST_F(AccountStoreTest, MovingRenumbersTheUsersOrder)
{
    for (int link : {1, 2, 3, 4}) addKonto(link, 0);
    // Cleared so that the list flag checked below can come from the move alone.
    changeFlags().clearAll();
    // Index 0 goes to index 2 and the entries between close up; positions are then rewritten as
    // index + 1.
    konten().moveKontoEntry(0, 2);
    std::vector<int32_t> links;
    for (int i = 0; i < 4; ++i) {
        links.push_back(konten().record(i)->ktoLink);
        EXPECT_EQ(konten().record(i)->listPosition, i + 1);
    }
    EXPECT_EQ(links, (std::vector<int32_t>{2, 3, 1, 4}));
    EXPECT_EQ(konten().findKontoByLink(1, true), 2);
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Konto")));
    // Target 4 is one past the last index, 3, so the call leaves the order alone.
    konten().moveKontoEntry(3, 4);  // outside: nothing
    EXPECT_EQ(konten().record(3)->ktoLink, 4);
}

TEST_F(AccountStoreTest, NumbersAreLookedUpFromTheEndAmongTheLiveAccounts)
{
    addKonto(1, 0, QString(), 4000);
    addKonto(2, 0, QString(), 4000);
    addKonto(3, 0, QString(), 4000);
    konten().deleteKontoEntry(2, true);
    EXPECT_EQ(konten().findKontoByNr(4000, false, -1), 1);
    // Passing the index of the last hit leaves that entry out and gives the next match towards the
    // front.
    EXPECT_EQ(konten().findKontoByNr(4000, false, 1), 0);
    prompts.expectMessage();
    EXPECT_EQ(konten().findKontoByNr(4001, true, -1), -1);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Konto Nr. 4001\nist nicht in der Liste"));
}

TEST_F(AccountStoreTest, GroupChoicesListTheGroupsOfTheKind)
{
    addGruppe(7, 1, 10);
    addGruppe(8, 0, 40);
    addGruppe(9, 1, 5);
    Dict d = gruppen().dict(2);
    dicSetString(d, KEY("Name"), "Bank");
    int position = -1;
    const auto choices = konten().fillGruppePopup(true, 9, &position);
    ASSERT_EQ(choices.size(), 2u);
    // Choices keep the order of the store, so number 5 stands after number 10, and numbers are
    // padded to two digits.
    EXPECT_EQ(choices[1].title, QStringLiteral("05 Bank"));
    EXPECT_EQ(choices[1].groupIndex, 2);
    EXPECT_EQ(position, 1);
    konten().fillGruppePopup(false, 9, &position);
    // Group 9 is a money group and not among the contra choices, so the position falls back to the
    // first one.
    EXPECT_EQ(position, 0);
}
