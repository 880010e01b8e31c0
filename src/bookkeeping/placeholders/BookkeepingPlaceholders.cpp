/*
 * Prints the values of bookings, accounts, account groups, the profit statement and depreciation
 * entries for the form engine's placeholders. Each family matches the called name in its
 * NameTable, which hands an id to value(); that method fetches the record named by the global
 * recordContext and writes through the put functions. The context must therefore be set before a
 * placeholder is put, and the profit figures are those of the last recalculation.
 * BookkeepingPlaceholders owns the five families and enters them in the engine's slots for as long
 * as it lives.
 */
#include "bookkeeping/placeholders/BookkeepingPlaceholders.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/records/AfaRecord.h"
#include "bookkeeping/recurring/RegelList.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/units/DayNumbers.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "forms/layout/RecordContext.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"

namespace {

bool mainEuro() { return tavo.euro != 0; }

// Account numbers print with their leading zeros (0480).
void putPaddedInteger(PlaceholderCall& c, int64_t value, int width)
{
    // The width is a global that putInteger() reads, so it is set for this one call and put back;
    // otherwise integers printed later would be padded too.
    const int kept = putIntegerWidth;
    putIntegerWidth = width;
    putInteger(c, value);
    putIntegerWidth = kept;
}

// ---- Bookings and recurring bookings

enum BookingId {
    // Each id needs its name in table_ and its case in value(); an id without a case would end in
    // the final return false.
    BText, BBemerk, BDatum, BErinnerung, BBruttoNeg, BBrutto, BNettoNeg, BNetto, BMwst, BGegenNr, BGeldNr, BGeld,
    BGegen, BSatz, BNr, BSaldo, BInterval, BHaushalt, BAnteile, BKurs
};

// Serves the journal and the recurring bookings with the same names, since both lists hold
// BuchRecords. Where a value makes sense for one of the two only, value() checks which list is
// being read.
class BookingFamily : public PlaceholderFamily {
public:
    explicit BookingFamily(Books& books)
        : books_(books),
          table_({{"BTEXT", BText}, {"BBEMERK", BBemerk}, {"BDATUM", BDatum}, {"BERINNERUNG", BErinnerung},
                  {"BBRUTTO-", BBruttoNeg}, {"BBRUTTO", BBrutto}, {"BNETTO-", BNettoNeg}, {"BNETTO", BNetto},
                  {"BMWST", BMwst}, {"BGEGENNR", BGegenNr}, {"BGELDNR", BGeldNr}, {"BGELD", BGeld},
                  {"BGEGEN", BGegen}, {"BSATZ", BSatz}, {"BNR", BNr}, {"BSALDO", BSaldo},
                  {"BINTERVAL", BInterval}, {"BHAUSHALT", BHaushalt}, {"BANTEILE", BAnteile}, {"BKURS", BKurs}})
    {
    }
    QList<QByteArray> names() const override { return table_.names(); }
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [this](int id, PlaceholderCall& c) { return value(id, c); });
    }

