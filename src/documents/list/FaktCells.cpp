/*
 * Turns a document into the text and colour of one list cell. columnSlot() maps a column's ident
 * to its FaktColumn value, and the list's calls to text() and textColor() bring that value back in
 * column.slot. These calls first find the table index of the dictionary and then pass on to the
 * overloads by index, which take some figures from the record and the rest from the dictionary. A
 * document that cannot be found gives an empty text and the standard colour. Nothing is cached
 * here, so a cell follows the store as it is at the call.
 */
#include "documents/list/FaktCells.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Clock.h"
#include "core/units/Currency.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/store/Groups.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// A new column needs an enumerator, an entry here and a case in text(); without the case its cells
// stay empty.
const ColumnSlot<FaktColumn> faktColumns[] = {
    {"Datum", FaktColumn::Datum},
    {"Erledigt", FaktColumn::Erledigt},
    {"Status", FaktColumn::Status},
    {"Faktur-Nr", FaktColumn::FakturNr},
    {"Rech-Nr", FaktColumn::RechNr},
    {"Brutto", FaktColumn::Brutto},
    {"Netto", FaktColumn::Netto},
    {"Mwst", FaktColumn::Mwst},
    {"Offen", FaktColumn::Offen},
    {"RabProz", FaktColumn::RabProz},
    {"Zahlart", FaktColumn::Zahlart},
    {"K-Nr", FaktColumn::KNr},
    {"Projekt", FaktColumn::Projekt},
    {"Faellig", FaktColumn::Faellig},
    {"Begin", FaktColumn::Begin},
    {"Ende", FaktColumn::Ende},
    {"Gewinn", FaktColumn::Gewinn},
    {"AngebotDate", FaktColumn::AngebotDate},
    {"BestaetigungDate", FaktColumn::BestaetigungDate},
    {"LieferscheinDate", FaktColumn::LieferscheinDate},
    {"AngebotRemindDate", FaktColumn::AngebotRemindDate},
    {"ZahlungDate", FaktColumn::ZahlungDate},
    {"DateifreigabeDate", FaktColumn::DateifreigabeDate},
    {"FreigabemusterDate", FaktColumn::FreigabemusterDate},
    {"ProduktionsfreigabeDate", FaktColumn::ProduktionsfreigabeDate},
    {"Device", FaktColumn::Device},
    {"Lieferort", FaktColumn::Lieferort},
};

// The kinds whose amounts are shown with the opposite sign: a stored gross of 11900 cents in a
// gutschrift is displayed as -11900 cents.
bool negatedKind(int kind) { return kind == FaktKind::bestellung || kind == FaktKind::gutschrift; }

std::optional<Date> dateOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? std::optional<Date>(v->toDate()) : std::nullopt;
}

// An amount of the document: with the symbol of its currency when that is not the main one.
QString money(const FaktRecord& r, int64_t cents)
{
    // Both sides are brought to 0 or 1 before they are compared, so a symbol appears just where
    // the document's flag differs from the program's main currency.
    const int flag = r.has(FaktBit::euro) ? 1 : 0;
    return amountText(cents, flag != (tavo.euro != 0 ? 1 : 0) ? currencySymbol(flag) : QString(), true);
}

QString dateAndTime(const Dict& d, Key k)
{
    const std::optional<Date> t = dateOf(d, k);
    if (!t) return QString();
    return fmt(QStringLiteral("%@ %@"), dateText(t, 1), timeText(t, 0));
}

// "%ld/%02ld" with the year, or the number alone.
QString numberText(int64_t number, int year)
{
    if (!prefBool(KEY("FaktNr1NewYear"), true)) return fmt(QStringLiteral("%ld"), number);
    // Number 17 of the year 2005 gives 17/05: the remainder 5 is padded to two digits.
    return fmt(QStringLiteral("%ld/%02ld"), number, int64_t(year % 100));
}
} // namespace

QColor faktKindColor(int kind)
{
    const Array colours = prefArray(KEY("FaktColorArray"));
    const Value c = colours.at(kind);
    if (!c.isColor()) return QColor();
    const Color k = c.toColor();
    // Opaque black is the standard text colour, which a dark appearance shows light.
    if (k == Color{0, 0, 0, 1}) return QColor();
    return QColor::fromRgbF(k.red, k.green, k.blue, k.alpha);
}

