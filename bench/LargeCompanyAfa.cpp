// The large company's fixed assets (see LargeCompany.h).
#include "LargeCompany.h"

#include "bookkeeping/records/AfaRecord.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"

#include <QDate>
#include <QStringList>
#include <cstring>
#include <random>

namespace bench {
namespace {
// The draw below uses the literal 15 as the length of this list, so the two have to be changed
// together.
const QStringList assetTexts = {"Drehbank", "Laptop", "Lieferwagen", "Regal", "Server", "Drucker", "Schreibtisch",
                                "Bürostuhl", "Kopierer", "Telefonanlage", "Gabelstapler", "Kasse", "Monitor",
                                "Kompressor", "Werkbank"};
// In hundredths of a percent: 1900 is 19 %.
const int16_t rates[3] = {1900, 700, 0};
} // namespace

void addLargeCompanyAfa(Dict& root, int count, uint32_t seed)
{
    std::mt19937 rng(seed);
    // Both ends are included: number(1, 20) can give 1 as well as 20.
    auto number = [&](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
    const int first = int(dayNumberOfQDate(QDate(largeCompanyFirstYear, 1, 1)));
    const int last = int(dayNumberOfQDate(QDate(largeCompanyFirstYear + largeCompanyYears - 1, 12, 31)));
    std::vector<AfaRecord> records(static_cast<size_t>(count));
    Array dicts;
    dicts.reserve(count);
    for (int i = 0; i < count; ++i) {
        AfaRecord& r = records[size_t(i)];
        r = AfaRecord{};
        // The day number is stored in 16 bits, so a range of years reaching past day 65535 would
        // wrap.
        r.kaufdatum = uint16_t(number(first, last));
        r.jahre = number(1, 20);
        r.nettopreis = int64_t(number(10'000, 50'000'000));
        r.mwst = rates[rng() % 3];
        r.b_bit = rng() % 50 == 0 ? 0 : afaEuro;
        r.vongeldkontoLink = number(1, 20);
        r.geldgruppeLink = 1;
        r.gegengruppeLink = 5;
        r.angelegt = rng() % 3 == 0 ? 0 : 1;
        // The index counts from 0 and the Link from 1. The record finds its dictionary by
        // position, so record and dictionary i must be made in the same pass and never sorted
        // apart.
        r.aDicIdx = i;
        r.afaLink = i + 1;
        const QString name = QStringLiteral("%1 %2").arg(assetTexts[int(rng() % 15)]).arg(number(1, 999));
        Dict d{{KEY("Link"), Value::int64(i + 1)},
               {KEY("Name"), Value(name)},
               {KEY("GeldName"), Value(name)},
               {KEY("GegenName"), Value(QStringLiteral("AfA ") + name)},
               {KEY("ChangeTime"), Value(dateOfDayNumber(r.kaufdatum))}};
        if (rng() % 4 == 0) d.set(KEY("Remark"), Value(QStringLiteral("Inventar-Nr. %1").arg(number(1, 99999))));
        dicts.append(Value(d));
    }
    RecordListHeader& h = recordList(ListAfa);
    // The table is grown before its address is taken, since growing may move the memory. The copy
    // starts at the front and so replaces earlier rows, and size is set last to match.
    growRecordArray(&h, int64_t(records.size()), false);
    if (!records.empty()) std::memcpy(h.bytes(), records.data(), records.size() * sizeof(AfaRecord));
    h.size = int64_t(records.size());
    // Completes the other half of the assets; the table alone holds no names.
    root.set(KEY("AfaArray"), Value(dicts));
}

} // namespace bench