private:
    bool value(int id, PlaceholderCall& c) const
    {
        // A recurring booking in the context takes precedence: with regel 3 and buch 7 the values
        // come from rule 3. The journal is read only while regel is negative.
        const bool rule = recordContext.regel >= 0;
        const BookingStore& list = rule ? books_.rules() : books_.bookings();
        const int index = int(rule ? recordContext.regel : recordContext.buch);
        const BuchRecord* r = list.record(index);
        // Without a record nothing is written, and the false goes back to the table's match.
        if (!r) return false;
        // A booking's own amounts are printed in the currency its flag names, not in the main
        // currency, which applies to the computed balance below.
        const bool euro = r->b_bit & buchEuro;
        const AccountStore& konten = books_.konten();
        switch (id) {
        case BText: putText(c, dicString(list.dict(index), KEY("Name"))); return true;
        case BBemerk: putText(c, dicString(list.dict(index), KEY("Remark"))); return true;
        case BDatum: putDate(c, r->date); return true;
        case BErinnerung: {
            const Value* v = list.dict(index).find(KEY("RemindTime"));
            // A missing reminder, or a value that is not a date, is passed on as day 0.
            putDate(c, v && v->isDate() ? dateToDayNumber(v->toDate()) : 0);
            return true;
        }
        case BBruttoNeg: putAmountEx(c, -r->wert_brutto, euro); return true;
        case BBrutto: putAmountEx(c, r->wert_brutto, euro); return true;
        // Net and VAT are derived from the stored gross and the booking's rate: 119.00 at 19 %
        // gives 100.00 net and 19.00 VAT. The variant with the minus sign negates the finished
        // net, so both show the same figure apart from the sign.
        case BNettoNeg: putAmountEx(c, -netFromGross(r->wert_brutto, r->umst), euro); return true;
        case BNetto: putAmountEx(c, netFromGross(r->wert_brutto, r->umst), euro); return true;
        case BMwst: putAmountEx(c, vatOfGross(r->wert_brutto, r->umst), euro); return true;
        case BGegenNr:
        case BGeldNr: {
            // The contra or money account may not be found; k is then null, 0 is passed as the
            // number and the last argument tells putInteger() that there is no account.
            const KontoRecord* k = konten.record(id == BGegenNr ? list.findGegenKonto(index) : list.findGeldKonto(index));
            putInteger(c, k ? k->datev_nr : 0, !k);
            return true;
        }
        case BGeld: putText(c, konten.kontoLabel(list.findGeldKonto(index))); return true;
        case BGegen: putText(c, konten.kontoLabel(list.findGegenKonto(index))); return true;
        case BSatz: putHundredths(c, r->umst); return true;
        // For a recurring booking the last argument is set, as for the missing account above.
        case BNr: putInteger(c, r->buch_nr, rule); return true;
        // A running balance means something only while the journal runs by date.
        case BSaldo: putAmountEx(c, r->saldo, mainEuro(), rule || !books_.ctx().saldoInOrder); return true;
        // An ordinary booking prints an empty text here.
        case BInterval: putText(c, rule ? regelIntervalLabel(r->interval) : QString()); return true;
        case BHaushalt:
            // A booking without the household flag prints 0, the same as one whose number was
            // never set.
            putInteger(c, (r->b_bit & buchHaushalt) ? prefLong(Key(haushaltNummerKey), 0) : 0);
            return true;
        case BAnteile: putNumber(c, dicDouble(list.dict(index), KEY("Anteile"))); return true;
        case BKurs: putNumber(c, dicDouble(list.dict(index), KEY("Kurs"))); return true;
        }
        return false;
    }

    Books& books_;
    NameTable table_;
};

// ---- Accounts

enum AccountId {
    GDatev, GKtoNr, GName, GAbk, GBemerk, GAnfang, GStand, GPrivGeld, GPrivSumme, GSumme, GProz, GPrivProz, GNetto,
    GBrutto, GUmstSatz, GUmst, GGruppeNr
};

// Prints the account in the context. Totals are split into a business and a private part by the
// account's private percentage; which of the two is meant depends on the placeholder, so GSUMME is
// the business part and not the full total.
class AccountFamily : public PlaceholderFamily {
public:
    explicit AccountFamily(Books& books)
        : books_(books),
          table_({{"GDATEV", GDatev}, {"GKTONR", GKtoNr}, {"GNAME", GName}, {"GABK", GAbk}, {"GBEMERK", GBemerk},
                  {"GANFANG", GAnfang}, {"GSTAND", GStand}, {"GPRIV_GELD", GPrivGeld},
                  {"GPRIV_SUMME", GPrivSumme}, {"GSUMME", GSumme}, {"GPROZ", GProz}, {"GPRIV_PROZ", GPrivProz},
                  {"GNETTO", GNetto}, {"GBRUTTO", GBrutto}, {"GUMSTSATZ", GUmstSatz}, {"GUMST", GUmst},
                  {"GGRUPPENR", GGruppeNr}})
    {
    }
    QList<QByteArray> names() const override { return table_.names(); }
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [this](int id, PlaceholderCall& c) { return value(id, c); });
    }

