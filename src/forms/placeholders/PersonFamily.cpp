/*
 * Answers the person placeholders of a form. A name is matched to an id, and the id's position in
 * the enum decides the route: second or third person, employee, delivery address, or the customer
 * at the invoice address. Customer and delivery values first have their persons and address
 * indexes worked out from the global record context; the other two routes read that context
 * directly. Each route writes its answer into the call and returns true, with an empty text when
 * its person is not set.
 */
#include "forms/placeholders/PersonFamily.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/settings/RecordImages.h"
#include "core/state/Globals.h"
#include "core/text/TrimString.h"
#include "core/units/DayNumbers.h"
#include "forms/layout/LayState.h"
#include "forms/layout/RecordContext.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"
#include "forms/placeholders/NumberTexts.h"

namespace {

// The order carries meaning. value() picks its route by comparing ids with the ends of the K2/K3,
// KL and KMa blocks, and otherPerson() does arithmetic on them. A new id must go inside the block
// whose route should handle it, and the KMa block must stay last.
enum Id {
    KNummer, KAnrede, KName1, KFirma, KName2, KNachname2, KVorname2, KNachname, KVorname, KPosition, KAbteilung,
    KStrasse, KOrt, KPlz, KStadt, KLand, KTel, KFax, KMobil, KPriv, KEmail, KRechEmail, KTxtAnr, KBild, KZeichen,
    KGeburt,
    // This row and the K3 row must list the same fields in the same order, since both are reduced
    // to an offset from 0 (Anrede) to 6 (Nummer).
    K2Anrede, K2Name1, K2Name2, K2Strasse, K2Ort, K2Land, K2Nummer,
    K3Anrede, K3Name1, K3Name2, K3Strasse, K3Ort, K3Land, K3Nummer,
    KLAnrede, KLName2, KLName, KLNachname, KLVorname, KLPosition, KLAbteilung, KLStrasseOhneNr, KLStrasse,
    KLHausNr, KLOrt, KLPlz, KLStadt, KLLandIso, KLLand, KLTel, KLMobil, KLEmail, KLTxtAnr, KLZeichen,
    KUrl, KBemerk1, KBemerk2, KInfoFix, KInfo, KGruppe, KZahlart, KErinnerung, KUmstId, KNoMwst, KEigNr,
    KKtoInhaber, KBank, KBlz, KBic, KKtoNr, KIban, KUmsatz, KGewinn, KKaeufe, KDatum, KName1Org, KFaIntern,
    KAnsprech, KSepaMandat,
    KMaName1, KMaName2, KMaTel, KMaFax, KMaMobil, KMaEmail, KMaUrl
};

// The part of a stored name before ("<" last name) or after (first name) its "<".
QString namePart(const QString& stored, bool first)
{
    // "Muster<Erika" gives "Muster" as the last name and "Erika" as the first. A name without "<"
    // gives a null text for both, so an unsplit name is not guessed apart.
    const qsizetype lt = stored.indexOf(QLatin1Char('<'));
    if (lt < 0) return QString();
    return first ? stored.mid(lt + 1) : stored.left(lt);
}

// The first and last name of a person's address: of Name1 when it is split,
// else of Name2 when that is.
QString splitName(const Dict& p, int64_t idx, bool first)
{
    // Name1 wins as soon as it has a "<", even if the wanted part of it is empty; Name2 is
    // consulted only when Name1 is unsplit.
    const QString name1 = persAdrName1(p, idx);
    if (name1.contains(QLatin1Char('<'))) return namePart(name1, first);
    return namePart(persAdrName2(p, idx), first);
}

// The value of an address, or of the fallback address when it is empty.
template <typename F>
QString orElse(const F& read, const Dict& p, int64_t idx, const Dict& fallback, int64_t fallbackIdx)
{
    // Only a completely empty value triggers the fallback; a single blank counts as a value and is
    // kept.
    const QString v = read(p, idx);
    return v.isEmpty() ? read(fallback, fallbackIdx) : v;
}

// Country names as the person dialog offers them, with their alpha-3 codes.
QString isoCountry(const QString& country)
{
    static const QHash<QString, QString> codes = {
        {"DEUTSCHLAND", "DEU"}, {"GERMANY", "DEU"}, {"D", "DEU"}, {"DE", "DEU"},
        {"ÖSTERREICH", "AUT"}, {"OESTERREICH", "AUT"}, {"AUSTRIA", "AUT"}, {"A", "AUT"}, {"AT", "AUT"},
        {"SCHWEIZ", "CHE"}, {"SWITZERLAND", "CHE"}, {"CH", "CHE"},
        {"LIECHTENSTEIN", "LIE"}, {"LUXEMBURG", "LUX"}, {"BELGIEN", "BEL"}, {"NIEDERLANDE", "NLD"},
        {"FRANKREICH", "FRA"}, {"ITALIEN", "ITA"}, {"SPANIEN", "ESP"}, {"PORTUGAL", "PRT"},
        {"DÄNEMARK", "DNK"}, {"SCHWEDEN", "SWE"}, {"NORWEGEN", "NOR"}, {"FINNLAND", "FIN"},
        {"POLEN", "POL"}, {"TSCHECHIEN", "CZE"}, {"UNGARN", "HUN"}, {"GROSSBRITANNIEN", "GBR"},
        {"GROßBRITANNIEN", "GBR"}, {"VEREINIGTES KÖNIGREICH", "GBR"}, {"IRLAND", "IRL"}, {"GRIECHENLAND", "GRC"},
        {"USA", "USA"}, {"VEREINIGTE STAATEN", "USA"}};
    // The lookup ignores case and outer blanks, so " de " finds DEU. A country not in the table
    // comes back exactly as it was passed in, blanks included, so the form still prints something.
    const QString key = country.trimmed().toUpper();
    const auto it = codes.constFind(key);
    return it != codes.constEnd() ? *it : country;
}

// The persons and addresses one placeholder reads (built per placeholder:
// the record context may change between two of them); the delivery person
// only for the delivery placeholders.
struct Persons4Call {
    std::optional<Dict> p;  // the customer at its invoice address a
    int64_t a = 0;
    std::optional<Dict> d;  // the person of the delivery address l
    int64_t l = 1;
};

// Works out who the customer is and which addresses apply. A link of -1 means no address was
// chosen: the invoice then uses address 0 and the delivery address 1. The same numbers are handed
// to adrIdx4Link as its last argument.
Persons4Call personsOfContext(bool withDelivery)
{
    Persons4Call r;
    const RecordContext& ctx = recordContext;
    // p stays empty here, and value() must test it before anything else uses the result.
    if (!ctx.pers) return r;
    r.a = ctx.rechAdrLink == -1 ? 0 : adrIdx4Link(*ctx.pers, ctx.rechAdrLink, 0);
    r.p = resolvePersAltKdNr(persons(), *ctx.pers, r.a);
    if (!withDelivery) return r;
    r.l = ctx.liefAdrLink == -1 ? 1 : adrIdx4Link(*ctx.pers, ctx.liefAdrLink, 1);
    // Starts from the customer already resolved above, not from the context's record, so the
    // invoice step has to come first.
    r.d = resolvePersAltKdNr(persons(), *r.p, r.l);
    return r;
}

// Ties the name table to the routes below. The routes are static and the object holds nothing but
// the table, so every value is read afresh from the record context at the moment of the call.
class PersonPlaceholders : public PlaceholderFamily {
public:
    // Pairs each printed name with its id. Adding a placeholder takes three steps: an id in the
    // right enum block, a pair here, and a case in the function that serves that block.
    PersonPlaceholders()
        : table_({{"KNUMMER", KNummer}, {"KANREDE", KAnrede}, {"KNAME1", KName1}, {"KFIRMA", KFirma},
                  {"KNAME2", KName2}, {"KNACHNAME2", KNachname2}, {"KVORNAME2", KVorname2},
                  {"KNACHNAME", KNachname}, {"KVORNAME", KVorname}, {"KPOSITION", KPosition},
                  {"KABTEILUNG", KAbteilung}, {"KSTRASSE", KStrasse}, {"KORT", KOrt}, {"KPLZ", KPlz},
                  {"KSTADT", KStadt}, {"KLAND", KLand}, {"KTEL", KTel}, {"KFAX", KFax}, {"KMOBIL", KMobil},
                  {"KPRIV", KPriv}, {"KEMAIL", KEmail}, {"KRECHEMAIL", KRechEmail}, {"KTXTANR", KTxtAnr},
                  {"KBILD", KBild}, {"KZEICHEN", KZeichen}, {"KGEBURT", KGeburt},
                  {"K2ANREDE", K2Anrede}, {"K2NAME1", K2Name1}, {"K2NAME2", K2Name2}, {"K2STRASSE", K2Strasse},
                  {"K2ORT", K2Ort}, {"K2LAND", K2Land}, {"K2NUMMER", K2Nummer},
                  {"K3ANREDE", K3Anrede}, {"K3NAME1", K3Name1}, {"K3NAME2", K3Name2}, {"K3STRASSE", K3Strasse},
                  {"K3ORT", K3Ort}, {"K3LAND", K3Land}, {"K3NUMMER", K3Nummer},
                  {"KLIEFERANREDE", KLAnrede}, {"KLIEFERNAME2", KLName2}, {"KLIEFERNAME", KLName},
                  {"KLIEFERNACHNAME", KLNachname}, {"KLIEFERVORNAME", KLVorname},
                  {"KLIEFERPOSITION", KLPosition}, {"KLIEFERABTEILUNG", KLAbteilung},
                  {"KLIEFERSTRASSEOHNENR", KLStrasseOhneNr}, {"KLIEFERSTRASSE", KLStrasse},
                  {"KLIEFERHAUSNR", KLHausNr}, {"KLIEFERORT", KLOrt}, {"KLIEFERPLZ", KLPlz},
                  {"KLIEFERSTADT", KLStadt}, {"KLIEFERLANDISO", KLLandIso}, {"KLIEFERLAND", KLLand},
                  {"KLIEFERTEL", KLTel}, {"KLIEFERMOBIL", KLMobil}, {"KLIEFEREMAIL", KLEmail},
                  {"KLIEFERTXTANR", KLTxtAnr}, {"KLIEFERZEICHEN", KLZeichen},
                  {"KURL", KUrl}, {"KBEMERK1", KBemerk1}, {"KBEMERK2", KBemerk2}, {"KINFOFIX", KInfoFix},
                  {"KINFO", KInfo}, {"KGRUPPE", KGruppe}, {"KZAHLART", KZahlart}, {"KERINNERUNG", KErinnerung},
                  {"KUMSTID", KUmstId}, {"KNOMWST", KNoMwst}, {"KEIGNR", KEigNr}, {"KKTOINHABER", KKtoInhaber},
                  {"KBANK", KBank}, {"KBLZ", KBlz}, {"KBIC", KBic}, {"KKTONR", KKtoNr}, {"KIBAN", KIban},
                  {"KUMSATZ", KUmsatz}, {"KGEWINN", KGewinn}, {"KKAEUFE", KKaeufe}, {"KDATUM", KDatum},
                  {"KNAME1_ORG", KName1Org}, {"KFAINTERN", KFaIntern}, {"KANSPRECH", KAnsprech},
                  {"KSEPAMANDAT", KSepaMandat},
                  {"KMITARBEITERNAME1", KMaName1}, {"KMITARBEITERNAME2", KMaName2},
                  {"KMITARBEITERTEL", KMaTel}, {"KMITARBEITERFAX", KMaFax}, {"KMITARBEITERMOBIL", KMaMobil},
                  {"KMITARBEITEREMAIL", KMaEmail}, {"KMITARBEITERURL", KMaUrl}})
    {
    }

