/*
 * Checks the supplier menu of the article list, which offers either the suppliers or the persons
 * currently shown in the person list, and sets the first supplier of the marked articles. The menu
 * is built when it is about to open, so menuTitles, which sends that signal, has to run before
 * item looks for an entry. The person list is found through the window registry under the name
 * "Personen". The test switches the source of the menu, sets a supplier, refuses a change and
 * finally removes the supplier.
 */
#include "articles/widgets/ArticleListWindowFixture.h"
#include "support/Children.h"

#include "articles/functions/SupplierEntries.h"
#include "contacts/widgets/ClPerson.h"
#include "core/text/Localizable.h"
#include "core/widgets/WindowRegistry.h"
#include "support/Shots.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {
class ArticleSupplierMenuTest : public ArticleListWindowFixture {
protected:
    // The order matters: the registry must let go of the person list before it is destroyed, and
    // the list must go before the base class clears away the persons it works on.
    void TearDown() override
    {
        windowRegistry().registerWindow(QStringLiteral("Personen"), nullptr);
        personList.reset();
        ArticleListWindowFixture::TearDown();
    }
    Dict supplier(const QString& name, bool inactive = false)
    {
        Dict p = add(name);
        p.set(KEY("GroupIdxSet"), Value(IndexSet{2}));  // the group "Lieferant"
        if (inactive) dicSetBool(p, KEY("Inaktiv"), true);
        return p;
    }
    // The menu as the user opens it: its titles, "[x] " before a ticked one, "-" for a separator.
    QStringList menuTitles()
    {
        emit childNamed<QMenu>(*window, "lieferantenMenu")->aboutToShow();
        QStringList out;
        for (QAction* a : childNamed<QMenu>(*window, "lieferantenMenu")->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : (a->isChecked() ? QStringLiteral("[x] ") : QString()) + a->text());
        return out;
    }
    // Gives null when no entry has exactly this title. The entries are searched afresh on each
    // call, so no action from an earlier filling of the menu is kept.
    QAction* item(const QString& title)
    {
        for (QAction* a : childNamed<QMenu>(*window, "lieferantenMenu")->actions())
            if (a->text() == title) return a;
        return nullptr;
    }
    // The menu shows a person as number, space and name, for example "7 Meier" for number 7.
    static QString titleOf(const Dict& p) { return dicString(p, KEY("Nr")) + QLatin1Char(' ') + persAdrName1Disp(p, 0); }
    std::unique_ptr<ClPerson> personList;
};
} // namespace

TEST_F(ArticleSupplierMenuTest, TheMenuOffersSuppliersOrThePersonsOfThePersonListAndSetsTheFirstSupplier)
{
    const Dict werk = supplier(QStringLiteral("Papierwerk"));
    supplier(QStringLiteral("Altlieferant"), true);
    // Meier is in no supplier group, so the first menu must leave him out and the second must
    // offer him.
    const Dict meier = add(QStringLiteral("Meier"));
    article(QStringLiteral("A4 Papier"));
    article(QStringLiteral("Toner"));
    showList();

    EXPECT_EQ(menuTitles(), (QStringList{"[x] Lieferanten anzeigen", "Personen der Personenliste anzeigen", "-",
                                         "Kein Lieferant", titleOf(werk)}))
        << "suppliers only, the inactive one left out";

    // The persons the person list shows, whatever their groups.
    personList = std::make_unique<ClPerson>(*pers);
    personList->awakeFromNib();
    // The person list is filled first and then narrowed by the search, which leaves only Meier in
    // it.
    personList->calcDisp(1);
    childNamed<QLineEdit>(*personList, "searchField")->setText(QStringLiteral("Meier"));
    personList->searchFilter();
    windowRegistry().registerWindow(QStringLiteral("Personen"), personList.get());
    // Opens the menu again so that its entries are up to date before one of them is triggered.
    menuTitles();
    item(QStringLiteral("Personen der Personenliste anzeigen"))->trigger();
    EXPECT_EQ(prefLong(KEY("LieferantShowMode"), 0), 1);
    // "Papierwerk" is missing now although it is a supplier, because the person list does not show
    // it.
    EXPECT_EQ(menuTitles(), (QStringList{"Lieferanten anzeigen", "[x] Personen der Personenliste anzeigen", "-",
                                         "Kein Lieferant", titleOf(meier)}));
    childNamed<QMenu>(*window, "lieferantenMenu")->popup(window->mapToGlobal(QPoint(20, 20)));
    // The menu has to be laid out and painted before it is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(childNamed<QMenu>(*window, "lieferantenMenu")->grab().toImage(), dataFolder(), QStringLiteral("lieferantenmenu.png")));
    childNamed<QMenu>(*window, "lieferantenMenu")->hide();

    // A person sets the first supplier of the marked articles, after the question.
    select({0});
    prompts.answer(loc(QStringLiteral("Yes")));
    item(titleOf(meier))->trigger();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text,
              QStringLiteral("Wirklich den 1. Lieferanten von allen markierten Artikeln auf \"Meier\" setzen?"));
    // Display rows are turned into store rows through disp, so the check looks at the article that
    // was really marked.
    const Dict marked = arts->store().dict(window->disp().indexAt(0));
    EXPECT_EQ(liefEntry(marked, 0).value_or(Dict()).value(KEY("LiefLink")).toInt64(), linkOf(meier));
    EXPECT_EQ(dicString(liefEntry(marked, 0).value_or(Dict()), KEY("LiefName")), QStringLiteral("Meier"));
    const Dict other = arts->store().dict(window->disp().indexAt(1));
    EXPECT_FALSE(liefEntry(other, 0).value_or(Dict()).contains(KEY("LiefLink"))) << "only the marked article";
    // The column "L-Nr" shows the supplier's name.
    EXPECT_EQ(column(QStringLiteral("L-Nr")).first(), QStringLiteral("Meier"));

    // "No" changes nothing; no supplier removes the person again.
    prompts.answer(loc(QStringLiteral("No")));
    item(QStringLiteral("Kein Lieferant"))->trigger();
    EXPECT_EQ(dicString(liefEntry(marked, 0).value_or(Dict()), KEY("LiefName")), QStringLiteral("Meier"));
    prompts.answer(loc(QStringLiteral("Yes")));
    item(QStringLiteral("Kein Lieferant"))->trigger();
    // Both keys are taken out of the entry, not set to 0 or to an empty text. The record fetched
    // before the removal shows this too, since it shares its data with the store.
    EXPECT_FALSE(liefEntry(marked, 0).value_or(Dict()).contains(KEY("LiefLink")));
    EXPECT_FALSE(liefEntry(marked, 0).value_or(Dict()).contains(KEY("LiefName")));
    EXPECT_TRUE(prompts.done());
}
