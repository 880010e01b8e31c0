#include "documents/list/FaktSort.h"

#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/store/Groups.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {
// What a document is ordered by: a text (compared ignoring case) or up to
// three numbers, then its document number.
struct SortKey {
    // A text key lies in the store's kept sort texts (FaktListFigures), folded.
    const QString* text = nullptr;
    // The first eight units of the text, four to a word, so that most comparisons read no text.
    std::array<uint64_t, 2> head{};
    bool isText = false;
    std::array<double, 3> n{};
    int64_t faktNr = 0;
};

constexpr double noDate = -std::numeric_limits<double>::infinity();

double dateKey(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? v->toDate().secondsSince2001 : noDate;
}

// The codes whose key the fixed-size record holds alone.
bool keyInRecord(int code)
{
    switch (code) {
    case 0: case 2: case 4: case 6: case 7: case 8: case 10: case 24: return true;
    default: return code > 30;
    }
}

// The key of a text code in the record's dictionary, or none for the other codes.
std::optional<Key> textKeyOf(int code)
{
    switch (code) {
    case 3: return KEY("Debug");
    case 11: return KEY("FaktKundenNr");
    case 12: return KEY("Name");
    case 13: return KEY("Remark");
    case 23: return KEY("Device");
    case 26: return KEY("Campaign");
    case 27: return KEY("Term");
    case 28: return KEY("Content");
    case 29: return KEY("Source");
    case 30: return KEY("Medium");
    default: return std::nullopt;
    }
}

// Texts are folded once, so that comparing them is a plain comparison.
void makeSortText(FaktListFigures::SortText& t, const Dict& d, Key key)
{
    t.text = dicString(d, key).toCaseFolded();
    t.head = {};
    for (qsizetype i = 0; i < std::min<qsizetype>(t.text.size(), 8); ++i)
        t.head[size_t(i / 4)] |= uint64_t(t.text.at(i).unicode()) << (16 * (3 - i % 4));
    t.valid = true;
}

SortKey keyOf(const FaktRecord& r, const Dict& d, int code, const Array& personGroups)
{
    SortKey k;
    k.faktNr = r.fFakt_nr;
    auto has = [&](Key key) { return d.contains(key) ? 1.0 : 0.0; };
    switch (code) {
    case 0: k.n[0] = r.kindDate() == 0 ? 65535 : r.kindDate(); break;
    case 1: k.n = {dateKey(d, KEY("ChangeTime")), has(KEY("ChangeSet")), has(KEY("SyncArray"))}; break;
    case 2: k.n[0] = double(uint32_t(r.f_link)); break;
    case 4: k.n[0] = r.has(FaktBit::erledigt); break;
    case 5: k.n = {double(r.fStatus), -double(dicLong(d, KEY("FaktGericht"))), 0}; break;
    case 6:
        if (prefBool(KEY("FaktNr1NewYear"), true)) k.n = {double(faktYear(r)), double(r.fFakt_nr), 0};
        else k.n[0] = r.fFakt_nr;
        break;
    case 7: {
        const uint16_t day = r.dateOld[FaktKind::rechnung];
        if (prefBool(KEY("FaktNr1NewYear"), true))
            k.n = {double(day ? yearOfDayNumber(day) : 0), double(r.fRech_nr()), 0};
        else k.n[0] = r.fRech_nr();
        break;
    }
    case 8: k.n[0] = double(r.fSum_netto); break;
    case 9: k.n[0] = double(dicMoney(d, KEY("Gewinn"))); break;
    case 10: k.n[0] = r.fZahlartLink; break;
    case 14: k.n[0] = dateKey(d, KEY("FaktBeginDate")); break;
    case 15: k.n[0] = dateKey(d, KEY("FaktEndeDate")); break;
    case 16: k.n[0] = double(faelligDate(d, r, false).value_or(0)); break;
    case 17: {
        Dict dd = d;
        k.n[0] = double(d.contains(KEY("GroupSortWords"))
                            ? dicLong(d, KEY("GroupSortWords"))
                            : calcGroupSortWords(personGroups, dicIndexSet(dd, KEY("GroupIdxSet"))));
        break;
    }
    case 18: k.n[0] = dateKey(d, KEY("RemindTime")); break;
    case 19: {
        const int64_t open = r.fSum_brutto - sumAnzahlungen(d);
        k.n[0] = double(r.fStatus == FaktKind::bestellung || r.fStatus == FaktKind::gutschrift ? -open : open);
        break;
    }
    case 20: k.n[0] = double(dicLong(d, KEY("DataSize"))); break;
    case 21: k.n[0] = dateKey(d, KEY("CreateTime")); break;
    case 22: k.n[0] = double(dicLong(d, KEY("Mitarbeiter"))); break;
    case 24: k.n[0] = double(r.fSum_brutto - r.fSum_netto); break;
    case 25: k.n[0] = r.has(FaktBit::rabatt) ? double(int64_t(dicDouble(d, KEY("RabProz")))) : 0; break;
    default: break;  // the document number alone (the texts are taken before)
    }
    return k;
}

