// The documents of the large company: offers, orders, delivery notes,
// invoices, reminders, purchase orders, credit notes and letters over five
// years, each with its customer's addresses and 1 to 30 article lines, their
// numbers per year and their totals, made through the document store.
#include "LargeCompany.h"

#include "articles/functions/PriceRows.h"
#include "articles/functions/SalePrice.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/module/FakturLoad.h"
#include "documents/module/FakturModule.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktNew.h"
#include "documents/totals/FaktSummen.h"
#include "forms/formats/DefaultLayouts.h"
#include "forms/layout/RunGuards.h"

#include <QDate>
#include <QDir>
#include <array>
#include <random>
#include <vector>

namespace bench {
namespace {
// The kinds in their shares: a third invoices, the rest the other kinds.
constexpr std::array<int, 24> kindMix = {
    FaktKind::rechnung,    FaktKind::rechnung,    FaktKind::rechnung,     FaktKind::rechnung,     FaktKind::rechnung,
    FaktKind::rechnung,    FaktKind::rechnung,    FaktKind::rechnung,     FaktKind::angebot,      FaktKind::angebot,
    FaktKind::angebot,     FaktKind::angebot,     FaktKind::auftrag,      FaktKind::auftrag,      FaktKind::bestaetigung,
    FaktKind::lieferschein, FaktKind::lieferschein, FaktKind::lieferschein, FaktKind::erinnerung,  FaktKind::mahnung,
    FaktKind::bestellung,  FaktKind::bestellung,  FaktKind::gutschrift,   FaktKind::brief,
};

const std::array<const char*, 8> remarks = {"Lieferung frei Haus", "Selbstabholer", "Eilauftrag", "Teillieferung",
                                           "Rahmenvertrag", "Messeangebot", "Nachbestellung", "Expresszuschlag"};
} // namespace

// Appends `count` documents to the store, spread evenly over the years, and stops early if the
// store gives no new one; those already made stay. Persons, payment terms and articles are drawn
// from the given stores, and an empty list just leaves its part of the document out.
void addLargeCompanyDocuments(Documents& docs, const Persons& pers, const Articles& arts, int count, uint32_t seed)
{
    // The choices below draw from this one generator in sequence, so an added or removed draw
    // shifts what follows it for the same seed.
    std::mt19937 rng(seed);
    // Gives 0 to n - 1. n is a divisor and must be above zero, hence the isEmpty() tests before
    // the lists are drawn from.
    auto below = [&rng](int n) { return int(rng() % uint32_t(n)); };
    const Array persons = pers.persArray();
    const Array articles = arts.artklArray();
    const Array zahlarten = pers.zahlartArray();
    const int64_t first = dayNumberOfQDate(QDate(largeCompanyDocumentFirstYear, 1, 1));
    // Days from 1 January of the first year up to, but not including, 1 January after the last
    // one.
    const int64_t span = dayNumberOfQDate(QDate(largeCompanyDocumentFirstYear + largeCompanyDocumentYears, 1, 1)) - first;
    // Both counters start at zero for each year and are raised before use, so the first number of
    // a year is 1.
    std::array<int32_t, largeCompanyDocumentYears> faktNr{}, rechNr{};
    SuppressOutputGuard computeOnly;
    for (int n = 0; n < count; ++n) {
        const int index = newFaktur(docs, nullptr, nullptr, true);
        if (index < 0) return;
        FaktRecord& r = *docs.record(index);
        const int kind = kindMix[size_t(below(int(kindMix.size())))];
        // In date order, so that the numbers of a year rise with its days.
        const uint16_t day = uint16_t(first + int64_t(n) * span / count);
        // Since n stays below count, the day stays before first + span and this index within the
        // counters. With a span of 1826 days and 10000 documents, document 5000 falls on first +
        // 913.
        const int year = yearOfDayNumber(day) - largeCompanyDocumentFirstYear;
        r.fStatus = uint16_t(kind);
        r.dateOld[kind] = day;
        if (kind == FaktKind::rechnung && below(2) == 0) r.dateOld[FaktKind::lieferschein] = day;
        // A reminder needs the date of the invoice it follows, set 30 days back; in the first
        // January this lies before the first year.
        if (kind >= FaktKind::erinnerung && kind <= FaktKind::mahnung) r.dateOld[FaktKind::rechnung] = uint16_t(day - 30);
        r.fFakt_nr = ++faktNr[size_t(year)];
        // Counted apart from fFakt_nr: it rises only for kinds whose code lies from rechnung to
        // letzteMahnung, so offers or orders leave no gaps in the invoice numbers. The test
        // depends on the numeric order of the kinds.
        if (kind >= FaktKind::rechnung && kind <= FaktKind::letzteMahnung) r.setFRech_nr(++rechNr[size_t(year)]);
        r.set(FaktBit::gedruckt, true);
        // Documents of the last 90 days of the span stay open, the older ones are done.
        r.set(FaktBit::erledigt, day + 90 < first + span);
        r.set(FaktBit::rabatt, below(10) == 0);

        Dict d = docs.dict(index);
        if (!persons.isEmpty()) {
            const Dict p = persons.at(below(persons.size())).toDict();
            r.fPersLink = int32_t(dicLong(p, KEY("Link")));
            dicSetString(d, KEY("Name"), persAdrName1Disp(p, 0));
            dicSetString(d, KEY("FaktKundenNr"), dicString(p, KEY("Nr")));
            if (std::optional<Dict> a = persAdr(p, 0)) dicSetLong(d, KEY("FaktRechAdrLink"), dicLong(*a, KEY("Link")));
        }
        if (!zahlarten.isEmpty())
            r.fZahlartLink = int32_t(dicLong(zahlarten.at(below(zahlarten.size())).toDict(), KEY("Link")));
        // The percentage, 1 to 5, goes with the bit drawn above, so that no document has one
        // without the other.
        if (r.has(FaktBit::rabatt)) dicSetDouble(d, KEY("RabProz"), double(1 + below(5)));
        if (below(4) == 0) dicSetString(d, KEY("Remark"), QString::fromUtf8(remarks[size_t(below(int(remarks.size())))]));
        if (below(3) == 0) dicSetString(d, KEY("FaktIhrZeichen"), QStringLiteral("Bestellung %1").arg(below(100000)));

        if (kind != FaktKind::brief && !articles.isEmpty()) {
            // `lines` is filled below and not put back into d, so this relies on dicArray handing
            // out the document's own array.
            Array lines = dicArray(d, KEY("FormArtklArray"));
            const int lineCount = 1 + below(30);
            lines.reserve(lineCount);
            for (int l = 0; l < lineCount; ++l) {
                const Dict a = articles.at(below(articles.size())).toDict();
                Dict line;
                dicSetLong(line, KEY("ArtklLink"), dicLong(a, KEY("Link")));
                dicSetString(line, KEY("ArtklBezeich"), dicString(a, KEY("ArtklBezeich")));
                dicSetLong(line, KEY("ArtklAnzahl"), 100 * (1 + below(20)));
                dicSetMoney(line, KEY("FormArtklBrutto"), artklVkBrutto(0, a, true));
                dicSetLong(line, KEY("FormArtklMwst"), articleVatRate(a));
                dicSetMoney(line, KEY("FormArtklEkNetto"), artklEk(a, 0, 0));
                dicSetLong(line, KEY("FormArtklPEVk"), dicLong(a, KEY("Preiseinheit")));
                if (below(8) == 0) dicSetLong(line, KEY("FormArtklRabatt"), 100 * (1 + below(15)));
                // A deep copy gives the line a bundle of its own; a shared one would let a change
                // to the line reach the article.
                if (const Value* members = a.find(KEY("ArtklBundleArray")); members && members->isArray())
                    line.set(KEY("ArtklBundleArray"), members->deepCopy());
                lines.append(Value(line));
            }
            // The totals come after the last line and the discount, since they are computed from
            // the document as it stands in the store. Letters have no lines and skip this.
            putFaktSummen(docs, index);
        }
        markFakturChanged(docs, d);
    }
}

// Adds one invoice dated today with exactly `lines` random article lines and a 3 percent discount,
// and returns its index. Totals are not computed here. The article store must not be empty when
// `lines` is above zero, as its size is the divisor of the draw.
int addDocumentOfLines(Documents& docs, const Articles& arts, int lines, uint32_t seed)
{
    std::mt19937 rng(seed);
    const Array all = arts.artklArray();
    const int index = newFaktur(docs, nullptr, nullptr, true);
    FaktRecord& r = *docs.record(index);
    r.fStatus = FaktKind::rechnung;
    r.dateOld[FaktKind::rechnung] = todayDayNumber();
    r.set(FaktBit::rabatt, true);
    r.set(FaktBit::no_childs, false);
    Dict d = docs.dict(index);
    dicSetDouble(d, KEY("RabProz"), 3.0);
    Array list = dicArray(d, KEY("FormArtklArray"));
    for (int i = 0; i < lines; ++i) {
        const Dict a = all.at(int(rng() % uint32_t(all.size()))).toDict();
        Dict l;
        dicSetLong(l, KEY("ArtklLink"), dicLong(a, KEY("Link")));
        dicSetString(l, KEY("ArtklBezeich"), dicString(a, KEY("ArtklBezeich")));
        dicSetLong(l, KEY("ArtklAnzahl"), 100 * (1 + int(rng() % 20)));
        dicSetMoney(l, KEY("FormArtklBrutto"), artklVkBrutto(0, a, true));
        dicSetLong(l, KEY("FormArtklMwst"), articleVatRate(a));
        if (rng() % 5 == 0) dicSetLong(l, KEY("FormArtklRabatt"), 500);
        // Drawn independently of the discount above, so about one line in 35 carries both the
        // discount and this flag.
        if (rng() % 7 == 0) dicSetBool(l, KEY("FormArtklNoRabatt"), true);
        if (const Value* m = a.find(KEY("ArtklBundleArray")); m && m->isArray()) l.set(KEY("ArtklBundleArray"), m->deepCopy());
        list.append(Value(l));
    }
    return index;
}

// Makes the documents in a module of its own, packs it and writes it to `path`. A failed packing
// is returned at once and nothing is written.
IoResult writeLargeDocuments(const QString& path, const Persons& pers, const Articles& arts, int count)
{
    FakturModule module;
    module.setUpDefaults();
    // As a new data folder receives it: the installation's form layout of every kind.
    Array layouts = module.docs().formularFormatArray();
    // At least one layout must be in the file: LoadedCompanyForDocuments aborts without one and
    // takes the first for its invoices.
    if (layouts.isEmpty()) layouts.append(Value(defaultFormLayout()));
    addLargeCompanyDocuments(module.docs(), pers, arts, count);
    module.clean(true);
    // Has to come before pack(), so that the packed data includes the mark.
    markFakturConversionsDone(module.docs().root());
    IoResult packed = module.pack().result;
    if (!packed.ok()) return packed;
    return module.writeFile(path, false);
}

} // namespace bench