int faktIndexOfDict(const DocumentStore& store, const Dict& document)
{
    // The number in the dictionary is only a first guess, because removing a row moves those after
    // it. holdsAt() confirms both this guess and the index found by Link before either is used.
    const Value* s = document.find(KEY("StructIdx"));
    if (s && s->isNumber()) {
        const int i = int(s->toInt64());
        if (store.holdsAt(i, document)) return i;
    }
    const int i = store.indexOfLink(Link(dicLong(document, KEY("Link"))));
    return i >= 0 && store.holdsAt(i, document) ? i : -1;
}

int FaktCells::columnSlot(const QString& ident) const { return columnSlotOf(faktColumns, ident); }

QString FaktCells::text(const ListColumn& column, const Dict& document, int)
{
    const int i = faktIndexOfDict(docs_->store(), document);
    return i < 0 ? QString() : text(FaktColumn(column.slot), i);
}

QColor FaktCells::textColor(const ListColumn& column, const Dict& document)
{
    const int i = faktIndexOfDict(docs_->store(), document);
    return i < 0 ? QColor() : textColor(FaktColumn(column.slot), i);
}

QString FaktCells::text(FaktColumn column, int index) const
{
    const FaktRecord* rp = docs_->record(index);
    if (!rp) return QString();
    const FaktRecord& r = *rp;
    const Dict d = docs_->dict(index);
    const int kind = r.fStatus;
    const int64_t sign = negatedKind(kind) ? -1 : 1;
    switch (column) {
    // A day number of 0 stands for no date and leaves the cell empty.
    case FaktColumn::Datum: return r.kindDate() == 0 ? QString() : dayNumberText(r.kindDate(), 1);
    case FaktColumn::Erledigt: return r.has(FaktBit::erledigt) ? QStringLiteral("✓") : QStringLiteral(" ");
    case FaktColumn::Status: {
        QString sub;
        const int64_t gericht = dicLong(d, KEY("FaktGericht"));
        // A value of 0 means no sub-status and skips the search. The loop runs on after a match,
        // so with a duplicate Link the last entry wins; with no match the kind's name stands
        // without an addition.
        if (gericht != 0)
            for (const Value& v : docs_->subStatusArray().items())
                if (v.isDict() && dicLong(v.toDict(), KEY("Link")) == gericht) sub = dicString(v.toDict(), KEY("Name"));
        return fmt(QStringLiteral("%@ %@"), docs_->kindName(kind), sub);
    }
    case FaktColumn::FakturNr:
        // A document without a number yet is a draft and shows that word instead of 0.
        return r.fFakt_nr == 0 ? QStringLiteral("Entwurf") : numberText(r.fFakt_nr, faktYear(r));
    case FaktColumn::RechNr: {
        if (r.fRech_nr() == 0) return QString();
        // The year comes from the day stored for the invoice, not from the present kind, so a
        // document that has since become a reminder keeps its invoice's year. A gutschrift has a
        // day of its own.
        const uint16_t day = r.dateOld[kind == FaktKind::gutschrift ? FaktKind::gutschrift : FaktKind::rechnung];
        return numberText(r.fRech_nr(), yearOfDayNumber(day));
    }
    case FaktColumn::Brutto: return money(r, sign * r.fSum_brutto);
    case FaktColumn::Netto: return money(r, sign * r.fSum_netto);
    case FaktColumn::Mwst: return money(r, sign * (r.fSum_brutto - r.fSum_netto));
    case FaktColumn::Offen:
        // The kinds are ordered by number: those below rechnung have no open amount yet, and
        // settled documents have none any more. Otherwise the down payments come off the gross
        // before the sign is applied, so 11900 less 5000 leaves 6900 cents.
        if (kind < FaktKind::rechnung || r.has(FaktBit::erledigt)) return QString();
        return money(r, sign * (r.fSum_brutto - sumAnzahlungen(d)));
    case FaktColumn::RabProz:
        if (!r.has(FaktBit::rabatt)) return QString();
        // The 'g' format drops trailing zeros, so 2.5 is shown as 2,5 and 10.0 as 10.
        return QString::number(dicDouble(d, KEY("RabProz")), 'g').replace(QLatin1Char('.'), QLatin1Char(','));
    case FaktColumn::Zahlart: {
        // The cast through uint32_t keeps a Link above 0x7FFFFFFF positive, where a signed value
        // would widen to a negative number.
        std::optional<Dict> z = zahlart4Link(persons(), Link(uint32_t(r.fZahlartLink)));
        const QString name = z ? dicString(*z, KEY("Name")) : QString();
        return g.debug ? fmt(QStringLiteral("%@:%lX"), name, z ? dicLong(*z, KEY("Link")) : 0) : name;
    }
    case FaktColumn::KNr: return dicString(d, KEY("FaktKundenNr"));
    case FaktColumn::Projekt: {
        const Value* set = d.find(KEY("GroupIdxSet"));
        // A missing set, a value of another type and an empty set all leave the cell empty.
        if (!set || !set->isIndexSet() || set->toIndexSet().isEmpty()) return QString();
        return linkedNamesText(Value(persons().groupArray()), set->toIndexSet(), 8, 200).text();
    }
    case FaktColumn::Faellig: {
        const std::optional<int64_t> due = faelligDate(d, r, false);
        return due ? dayNumberText(*due, 1) : QString();
    }
    case FaktColumn::Begin: return dateAndTime(d, KEY("FaktBeginDate"));
    case FaktColumn::Ende: return dateAndTime(d, KEY("FaktEndeDate"));
    // Goes past money(), so no currency symbol is added.
    case FaktColumn::Gewinn: return amountText(sign * dicMoney(d, KEY("Gewinn")), QString(), true);
    case FaktColumn::AngebotDate: return dayNumberText(r.dateOld[FaktKind::angebot], 1);
    case FaktColumn::BestaetigungDate: return dayNumberText(r.dateOld[FaktKind::bestaetigung], 1);
    case FaktColumn::LieferscheinDate: return dayNumberText(r.dateOld[FaktKind::lieferschein], 1);
    case FaktColumn::AngebotRemindDate: return dateText(dateOf(d, KEY("AngebotRemindDate")), 1);
    case FaktColumn::ZahlungDate: return dateText(dateOf(d, KEY("ZahlungDate")), 1);
    case FaktColumn::DateifreigabeDate: return dateText(dateOf(d, KEY("DateifreigabeDate")), 1);
    case FaktColumn::FreigabemusterDate: return dateText(dateOf(d, KEY("FreigabemusterDate")), 1);
    case FaktColumn::ProduktionsfreigabeDate: return dateText(dateOf(d, KEY("ProduktionsfreigabeDate")), 1);
    case FaktColumn::Device: return faktDeviceName(dicLong(d, KEY("Device")));
    case FaktColumn::Lieferort: {
        const int64_t lieferIdx = dicLong(d, KEY("FaktLieferIdx"));
        // A negative value means that no delivery address is chosen; 0 and above are looked up as
        // an address Link.
        if (lieferIdx < 0) return QString();
        std::optional<Dict> p = pers4Link(persons(), Link(uint32_t(r.fPersLink)));
        if (!p) return QString();
        // Position 1 is the fallback when none of the person's addresses carries the wanted Link.
        // Positions count from 0, and the last match wins.
        int64_t idx = 1;
        const Value* adrs = p->find(KEY("PersAdrArray"));
        if (adrs && adrs->isArray()) {
            const Array a = adrs->toArray();
            for (int k = 0; k < a.size(); ++k)
                if (a.at(k).isDict() && dicLong(a.at(k).toDict(), KEY("Link")) == lieferIdx) idx = k;
        }
        // The record holding the address need not be p itself, so the town is read from the one
        // answered here. The search above has to come first, as its position is passed in.
        const Dict owner = resolvePersAltKdNr(persons(), *p, idx);
        return persAdrString(owner, KEY("Ort"), idx);
    }
    }
    return QString();
}