private:
    bool value(int id, PlaceholderCall& c) const
    {
        const AccountStore& konten = books_.konten();
        const int index = int(recordContext.konto);
        const KontoRecord* k = konten.record(index);
        if (!k) return false;
        // The share is in hundredths of a percent, with 10000 for the whole. A private share of
        // 3000 (30 %) leaves 7000 for the business, so a total of 500.00 prints as 150.00 private
        // and 350.00 business.
        const int64_t p = k->priv_proz;
        const int64_t business = 10000 - p;
        // Tells whether the account's total is taken as gross or net, which decides whether GNETTO
        // subtracts the VAT or GBRUTTO adds it.
        const bool brutto = prefBool(KEY("ShowKontoBrutto"), false);
        const int64_t umst = k->umst_betrag();
        switch (id) {
        case GDatev:
        case GKtoNr: putPaddedInteger(c, k->datev_nr, 4); return true;
        case GName: putText(c, dicString(konten.dict(index), KEY("Name"))); return true;
        case GAbk: {
            const Dict d = konten.dict(index);
            const QString abk = dicString(d, KEY("Abk"));
            // Accounts without a short name print their full name.
            putText(c, abk.isEmpty() ? dicString(d, KEY("Name")) : abk);
            return true;
        }
        case GBemerk: putText(c, dicString(konten.dict(index), KEY("Bemerk"))); return true;
        // The opening balance has its own currency flag, unlike the other amounts of the account,
        // which are in the main currency.
        case GAnfang: putAmountEx(c, dicMoney(konten.dict(index), KEY("Anfang")), k->b & kontoAnfEuro); return true;
        case GStand: putAmountEx(c, k->stand, mainEuro()); return true;
        case GPrivGeld: putText(c, (k->b & kontoPrivatGeld) ? QStringLiteral("(Privat)") : QString()); return true;
        case GPrivSumme: putAmountEx(c, mulDiv10000(k->summe, p), mainEuro()); return true;
        case GSumme: putAmountEx(c, mulDiv10000(k->summe, business), mainEuro()); return true;
        case GProz: putHundredths(c, business); return true;
        case GPrivProz: putHundredths(c, p); return true;
        // With VAT of 19.00 and no private share, a gross total of 119.00 prints 100.00 here and
        // 119.00 as GBRUTTO. If the total is net, 100.00 prints unchanged here and GBRUTTO adds
        // the VAT to reach 119.00. The business share is applied last in both.
        case GNetto: putAmountEx(c, mulDiv10000(brutto ? k->summe - umst : k->summe, business), mainEuro()); return true;
        case GBrutto: putAmountEx(c, mulDiv10000(brutto ? k->summe : k->summe + umst, business), mainEuro()); return true;
        // umst_satz is an index into the table of rates, not a rate; from 7 on it is not looked up
        // and 0 prints.
        case GUmstSatz: putHundredths(c, k->umst_satz < 7 ? tavo.mwst[k->umst_satz] : 0); return true;
        case GUmst: putAmountEx(c, mulDiv10000(umst, business), mainEuro()); return true;
        case GGruppeNr: {
            // Stays 0 for an account without a group and for one whose group is not found, so the
            // placeholder still prints a number.
            int32_t nr = 0;
            // The input-VAT account belongs to no group of the statements; Link 0 names no group.
            if (!konten.isInputVatAccount(index) && k->gruppeLink != 0)
                if (const ProfitRecord* g = books_.gruppen().record(books_.gruppen().findGruppeByLink(k->gruppeLink, -1)))
                    nr = g->nr;
            putPaddedInteger(c, nr, 2);
            return true;
        }
        }
        return false;
    }

    Books& books_;
    NameTable table_;
};

