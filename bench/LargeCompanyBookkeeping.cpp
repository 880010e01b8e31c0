// The large company's bookkeeping (see LargeCompany.h).
#include "LargeCompany.h"

#include "bookkeeping/file/BuchModule.h"
#include "core/access/PrefAccess.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstring>
#include <random>

namespace bench {
namespace {
// The bookings draw from this list with a literal 15, which has to match its length.
const QStringList bookingTexts = {"Miete", "Büromaterial", "Telefon", "Porto", "Tankstelle", "Bewirtung",
                                  "Versicherung", "Wartung", "Zeitschriften", "Reisekosten", "Gebühren",
                                  "Werbung", "Strom", "Software", "Fortbildung"};
// Copies the records as raw bytes, so R must be plain data and the very record type of that list.
// Growing comes before bytes(), because it may move the memory, and size is set once the rows are
// in place.
template <class R>
void fill(ListKind kind, const std::vector<R>& records)
{
    RecordListHeader& h = recordList(kind);
    growRecordArray(&h, int64_t(records.size()), false);
    std::memcpy(h.bytes(), records.data(), records.size() * sizeof(R));
    h.size = int64_t(records.size());
}

// In hundredths of a percent, so 760 is 7.6 %. The draw for bookings uses the literal 7 as the
// length.
const int16_t rates[7] = {0, 700, 1900, 240, 760, 1000, 2000};
// Accounts are told apart by position alone: 0 to 19 are money accounts, 20 to 79 income, and 80
// to 299 expenses.
constexpr int moneyAccounts = 20;
constexpr int incomeAccounts = 60;
constexpr int moneyGroups = 4;
} // namespace

LargeBookkeeping makeBookkeeping(int bookings, uint32_t seed)
{
    std::mt19937 rng(seed);
    auto number = [&](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
    LargeBookkeeping b;

    for (int g = 0; g < largeCompanyAccountGroups; ++g) {
        ProfitRecord r{};
        // Links count from 1 and dictionary indexes from 0. Accounts and bookings below keep the
        // same rule.
        r.p_link = g + 1;
        r.nr = (g + 1) * 10;
        r.geld = g < moneyGroups ? 1 : 0;
        r.listPosition = int16_t(g + 1);
        r.pDicIdx = g;
        b.groups.push_back(r);
        b.groupDicts.append(Value(Dict{{KEY("Link"), Value::int64(g + 1)},
                                       {KEY("Name"), Value(QStringLiteral("Gruppe %1").arg(r.nr))},
                                       {KEY("Pos"), Value::int64(g + 1)}}));
    }

    for (int k = 0; k < largeCompanyAccounts; ++k) {
        const bool money = k < moneyAccounts;
        const bool income = !money && k < moneyAccounts + incomeAccounts;
        KontoRecord r{};
        r.ktoLink = k + 1;
        r.datev_nr = money ? 1000 + k : 4000 + k;
        r.listPosition = int16_t(k + 1);
        r.kDicIdx = k;
        r.b = uint16_t((money ? kontoGeldkto | kontoAnfEuro : 0) | (income ? kontoEinnahme : 0));
        // Money accounts go round groups 1 to 4 and the others round groups 5 to 40, so no group
        // mixes both. Account 19 lands in group 4, account 20 in group 25.
        r.gruppeLink = money ? 1 + k % moneyGroups : moneyGroups + 1 + k % (largeCompanyAccountGroups - moneyGroups);
        r.umst_satz = uint16_t(k % 7);
        if (!money && k % 9 == 0) r.priv_proz = int16_t(number(1, 5) * 1000);
        Dict d{{KEY("Link"), Value::int64(k + 1)},
               {KEY("Name"), Value(QStringLiteral("%1 %2").arg(money ? "Bank" : income ? "Erlöse" : "Aufwand").arg(k))},
               {KEY("Abk"), Value(QStringLiteral("K%1").arg(k))}};
        if (money) d.set(KEY("Anfang"), Value::int64(int64_t(number(0, 5'000'000))));
        if (k == largeCompanyAccounts - 1) d.set(KEY("VorsteuerKonto"), Value(true));
        b.accounts.push_back(r);
        b.accountDicts.append(Value(d));
    }

    const int first = int(dayNumberOfQDate(QDate(largeCompanyFirstYear, 1, 1)));
    const int last = int(dayNumberOfQDate(QDate(largeCompanyFirstYear + largeCompanyYears - 1, 12, 31)));
    b.bookings.reserve(size_t(bookings));
    b.bookingDicts.reserve(bookings);
    int year = 0, numberInYear = 0;
    for (int i = 0; i < bookings; ++i) {
        BuchRecord r{};
        // Spreads the bookings evenly and in ascending order. The ten years have 3653 days, so
        // booking 500,000 of a million falls 1826 days after the first. The product exceeds 32
        // bits, hence the int64_t.
        r.date = uint16_t(first + int64_t(last - first + 1) * i / bookings);
        const int y = yearOfDayNumber(r.date);
        // Numbers restart at 1 when the year changes. This works only because the dates ascend;
        // year begins at 0, so the first booking gets 1 too.
        numberInYear = y == year ? numberInYear + 1 : 1;
        year = y;
        r.buch_nr = numberInYear;
        // A position from 20 to 299, which becomes a Link by the + 1 below, whereas geld is drawn
        // as a Link already.
        const int contra = number(moneyAccounts, largeCompanyAccounts - 1);
        // Every tenth booking goes through the first money account, so that one
        // account's report spans some 100,000 bookings of the ten years.
        const int geld = number(1, moneyAccounts);
        // geld is drawn for the tenth bookings as well, so this rule does not shift the random
        // sequence.
        r.geldLinkNew = i % 10 == 0 ? 1 : geld;
        r.gegenLinkNew = rng() % 40 == 0 ? number(1, moneyAccounts) : contra + 1;  // a few transfers
        r.umst = rates[rng() % 7];
        r.wert_brutto = int64_t(number(100, 500'000));
        r.b_bit = uint16_t(rng() % 50 == 0 ? 0 : buchEuro);
        if (rng() % 100 == 0) r.b_bit |= buchHaushalt;
        r.b_link = i + 1;
        r.dicIdx = i;
        b.bookings.push_back(r);
        Dict d{{KEY("Link"), Value::int64(i + 1)},
               {KEY("Name"), Value(QStringLiteral("%1 %2").arg(bookingTexts[int(rng() % 15)]).arg(number(1, 9999)))},
               {KEY("CreateTime"), Value(dateOfDayNumber(r.date))},
               {KEY("ChangeTime"), Value(dateOfDayNumber(r.date))},
               {KEY("Mitarbeiter"), Value::int64(number(1, 20))}};
        if (rng() % 5 == 0) d.set(KEY("Remark"), Value(QStringLiteral("Beleg %1").arg(number(1, 99999))));
        b.bookingDicts.append(Value(d));
    }
    return b;
}

void installBookkeeping(BuchModule& module, const LargeBookkeeping& books)
{
    // The records go into the program-wide lists and their dictionaries into the module's root.
    // Both must come from the same books, since the records point to the dictionaries by index.
    fill(ListBuch, books.bookings);
    fill(ListKonto, books.accounts);
    fill(ListProfit, books.groups);
    Dict root = module.rootDictionary();
    // Deep copies, because freshLargeBooks passes the one shared set of books each time. Otherwise
    // a change made through one module would show up in the next.
    root.set(KEY("BuchArray"), Value(books.bookingDicts.deepCopy()));
    root.set(KEY("KontoArray"), Value(books.accountDicts.deepCopy()));
    root.set(KEY("ProfitArray"), Value(books.groupDicts.deepCopy()));
    addLargeCompanyAfa(root);
    // Attached last, when the root holds the arrays of bookings, accounts, groups and assets.
    module.books().attach(root);
}

IoResult writeLargeBookkeeping(const QString& path, int bookings)
{
    BuchModule module;
    module.setUp();
    installBookkeeping(module, makeBookkeeping(bookings));
    return module.writeFile(path, false);
}

const LargeBookkeeping& largeBookkeeping()
{
    // Made on the first call and kept until the program ends, so the cost of a million bookings
    // arises once. It falls into whatever first asks for the books.
    static const LargeBookkeeping b = makeBookkeeping();
    return b;
}

void setPeriodYear(int year)
{
    // Stored in the preferences and not in a module, so the period stays in force until it is set
    // again.
    prefSetLong(KEY("TimeStart"), dayNumberOfQDate(QDate(year, 1, 1)));
    prefSetLong(KEY("TimeEnd"), dayNumberOfQDate(QDate(year, 12, 31)));
}

std::unique_ptr<BuchModule> freshLargeBooks()
{
    // The lists are shared, so only one such module can be in use at a time: a further call
    // empties and refills the records the earlier one works on.
    clearRecordLists();
    auto m = std::make_unique<BuchModule>();
    m->setUp();
    installBookkeeping(*m, largeBookkeeping());
    setPeriodYear(largeCompanyFirstYear + largeCompanyYears - 1);
    return m;
}

} // namespace bench
