/*
 * Supplies a complete list window for widget tests: a store of generated records, a window on it
 * and a scripted answer to the column choice. ListWindowFixture builds them in order, fills the
 * display and shows the window before a test body runs. Tests then drive the window and read the
 * counters in TestList and ScriptedColumnChooser to see which hooks were reached. The window works
 * on the store by reference, so the store has to outlive it.
 */
#pragma once
#include "core/access/RecordAccess.h"
#include "framework/StoreFixture.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClBase.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/ColumnChooser.h"

#include <QApplication>
#include <memory>

// A module's store: its searched text is the name and the town.
class TestStore : public DictStore {
public:
    using DictStore::DictStore;
    // The line break keeps the two parts apart, so the end of a name and the start of a town do
    // not run together into a word that neither contains.
    QString searchText(const Dict& r) const override
    {
        return dicString(r, KEY("Name")) + QLatin1Char('\n') + dicString(r, KEY("Ort"));
    }
};

// A list window as a module builds one: its columns and filters, its own
// display pass (filter 0: all, filter 1: the inactive ones) and counters of
// the hooks the keys and clicks reach.
class TestList : public ClBase {
public:
    explicit TestList(RecordStore& store) : ClBase(store)
    {
        addColumn(QStringLiteral("Pos"), QStringLiteral("Pos"), true, 40);
        addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 160);
        addColumn(QStringLiteral("Ort"), QStringLiteral("Ort"), true, 100);
        addColumn(QStringLiteral("Umsatz"), QStringLiteral("Umsatz"), true, 80);
        addColumn(QStringLiteral("Link"), QStringLiteral("Link"), true, 60);
        addColumn(QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), true, 90);
        addFilterItem(QStringLiteral("Alle"), 0);
        addFilterItem(QStringLiteral("Inaktive"), 1);
        setGroupMenuPos(2);
    }
    // Filter 0 leaves the choice to showAll. Any other filter walks the store in its current order
    // and appends between beginDisplay and endDisplay, so the rows keep the store's order and a
    // deleted record is skipped even when it is inactive.
    void fillDisp() override
    {
        if (aktFilter() == 0) {
            state().showAll();
        } else {
            state().beginDisplay();
            for (int i = 0; i < store().count(); ++i)
                if (!store().isDeleted(i) && dicBool(store().dict(i), KEY("Inaktiv")) && compareAllStrings(i))
                    state().appendToDisplay(i);
            state().endDisplay();
        }
    }
    // Unlike the other three hooks, which only count, this one really adds a record and then
    // recalculates the display.
    void newEntry() override
    {
        ++news;
        addListEntry(nullptr, true);
        calcDisp(2);
    }
    void editEntry() override { ++edits; }
    void takeEntry() override { ++takes; }
    void deleteEntry() override { ++deletes; }
    int news = 0, edits = 0, takes = 0, deletes = 0;
};

// A column choice answered from the test.
class ScriptedColumnChooser : public ColumnChooser {
public:
    bool chooseColumns(QWidget*, const QString& module, Array& columns) override
    {
        ++asked;
        lastModule = module;
        // The change is applied before the answer is returned, so with accept set to false the
        // caller gets a refusal together with an altered array. An empty change leaves the columns
        // alone.
        if (change) change(columns);
        return accept;
    }
    int asked = 0;
    QString lastModule;
    bool accept = true;
    std::function<void(Array&)> change;
};

// Generated persons: "Name" of 26 surnames and numbers, towns, turnovers, every seventh inactive.
inline Array generatedRecords(int n)
{
    static const char* names[] = {"Adler", "Becker", "Claus", "Dorn", "Ebert", "Fuchs", "Graf", "Haas", "Imhof",
                                  "Jung", "Kraus", "Lang", "Maier", "Nolte", "Otto", "Peters", "Quast", "Roth",
                                  "Sauer", "Thiel", "Ulrich", "Vogel", "Wolf", "Xaver", "Yilmaz", "Zander"};
    static const char* towns[] = {"Berlin", "Hamburg", "München", "Köln", "Leipzig"};
    Array a;
    for (int i = 0; i < n; ++i) {
        Dict d;
        d.set(KEY("Link"), Value::int64(i + 1));
        // Because 7 and 26 share no factor, any 26 records in a row use each surname once, out of
        // alphabetical order: "Adler 0", "Haas 1", "Otto 2". The number keeps the names unique.
        d.set(KEY("Name"), Value(QStringLiteral("%1 %2").arg(QString::fromUtf8(names[(i * 7) % 26])).arg(i)));
        d.set(KEY("Ort"), Value(QString::fromUtf8(towns[i % 5])));
        // The turnovers jump about (0, 7919, 5831 and so on) and do not repeat within the first
        // 10007 records, so sorting by them visibly reorders the list.
        d.set(KEY("Umsatz"), Value::int64((i * 7919) % 10007));
        // Starts at index 3, then 10 and 17; the fixture's 300 records contain 43 inactive ones.
        if (i % 7 == 3) d.set(KEY("Inaktiv"), Value(true));
        a.append(Value(d));
    }
    return a;
}

// A store of generated records with its shown window.
class ListWindowFixture : public StoreFixture {
protected:
    // The chooser is registered before the window exists, and the columns are set up before the
    // display is calculated. Processing the events at the end lets the pending show and resize
    // take effect before a test looks at the window.
    void SetUp() override
    {
        StoreFixture::SetUp();
        setColumnChooser(&chooser);
        store = std::make_unique<TestStore>(QStringLiteral("Testliste"), generatedRecords(300));
        list = std::make_unique<TestList>(*store);
        list->awakeFromNib();
        list->resize(900, 600);
        list->calcDisp(1);
        list->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first because it still refers to the store. The chooser is a member of
        // the fixture, so its registration is withdrawn before the fixture itself is destroyed.
        list.reset();
        store.reset();
        setColumnChooser(nullptr);
        StoreFixture::TearDown();
    }
    QString nameAt(int row) const { return dicString(list->state().recordAt(row), KEY("Name")); }
    ScriptedColumnChooser chooser;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<TestList> list;
};