// ---- Account groups

enum GroupId { GHaben, GSoll, GPrivHaben, GPrivSoll, GGruppeName, GGeldGruppeSum, GAktiva, GPassiva };

// Prints sums that already stand in the group's record, without adding up accounts here; they are
// only as current as the calculation that stored them.
class AccountGroupFamily : public PlaceholderFamily {
public:
    explicit AccountGroupFamily(Books& books)
        : books_(books),
          table_({{"GHABEN", GHaben}, {"GSOLL", GSoll}, {"GPRIV_HABEN", GPrivHaben}, {"GPRIV_SOLL", GPrivSoll},
                  {"GGRUPPENAME", GGruppeName}, {"GGELDGRUPPESUM", GGeldGruppeSum}, {"GAKTIVA", GAktiva},
                  {"GPASSIVA", GPassiva}})
    {
    }
    QList<QByteArray> names() const override { return table_.names(); }
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [this](int id, PlaceholderCall& c) { return value(id, c); });
    }

private:
    bool value(int id, PlaceholderCall& c) const
    {
        const AccountGroupStore& groups = books_.gruppen();
        const int index = int(recordContext.gruppe);
        const ProfitRecord* g = groups.record(index);
        if (!g) return false;
        const bool euro = mainEuro();
        switch (id) {
        case GHaben: putAmountEx(c, g->haben_sum, euro); return true;
        case GSoll: putAmountEx(c, g->soll_sum, euro); return true;
        case GPrivHaben: putAmountEx(c, g->haben_sum_privat, euro); return true;
        case GPrivSoll: putAmountEx(c, g->soll_sum_privat, euro); return true;
        case GGruppeName: putText(c, dicString(groups.dict(index), KEY("Name"))); return true;
        case GGeldGruppeSum: putAmountEx(c, g->summe, euro); return true;
        case GAktiva: putAmountEx(c, g->summe_aktiva, euro); return true;
        case GPassiva: putAmountEx(c, g->summe_passiva, euro); return true;
        }
        return false;
    }

    Books& books_;
    NameTable table_;
};

// ---- The profit and VAT statement

enum ProfitId {
    PGesHaben, PGesSoll, PPrivGesHaben, PPrivGesSoll, PGesAktiva, PGesPassiva, PVermoegen, PEinNettoX, PEinNetto0,
    PEinMwstX, PEinBrutto, PAusNetto, PAusBrutto, PGewinn, PUmst, PAusMwstSolo, PAusMwstRest, PAusMwst
};

// Takes its figures from the totals of the books and not from a record. Only the placeholders for
// a single VAT rate depend on the context, through mwstIdx.
class ProfitFamily : public PlaceholderFamily {
public:
    explicit ProfitFamily(Books& books)
        : books_(books),
          table_({{"PGES_HABEN", PGesHaben}, {"PGES_SOLL", PGesSoll}, {"PPRIV_GES_HABEN", PPrivGesHaben},
                  {"PPRIV_GES_SOLL", PPrivGesSoll}, {"PGES_AKTIVA", PGesAktiva}, {"PGES_PASSIVA", PGesPassiva},
                  {"PVERMOEGEN", PVermoegen}, {"PEIN_NETTOX", PEinNettoX}, {"PEIN_NETTO0", PEinNetto0},
                  {"PEIN_MWSTX", PEinMwstX}, {"PEIN_BRUTTO", PEinBrutto}, {"PAUS_NETTO", PAusNetto},
                  {"PAUS_BRUTTO", PAusBrutto}, {"PGEWINN", PGewinn}, {"PUMST", PUmst},
                  {"PAUS_MWSTSOLO", PAusMwstSolo}, {"PAUS_MWSTREST", PAusMwstRest}, {"PAUS_MWST", PAusMwst}})
    {
    }
    QList<QByteArray> names() const override { return table_.names(); }
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [this](int id, PlaceholderCall& c) { return value(id, c); });
    }