// -1, 0 or 1 for a before, equal to or after b in ascending order.
int compareKeys(const SortKey& a, const SortKey& b)
{
    if (a.isText) {
        if (a.head != b.head) return a.head < b.head ? -1 : 1;
        const int c = a.text->size() <= 8 && b.text->size() <= 8 ? 0 : a.text->compare(*b.text, Qt::CaseSensitive);
        if (c != 0) return c < 0 ? -1 : 1;
    } else {
        for (size_t i = 0; i < a.n.size(); ++i)
            if (a.n[i] != b.n[i]) return a.n[i] < b.n[i] ? -1 : 1;
    }
    if (a.faktNr != b.faktNr) return a.faktNr < b.faktNr ? -1 : 1;
    return 0;
}
} // namespace

int currentFakturSortCode() { return recordList(ListFaktur).sortCode; }

void sortFakturList(Documents& docs, int sortCode)
{
    const int64_t start = msClock();
    RecordListHeader& table = *docs.store().table();
    table.sortCode = int16_t(sortCode);
    const int n = docs.count();
    const bool ascending = table.sortDirection != 0;
    const Array groups = persons().groupArray();
    std::vector<SortKey> keys(static_cast<size_t>(n));
    const bool recordOnly = keyInRecord(sortCode);
    const std::optional<Key> textKey = textKeyOf(sortCode);
    FaktListFigures& figures = docs.store().listFigures();
    std::vector<FaktListFigures::SortText>* texts = textKey ? &figures.sortTexts(sortCode, n) : nullptr;
    const Dict none;
    for (int i = 0; i < n; ++i) {
        const FaktRecord& r = *docs.record(i);
        SortKey& k = keys[size_t(i)];
        if (texts) {
            // A text kept from the last sort by this code is taken as it is.
            FaktListFigures::SortText& t = (*texts)[size_t(i)];
            if (!t.valid) makeSortText(t, docs.dict(i), *textKey);
            k.isText = true;
            k.text = &t.text;
            k.head = t.head;
            k.faktNr = r.fFakt_nr;
            continue;
        }
        k = keyOf(r, recordOnly ? none : docs.dict(i), sortCode, groups);
    }
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    // A strict weak order: records with equal keys keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compareKeys(keys[size_t(a)], keys[size_t(b)]);
        return ascending ? c < 0 : c > 0;
    });
    bool moved = false;
    for (int i = 0; i < n && !moved; ++i) moved = order[size_t(i)] != i;
    if (moved) {
        const std::unique_ptr<FaktRecord[]> old = std::make_unique_for_overwrite<FaktRecord[]>(size_t(n));
        std::memcpy(old.get(), docs.record(0), size_t(n) * sizeof(FaktRecord));
        FaktRecord* base = docs.record(0);
        for (int i = 0; i < n; ++i) base[i] = old[size_t(order[size_t(i)])];
        // Changed before the notice, so that the list rebuilt by it is current;
        // what the store keeps beside the records follows them.
        docs.store().setListChanged(true);
        figures.expectOrder(order);
        docs.store().tableReordered();
        for (int i = 0; i < n; ++i) {
            Dict d = docs.dict(i);
            dicSetLong(d, KEY("StructIdx"), i);
        }
    }
    if (g.protocol)
        logMessage(fmt(QStringLiteral("Sort %ld Faktur %ld = %lld ms"), int64_t(n), int64_t(sortCode), msClock() - start));
    if (!moved) docs.store().setListChanged(true);
    documentWindows().documentListChanged();
    if (moved) documentWindows().renumberOpenFPos();
}