QColor FaktCells::textColor(FaktColumn column, int index) const
{
    const FaktRecord* r = docs_->record(index);
    if (!r) return QColor();
    switch (column) {
    case FaktColumn::Datum: {
        const Value* t = docs_->dict(index).find(KEY("RemindTime"));
        // Red once the reminder time has passed; a document without a reminder keeps the standard
        // colour.
        return t && t->isDate() && t->toDate() < dateOfDateTime(programClock().now()) ? QColor(Qt::red) : QColor();
    }
    case FaktColumn::Status:
    case FaktColumn::FakturNr:
    case FaktColumn::RechNr: return faktKindColor(r->fStatus);
    case FaktColumn::Zahlart:
        return r->has(FaktBit::bankx) || r->has(FaktBit::BAG_bezahlt) ? QColor::fromRgbF(0, 0.7f, 0) : QColor();
    case FaktColumn::Faellig: {
        // Only a document with a value date of its own is coloured here. Lightness runs from 0 to
        // 255, so 128 parts dark windows from light ones; plain blue would be hard to read on a
        // dark one, which gets cyan.
        if (!docs_->dict(index).contains(KEY("ValutaDate"))) return QColor();
        const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        return dark ? QColor(Qt::cyan) : QColor(Qt::blue);
    }
    default: return QColor();
    }
}