    QList<QByteArray> names() const override { return table_.names(); }

    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [](int id, PlaceholderCall& c) { return value(id, c); });
    }

private:
    // Chooses the route for an id and serves the customer's own values itself.
    static bool value(int id, PlaceholderCall& c)
    {
        // These two routes come before the customer is looked up because they do not need one: a
        // form with only a second person set still gets its K2 values.
        if (id >= K2Anrede && id <= K3Nummer) return otherPerson(id, c);
        // Has no upper bound, so any id placed after KMaName1 in the enum ends up with the
        // employee.
        if (id >= KMaName1) return employee(id, c);
        const bool forDelivery = id >= KLAnrede && id <= KLZeichen;
        // The delivery person costs a second lookup, so it is fetched only for the KL block.
        const Persons4Call ps = personsOfContext(forDelivery);
        if (!ps.p) {
            // Only a second or third person is set: the customer's values are empty.
            putText(c, QString());
            return true;
        }
        const Dict& p = *ps.p;
        const int64_t a = ps.a;
        // ps.d may be dereferenced here only because the same forDelivery flag was given to
        // personsOfContext above.
        if (forDelivery) return delivery(id, c, p, a, *ps.d, ps.l);
        switch (id) {
        case KNummer: putText(c, dicString(p, KEY("Nr"))); return true;
        case KAnrede: putText(c, persAdrTitel(p, a)); return true;
        case KName1: putText(c, persAdrName1Disp(p, a)); return true;
        // The name is printed only when the address has the IsFirma entry; otherwise the
        // placeholder is empty, so a form can place a company name separately from a private one.
        case KFirma: putText(c, persAdrHas(p, a, KEY("IsFirma")) ? persAdrName1Disp(p, a) : QString()); return true;
        case KName2: putText(c, persAdrName2Disp(p, a)); return true;
        // Needs the stored name rather than the display form used for KName2, because the split
        // depends on the "<".
        case KNachname2: putText(c, namePart(persAdrName2(p, a), false)); return true;
        case KVorname2: putText(c, namePart(persAdrName2(p, a), true)); return true;
        case KNachname: putText(c, splitName(p, a, false)); return true;
        case KVorname: putText(c, splitName(p, a, true)); return true;
        case KPosition: putText(c, persAdrString(p, KEY("Position"), a)); return true;
        case KAbteilung: putText(c, persAdrString(p, KEY("Abteilung"), a)); return true;
        // Street, postcode, town and country fall back to the person's main address 0 when the
        // invoice address lacks them. Each field falls back by itself, so one printed address can
        // draw on both.
        case KStrasse: putText(c, orElse(persAdrStrasse, p, a, p, 0)); return true;
        case KOrt: {
            const QString ort = persAdrPlzOrt(p, a);
            // The combined text counts as missing below two characters, so a lone character also
            // leads to address 0, which orElse would have kept as a value.
            putText(c, ort.size() < 2 ? persAdrPlzOrt(p, 0) : ort);
            return true;
        }
        case KPlz: putText(c, orElse(persAdrPLZ, p, a, p, 0)); return true;
        case KStadt: putText(c, orElse(persAdrOrt, p, a, p, 0)); return true;
        case KLand: putText(c, orElse(persAdrLand, p, a, p, 0)); return true;
        // From here on the contact details come from the invoice address alone, without the
        // fallback to address 0 that the postal fields have.
        case KTel: putText(c, persAdrTelefon(p, a)); return true;
        case KFax: putText(c, persAdrFax(p, a)); return true;
        case KMobil: putText(c, persAdrMobil(p, a)); return true;
        case KPriv: putText(c, persAdrPrivat(p, a)); return true;
        case KEmail: putText(c, persAdrString(p, KEY("E-Mail"), a)); return true;
        case KRechEmail: putText(c, persAdrString(p, KEY("RechE-Mail"), a)); return true;
        case KTxtAnr: putText(c, persAdrAnrede(p, a)); return true;
        case KBild: {
            Dict record = p;
            putImage(c, recordImage(record, 1, dicLong(p, KEY("Link")), a));
            return true;
        }
        case KZeichen: putText(c, persAdrIhrZeichen(p, a)); return true;
        case KGeburt: putDate(c, dateToDayNumber(persAdrGeburtstag(p, a))); return true;
        case KUrl: putText(c, dicString(p, KEY("Url"))); return true;
        case KBemerk1: putText(c, dicString(p, KEY("Bemerk1"))); return true;
        case KBemerk2: putText(c, dicString(p, KEY("Bemerk2"))); return true;
        // Differs from KInfo only in the last argument; both take the available width from the
        // layout state.
        case KInfoFix: putAttriText(c, tavo.textWidth, true); return true;
        case KInfo: putAttriText(c, tavo.textWidth, false); return true;
        case KGruppe:
            putGroupNames(c, persons().groupArray(), p);
            return true;
        case KZahlart: {
            // The person stores just a link to the payment method. If no method is found for it,
            // the placeholder prints empty.
            const std::optional<Dict> z = zahlart4Link(persons(), dicLong(p, KEY("ZahlartLink")));
            putText(c, z ? dicString(*z, KEY("Name")) : QString());
            return true;
        }
        case KErinnerung: {
            const Value* v = p.find(KEY("RemindTime"));
            // A missing entry or one that is not a date is passed on as day number 0.
            putDate(c, v && v->isDate() ? dateToDayNumber(v->toDate()) : 0);
            return true;
        }
        case KUmstId: putText(c, dicString(p, KEY("UmstId"))); return true;
        case KNoMwst: putText(c, dicBool(p, KEY("NoMwst")) ? QStringLiteral("Ja") : QStringLiteral("Nein")); return true;
        case KEigNr: putText(c, dicString(p, KEY("EigKdNr"))); return true;
        case KKtoInhaber: {
            const QString holder = dicString(p, KEY("Inhaber"));
            // Without a separate account holder the person's name is used, taken from the main
            // address 0 and not from the invoice address a.
            putText(c, holder.isEmpty() ? persAdrName1Disp(p, 0) : holder);
            return true;
        }
        case KBank: putText(c, dicString(p, KEY("Bank"))); return true;
        // Both names read the one BLZ field, so a form prints whatever is stored there under
        // either name. The account number and IBAN below share the Konto field in the same way.
        case KBlz:
        case KBic: putText(c, dicString(p, KEY("BLZ"))); return true;
        case KKtoNr:
        case KIban: putText(c, dicString(p, KEY("Konto"))); return true;
        case KUmsatz: putAmountEx(c, dicMoney(p, KEY("Umsatz")), lay.currencyMode); return true;
        case KGewinn: putAmountEx(c, dicMoney(p, KEY("Gewinn")), lay.currencyMode); return true;
        case KKaeufe: putInteger(c, dicLong(p, KEY("Käufe"))); return true;
        case KDatum: putDate(c, dicLong(p, KEY("LastBuy"))); return true;
        // Prints the stored name unchanged, with its "<" if it has one, where KName1 goes through
        // the display form.
        case KName1Org: putText(c, persAdrName1(p, a)); return true;
        // Reads the same field as KBemerk2, so a change to one usually has to be made to the
        // other. KAnsprech below likewise repeats KName2.
        case KFaIntern: putText(c, dicString(p, KEY("Bemerk2"))); return true;
        case KAnsprech: putText(c, persAdrName2Disp(p, a)); return true;
        case KSepaMandat: {
            // 2 gives "Abbuchung" and 1 gives "Bankeinzug"; every other number, 0 included, reads
            // as no direct debit.
            const int64_t art = dicLong(p, KEY("Einzugsart"));
            putText(c, art == 2   ? QStringLiteral("Abbuchung")
                       : art == 1 ? QStringLiteral("Bankeinzug")
                                  : QStringLiteral("Keine Lastschrift"));
            return true;
        }
        }
        // Reached only by an id that has no case above.
        return false;
    }

    // The delivery address (D, l), falling back to the invoice address (P, a).
    static bool delivery(int id, PlaceholderCall& c, const Dict& p, int64_t a, const Dict& d, int64_t l)
    {
        // The two names are judged together for Name2: if the delivery address has only a Name1,
        // its Name2 prints empty instead of borrowing the invoice address's contact. Name1 alone
        // still falls back whenever it is empty.
        const bool namesEmpty = persAdrName1(d, l).isEmpty() && persAdrName2(d, l).isEmpty();
        // Prepared once for the two cases that separate street and house number; KLStrasse prints
        // the street without this trimming.
        const QString street = trimString(orElse(persAdrStrasse, d, l, p, a), true);
        switch (id) {
        case KLAnrede: putText(c, orElse(persAdrTitel, d, l, p, a)); return true;
        case KLName2: putText(c, namesEmpty ? persAdrName2Disp(p, a) : persAdrName2Disp(d, l)); return true;
        case KLName: putText(c, orElse(persAdrName1Disp, d, l, p, a)); return true;
        case KLNachname:
        case KLVorname: {
            const bool first = id == KLVorname;
            const QString name1 = orElse(persAdrName1, d, l, p, a);
            // Follows the rule of splitName, but with the fallback applied first. Delivery names
            // "Lager" and "Muster<Erika" give "Muster" and "Erika", because "Lager" is unsplit and
            // Name2 takes over.
            if (name1.contains(QLatin1Char('<'))) putText(c, namePart(name1, first));
            else putText(c, namePart(namesEmpty ? persAdrName2(p, a) : persAdrName2(d, l), first));
            return true;
        }
        case KLPosition: putText(c, persAdrString(d, KEY("Position"), l)); return true;
        case KLAbteilung: putText(c, persAdrString(d, KEY("Abteilung"), l)); return true;
        // Cuts by length from the end: "Hauptstr. 12a" loses three characters and leaves
        // "Hauptstr. ". A street without a house number loses none.
        case KLStrasseOhneNr: {
            // The house number goes; the blank before it stays.
            putText(c, street.left(street.size() - splitHouseNumber(street).size()));
            return true;
        }
        case KLStrasse: putText(c, orElse(persAdrStrasse, d, l, p, a)); return true;
        case KLHausNr: putText(c, splitHouseNumber(street)); return true;
        case KLOrt: {
            // Postcode and town fall back separately: a delivery address with just the town "Bonn"
            // takes its postcode from the invoice address. With all of them empty, the joining
            // blank still remains.
            const QString plz = orElse(persAdrPLZ, d, l, p, a), ort = orElse(persAdrOrt, d, l, p, a);
            putText(c, plz + QLatin1Char(' ') + ort);
            return true;
        }
        case KLPlz: putText(c, orElse(persAdrPLZ, d, l, p, a)); return true;
        case KLStadt: putText(c, orElse(persAdrOrt, d, l, p, a)); return true;
        case KLLandIso: putText(c, isoCountry(orElse(persAdrLand, d, l, p, a))); return true;
        case KLLand: putText(c, orElse(persAdrLand, d, l, p, a)); return true;
        // Phone and mobile belong to the delivery address only and stay empty without one there,
        // whereas the e-mail below falls back to the invoice address.
        case KLTel: putText(c, persAdrTelefon(d, l)); return true;
        case KLMobil: putText(c, persAdrMobil(d, l)); return true;
        case KLEmail: {
            const QString mail = persAdrString(d, KEY("E-Mail"), l);
            putText(c, mail.isEmpty() ? persAdrString(p, KEY("E-Mail"), a) : mail);
            return true;
        }
        case KLTxtAnr: putText(c, persAdrAnrede(d, l)); return true;
        case KLZeichen: putText(c, persAdrIhrZeichen(d, l)); return true;
        }
        return false;
    }

    // The second and third person, at their main address.
    static bool otherPerson(int id, PlaceholderCall& c)
    {
        // Relies on the K2 block standing before the K3 block; the ids reaching this function lie
        // in one of the two.
        const bool second = id <= K2Nummer;
        const std::optional<Dict>& who = second ? recordContext.pers2 : recordContext.pers3;
        // K2Ort and K3Ort both become 4, so one switch serves both persons.
        const int which = id - (second ? K2Anrede : K3Anrede);
        if (!who) {
            // The usual case when a form names both persons but only one is set: the placeholder
            // vanishes instead of staying visible as text.
            putText(c, QString());
            return true;
        }
        const Dict& p = *who;
        switch (which) {
        case 0: putText(c, persAdrTitel(p, 0)); break;
        case 1: putText(c, persAdrName1Disp(p, 0)); break;
        case 2: putText(c, persAdrName2Disp(p, 0)); break;
        case 3: putText(c, persAdrStrasse(p, 0)); break;
        case 4: putText(c, persAdrPlzOrt(p, 0)); break;
        case 5: putText(c, persAdrLand(p, 0)); break;
        // Offset 6, the number, is the only one left for this branch.
        default: putText(c, dicString(p, KEY("Nr"))); break;
        }
        return true;
    }

    // Serves the employee of the record context at address 0, with no fallback to another address.
    // An employee alone does not get the family tried; one of the three other persons must be set
    // for that.
    static bool employee(int id, PlaceholderCall& c)
    {
        const std::optional<Dict>& m = recordContext.mitarbeiter;
        if (!m) {
            putText(c, QString());
            return true;
        }
        const Dict& p = *m;
        switch (id) {
        case KMaName1: putText(c, persAdrName1Disp(p, 0)); return true;
        case KMaName2: putText(c, persAdrName2Disp(p, 0)); return true;
        case KMaTel: putText(c, persAdrTelefon(p, 0)); return true;
        case KMaFax: putText(c, persAdrFax(p, 0)); return true;
        case KMaMobil: putText(c, persAdrMobil(p, 0)); return true;
        case KMaEmail: putText(c, persAdrString(p, KEY("E-Mail"), 0)); return true;
        case KMaUrl: putText(c, dicString(p, KEY("Url"))); return true;
        }
        return false;
    }

    // Filled once in the constructor; both names() and put() draw on it.
    NameTable table_;
};

} // namespace

// Built on the first call and kept until the program ends, so the dispatcher can store its address
// for good.
PlaceholderFamily& personFamily()
{
    static PersonPlaceholders family;
    return family;
}
