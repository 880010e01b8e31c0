/*
 * Carries out the commands of the document list: sorting by a header, deleting rows, colouring a
 * kind and checking the customers' last purchase. The sort turns a column name into a code and
 * leaves the ordering to sortFakturList, which reads the direction from the table. The other
 * actions work directly on the store, the preferences or the persons.
 */
#include "documents/list/FaktListActions.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/shell/MessageWindow.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"
#include "documents/list/FaktDelete.h"
#include "documents/list/FaktSort.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

#include <algorithm>

int faktSortCodeOfColumn(const QString& ident)
{
    // The position in this array is the sort code that keyOf in FaktSort.cpp switches on:
    // "Erledigt" stands at 4 and case 4 tests that bit. A name put in between would shift the
    // codes after it.
    static const char* const columns[] = {
        "Datum",  "ChangeTime", "Link",    "Debug",      "Erledigt", "Status",   "Faktur-Nr",   "Rech-Nr",
        "Brutto", "Gewinn",     "Zahlart", "K-Nr",       "Name",     "Remark",   "Begin",       "Ende",
        "Faellig", "Projekt",   "RemindTime", "Offen",   "DataSize", "CreateTime", "Mitarbeiter", "Device",
        "Mwst",   "RabProz",    "Campaign", "Term",      "Content",  "Source",   "Medium",      "Lieferort"};
    // Shares code 8 with "Brutto"; both order by the net sum.
    if (ident == QLatin1String("Netto")) return 8;
    for (int code = 0; code < int(std::size(columns)); ++code)
        if (ident == QLatin1String(columns[code])) return code;
    return -1;
}

bool sortFakturByColumn(Documents& docs, const QString& ident, bool ascending)
{
    Dict& root = docs.root();
    dicSetString(root, KEY("SortKey"), ident);
    dicSetBool(root, KEY("SortReverse"), ascending);
    docs.store().setListChanged(true);
    // Must be set before sortFakturList, which takes the direction from the table. Column,
    // direction and the changed mark are kept even if the column has no code.
    recordList(ListFaktur).sortDirection = ascending ? 1 : 0;
    const int code = faktSortCodeOfColumn(ident);
    if (code < 0) return false;
    sortFakturList(docs, code);
    return true;
}

int deleteFakturRecords(Documents& docs, std::vector<int> indices)
{
    std::sort(indices.begin(), indices.end());
    // A repeated index would otherwise be handled twice. {5, 2, 5} becomes {2, 5}, then 5 goes
    // before 2, so that a removed row cannot shift an index still to come.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    int deleted = 0;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (docs.store().contains(*it)) {
            deleteFaktRecord(docs, *it, true);
            ++deleted;
        }
    return deleted;
}

void setFaktKindColor(int kind, const std::optional<QColor>& colour)
{
    if (kind < 0 || kind >= 16) return;
    // Works on a deep copy and writes the whole array back at the end, so the stored one is not
    // altered in place. A kind outside 0 to 15 changes nothing.
    Array colours = prefArray(KEY("FaktColorArray")).deepCopy();
    while (colours.size() < 16) colours.append(Value());
    Value* slot = colours.ptrAt(kind);
    if (colour && colour->isValid()) {
        float r, g, b, a;
        colour->getRgbF(&r, &g, &b, &a);
        *slot = Value(Color{r, g, b, a});
    } else {
        *slot = Value(Color{0, 0, 0, 1});  // the standard text colour
    }
    prefSetObject(KEY("FaktColorArray"), Value(colours));
}

int listWrongLastBuy(const Documents& docs, Persons& pers)
{
    int listed = 0;
    PersonStore& people = pers.store();
    for (int i = 0; i < docs.count(); ++i) {
        const FaktRecord* r = docs.record(i);
        const uint16_t invoiced = r->dateOld[FaktKind::rechnung];
        if (r->isDeleted() || invoiced == 0 || r->fPersLink == 0) continue;
        const int p = people.indexOfLink(Link(uint32_t(r->fPersLink)));
        if (p < 0) continue;
        const Dict person = people.dict(p);
        const int64_t lastBuy = dicLong(person, KEY("LastBuy"));
        // LastBuy itself is not corrected here, so a customer is listed once per later invoice:
        // with LastBuy 100 and invoices on days 120 and 130, two lines are counted. An equal day
        // passes.
        if (lastBuy >= invoiced) continue;
        errList(fmt(QStringLiteral("Falsches lastBuy: \"%@\" Kunde: %@ Real: %@"), persAdrName1Disp(person, 0),
                    dayNumberText(lastBuy, 2), dayNumberText(invoiced, 2)));
        people.setChanged(p);
        ++listed;
    }
    return listed;
}