private:
    bool value(int id, PlaceholderCall& c) const
    {
        // The figures of the last recalculation: a report recomputes before it lays out.
        const ProfitTotals& t = books_.totals().lastProfit();
        const bool euro = mainEuro();
        const int64_t slot = recordContext.mwstIdx;
        // Guards the index into nettoEin and mwstEin. Outside a VAT row PEIN_NETTOX and PEIN_MWSTX
        // return false, while the other placeholders here work without a row.
        const bool inVatRow = slot >= 0 && slot < vatSlotCount;
        // Books without an input-VAT account count as 0, so PAUS_MWSTREST then equals the whole
        // input VAT.
        auto inputVatSumme = [this] {
            const KontoRecord* k = books_.konten().record(books_.konten().inputVatAccount());
            return k ? k->summe : int64_t(0);
        };
        switch (id) {
        case PGesHaben: putAmountEx(c, t.habenGeschaeft, euro); return true;
        case PGesSoll: putAmountEx(c, t.sollGeschaeft, euro); return true;
        case PPrivGesHaben: putAmountEx(c, t.habenPrivat, euro); return true;
        case PPrivGesSoll: putAmountEx(c, t.sollPrivat, euro); return true;
        case PGesAktiva: putAmountEx(c, t.aktiva, euro); return true;
        case PGesPassiva: putAmountEx(c, t.passiva, euro); return true;
        case PVermoegen: putAmountEx(c, t.aktiva - t.passiva, euro); return true;
        case PEinNettoX:
            if (!inVatRow) return false;
            putAmountEx(c, t.nettoEin[slot], euro);
            return true;
        case PEinNetto0: putAmountEx(c, t.nettoEin[0], euro); return true;
        case PEinMwstX:
            if (!inVatRow) return false;
            putAmountEx(c, t.mwstEin[slot], euro);
            return true;
        case PEinBrutto: putAmountEx(c, t.einnahmen, euro); return true;
        case PAusNetto: putAmountEx(c, t.nettoAus, euro); return true;
        case PAusBrutto: putAmountEx(c, t.ausgaben, euro); return true;
        // The profit is the difference of the same two totals that PEIN_BRUTTO and PAUS_BRUTTO
        // print, so the three agree on a form.
        case PGewinn: putAmountEx(c, t.einnahmen - t.ausgaben, euro); return true;
        case PUmst: {
            // Adds the VAT on income from slot 1 on, leaving out slot 0, and subtracts the input
            // VAT. With 190.00 and 70.00 on income and 100.00 input VAT it prints 160.00; the
            // result is negative when the input VAT is higher.
            int64_t vat = 0;
            for (int k = 1; k < vatSlotCount; ++k) vat += t.mwstEin[k];
            putAmountEx(c, vat - t.vorsteuer, euro);
            return true;
        }
        case PAusMwstSolo: putAmountEx(c, inputVatSumme(), euro); return true;
        // What remains of the input VAT after the account's own total, so that PAUS_MWSTSOLO and
        // PAUS_MWSTREST add up to PAUS_MWST: of 50.00 with 12.00 on the account, 38.00 remain.
        case PAusMwstRest: putAmountEx(c, t.vorsteuer - inputVatSumme(), euro); return true;
        case PAusMwst: putAmountEx(c, t.vorsteuer, euro); return true;
        }
        return false;
    }

    Books& books_;
    NameTable table_;
};

// ---- Depreciation entries

enum AfaId { AfDatum, AfBezeich, AfNetto, AfMwst, AfJahre, AfBemerk };

// Reads the entries from a general TableStore, so value() has to establish the record type itself
// before it uses a field.
class AfaFamily : public PlaceholderFamily {
public:
    explicit AfaFamily(Books& books)
        : books_(books),
          table_({{"AF_DATUM", AfDatum}, {"AF_BEZEICH", AfBezeich}, {"AF_NETTO", AfNetto}, {"AF_MWST", AfMwst},
                  {"AF_JAHRE", AfJahre}, {"AF_BEMERK", AfBemerk}})
    {
    }
    QList<QByteArray> names() const override { return table_.names(); }
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [this](int id, PlaceholderCall& c) { return value(id, c); });
    }

private:
    bool value(int id, PlaceholderCall& c) const
    {
        TableStore& afa = books_.afa();
        const int index = int(recordContext.afa);
        const RecordListHeader* h = afa.table();
        // The size must match before the table's bytes are read as AfaRecord; with another struct
        // size the fields would be taken from wrong places. An index outside the table or a
        // missing table also ends here.
        if (!afa.contains(index) || !h || h->struct_size != int64_t(sizeof(AfaRecord))) return false;
        const AfaRecord* e = h->record<AfaRecord>(index);
        const bool euro = e->b_bit & buchEuro;
        switch (id) {
        case AfDatum: putDate(c, e->kaufdatum); return true;
        case AfBezeich: putText(c, dicString(afa.dict(index), KEY("Name"))); return true;
        case AfNetto: putAmountEx(c, e->nettopreis, euro); return true;
        case AfMwst: {
            // The asset's VAT is exact to the cent, whatever a document's totals left the five-cent switch at.
            const bool fiveCent = fiveCentVat();
            setFiveCentVat(false);
            // The VAT is the gross less the net it was computed from: a net price of 1000.00 at 19
            // % gives 1190.00 and prints 190.00.
            const int64_t vat = grossFromNet(e->nettopreis, e->mwst) - e->nettopreis;
            // The switch is shared with the rest of the program, so the former setting is put back
            // before anything else is computed.
            setFiveCentVat(fiveCent);
            putAmountEx(c, vat, euro);
            return true;
        }
        case AfJahre: putInteger(c, e->jahre); return true;
        case AfBemerk: putText(c, dicString(afa.dict(index), KEY("Remark"))); return true;
        }
        return false;
    }

    Books& books_;
    NameTable table_;
};

// The constructor and the destructor both walk this list. A slot added here also needs its case in
// family(), or it would receive the profit family.
constexpr FamilySlot ownSlots[] = {FamilySlot::Bookings, FamilySlot::Accounts, FamilySlot::AccountGroups,
                                   FamilySlot::Profit, FamilySlot::Depreciation};

} // namespace

// Holds the families by value behind a pointer, which keeps their classes out of the header. They
// stay at one address as long as the owner lives, and the engine's slots point to them.
struct BookkeepingPlaceholders::Families {
    explicit Families(Books& books) : bookings(books), accounts(books), groups(books), profit(books), afa(books) {}
    BookingFamily bookings;
    AccountFamily accounts;
    AccountGroupFamily groups;
    ProfitFamily profit;
    AfaFamily afa;
};

// The families must exist before the loop, since family() returns references into families_.
// Whatever was in these slots before is replaced.
BookkeepingPlaceholders::BookkeepingPlaceholders(Books& books) : families_(std::make_unique<Families>(books))
{
    for (FamilySlot slot : ownSlots) setPlaceholderFamily(slot, &family(slot));
}

// Runs before families_ is released, so the engine's pointers are taken back while the families
// still exist.
BookkeepingPlaceholders::~BookkeepingPlaceholders()
{
    // Books made later put their own families in place; those stay.
    for (FamilySlot slot : ownSlots)
        if (placeholderFamily(slot) == &family(slot)) setPlaceholderFamily(slot, nullptr);
}

PlaceholderFamily& BookkeepingPlaceholders::family(FamilySlot slot) const
{
    switch (slot) {
    case FamilySlot::Bookings: return families_->bookings;
    case FamilySlot::Accounts: return families_->accounts;
    case FamilySlot::AccountGroups: return families_->groups;
    case FamilySlot::Depreciation: return families_->afa;
    // The profit family answers for its own slot and also for slots that are not in ownSlots.
    default: return families_->profit;
    }
}
