/*
 * Fills article placeholders from the article in recordContext. put() lets the name table find the
 * id that belongs to the call's name, and value() then reads the article, has prices, stock or
 * supplier data worked out and writes the result through one of the put functions. The family
 * object keeps nothing but its table. What varies comes from the globals recordContext, lay and
 * tavo, so these must be set before put() runs.
 */
#include "forms/placeholders/ArticleFamily.h"

#include "articles/functions/PriceRows.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/Stock.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/settings/RecordImages.h"
#include "core/state/Globals.h"
#include "core/units/AmountText.h"
#include "core/units/DayNumbers.h"
#include "forms/layout/LayState.h"
#include "forms/layout/RecordContext.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"

namespace {

// The order matters from ANetto2 to AVk5Anz: value() computes price row and column from the
// distance to ANetto2. These twelve must stay together, as net, gross and quantity of rows 1 to 4,
// and other ids must stay outside the block.
enum Id {
    APos, AWarengruppe, ANr, AText, AInfo1Line, AInfoFix, AInfo, ABild, AMwst,
    ANetto2, ABrutto2, AVk2Anz, ANetto3, ABrutto3, AVk3Anz, ANetto4, ABrutto4, AVk4Anz, ANetto5, ABrutto5, AVk5Anz,
    ANetto, ABrutto, AIndivNetto, AIndivBrutto, APreiseinheit, AEkNetto, AEkBrutto, AEkWert, ALiefName,
    ALiefPreiseinheit, ALiefMbm, ALiefNr, ALief2Nr, ABestNr1, ABestNr2, ABestNr, AEinheit, AGewicht, AHoehe,
    ABreite, ATiefe, ALagerort, AIst, ASoll, AAuftrag, ABestellt, AVerkauft, AEanBarcode, AEan, ABemerk,
    AErinnerung, AUmsatz, AGewinn, AAnzahl, AWebsite, AGebinde
};

// "Nr" of the person who supplies entry i of the article.
QString supplierNumber(const Dict& a, int64_t i)
{
    // The count is checked before the entry is read, and a link of 0 or less names no person. In
    // both cases, and when the link finds nobody, the number is an empty text.
    if (i >= liefCount(a)) return QString();
    const int64_t link = liefLong(a, i, KEY("LiefLink"));
    if (link <= 0) return QString();
    const std::optional<Dict> p = pers4Link(persons(), Link(link));
    return p ? dicString(*p, KEY("Nr")) : QString();
}

class ArticlePlaceholders : public PlaceholderFamily {
public:
    // A name that begins with another name stands before it, as AINFOFIX before AINFO and ANETTO2
    // before ANETTO. Keep to this when adding names.
    ArticlePlaceholders()
        : table_({{"APOS", APos}, {"AWARENGRUPPE", AWarengruppe}, {"ANR", ANr}, {"ATEXT", AText},
                  {"AINFO1LINE", AInfo1Line}, {"AINFOFIX", AInfoFix}, {"AINFO", AInfo}, {"ABILD", ABild},
                  {"AMWST", AMwst}, {"ANETTO2", ANetto2}, {"ABRUTTO2", ABrutto2}, {"AVK2ANZ", AVk2Anz},
                  {"ANETTO3", ANetto3}, {"ABRUTTO3", ABrutto3}, {"AVK3ANZ", AVk3Anz}, {"ANETTO4", ANetto4},
                  {"ABRUTTO4", ABrutto4}, {"AVK4ANZ", AVk4Anz}, {"ANETTO5", ANetto5}, {"ABRUTTO5", ABrutto5},
                  {"AVK5ANZ", AVk5Anz}, {"ANETTO", ANetto}, {"ABRUTTO", ABrutto}, {"AINDIVNETTO", AIndivNetto},
                  {"AINDIVBRUTTO", AIndivBrutto}, {"APREISEINHEIT", APreiseinheit}, {"AEKNETTO", AEkNetto},
                  {"AEKBRUTTO", AEkBrutto}, {"AEKWERT", AEkWert}, {"ALIEFNAME", ALiefName},
                  {"ALIEFPREISEINHEIT", ALiefPreiseinheit}, {"ALIEFMBM", ALiefMbm}, {"ALIEFNR", ALiefNr},
                  {"ALIEF2NR", ALief2Nr}, {"ABESTNR1", ABestNr1}, {"ABESTNR2", ABestNr2}, {"ABESTNR", ABestNr},
                  {"AEINHEIT", AEinheit}, {"AGEWICHT", AGewicht}, {"AHOEHE", AHoehe}, {"ABREITE", ABreite},
                  {"ATIEFE", ATiefe}, {"ALAGERORT", ALagerort}, {"AIST", AIst}, {"ASOLL", ASoll},
                  {"AAUFTRAG", AAuftrag}, {"ABESTELLT", ABestellt}, {"AVERKAUFT", AVerkauft},
                  {"AEANBARCODE", AEanBarcode}, {"AEAN", AEan}, {"ABEMERK", ABemerk},
                  {"AERINNERUNG", AErinnerung}, {"AUMSATZ", AUmsatz}, {"AGEWINN", AGewinn},
                  {"AANZAHL", AAnzahl}, {"AWEBSITE", AWebsite}, {"AGEBINDE", AGebinde}})
    {
    }

    QList<QByteArray> names() const override { return table_.names(); }

    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [](int id, PlaceholderCall& c) { return value(id, c); });
    }

private:
    static bool value(int id, PlaceholderCall& c)
    {
        // Without an article nothing is written and the call reports false.
        if (!recordContext.artkl) return false;
        const Dict& a = *recordContext.artkl;
        // A text line of a document prints its texts, no numbers.
        const bool text = dicLong(a, KEY("FormArtklType")) == 1;
        // The price functions and the formatter get the same currency flag, so an amount is
        // printed in the currency it was computed for.
        const bool euro = dicBool(a, KEY("Euro"));
        // Link 0 stands for no customer when the context holds no person.
        const Link customer = recordContext.pers ? Link(dicLong(*recordContext.pers, KEY("Link"))) : Link(0);
        // AVk3Anz lies 5 after ANetto2: 5 / 3 = 1 gives row 2, and 5 % 3 = 2 selects the quantity.
        // The digit in the name is thus one above the row; row 0 is the price that ANetto and
        // ABrutto print.
        if (id >= ANetto2 && id <= AVk5Anz) {
            const int64_t row = 1 + (id - ANetto2) / 3;
            switch ((id - ANetto2) % 3) {
            case 0: putAmountEx(c, artklVkNetto(row, a, euro), euro, text); break;
            case 1: putAmountEx(c, artklVkBrutto(row, a, euro), euro, text); break;
            default: putHundredths(c, artklVkAnzahl(a, row), text); break;
            }
            return true;
        }
        switch (id) {
        case APos: putInteger(c, dicLong(a, KEY("Pos")), text); return true;
        case AWarengruppe:
            putGroupNames(c, articles().groupArray(), a);
            return true;
        case ANr: putText(c, text ? QString() : dicString(a, KEY("ArtklNr"))); return true;
        case AText: putText(c, dicString(a, KEY("ArtklBezeich"))); return true;
        case AInfo1Line: putText(c, artklInfoText(a, 0).text()); return true;
        case AInfoFix: putAttriText(c, tavo.aInfoWidth, true); return true;
        case AInfo: putAttriText(c, tavo.aInfoWidth, false); return true;
        case ABild: {
            // The context's article is const here, so recordImage() gets a local dictionary to
            // work on.
            Dict record = a;
            putImage(c, recordImage(record, 2, dicLong(a, KEY("Link")), 0));
            return true;
        }
        case AMwst: putHundredths(c, articleVatRate(a), text); return true;
        case ANetto: putAmountEx(c, artklVkNetto(0, a, euro), euro, text); return true;
        case ABrutto: putAmountEx(c, artklVkBrutto(0, a, euro), euro, text); return true;
        // The individual prices depend on the customer of the context. Net and gross differ only
        // in the last argument, true for net.
        case AIndivNetto:
            putAmountEx(c, calcArtklVk(a, 100, euro, noQuantity, ownVatRate, customer, true), euro, text);
            return true;
        case AIndivBrutto:
            putAmountEx(c, calcArtklVk(a, 100, euro, noQuantity, ownVatRate, customer, false), euro, text);
            return true;
        case APreiseinheit: {
            const int64_t unit = dicLong(a, KEY("Preiseinheit"));
            // A unit of 0 counts as not set and prints nothing, like the numbers of a text line.
            putInteger(c, unit, text || unit == 0);
            return true;
        }
        case AEkNetto: putAmountEx(c, calcArtklEk(a, euro), euro); return true;
        case AEkBrutto: putAmountEx(c, calcArtklEkBrutto(a, euro), euro); return true;
        case AEkWert: {
            // The stock is in hundredths. 250 goes in as the whole quantity 2 and as the exact
            // factor 2.5, so the fraction is lost only in the first.
            const int64_t stock = dicLong(a, KEY("Bestand"));
            const int64_t value = calcArtklEk(a, euro, currentSupplier, stock / 100, double(stock) / 100.0);
            putAmountEx(c, profitEk(a, value), euro, text);
            return true;
        }
        // aktLiefPos() picks the supplier entry for the name, the price unit and the minimum order
        // below, so the three describe the same supplier.
        case ALiefName: putText(c, liefString(a, aktLiefPos(a), KEY("LiefName"))); return true;
        case ALiefPreiseinheit: {
            const int64_t unit = liefLong(a, aktLiefPos(a), KEY("ArtklArtklLiefPE"));
            putInteger(c, unit, unit == 0);
            return true;
        }
        case ALiefMbm: {
            const int64_t minimum = liefLong(a, aktLiefPos(a), KEY("ArtklArtklLiefMBM"));
            putInteger(c, minimum, minimum == 0);
            return true;
        }
        // These two go by position, entry 0 and entry 1, and not by the current supplier; ABestNr1
        // and ABestNr2 read the same two entries.
        case ALiefNr: putText(c, supplierNumber(a, 0)); return true;
        case ALief2Nr: putText(c, supplierNumber(a, 1)); return true;
        case ABestNr1: putText(c, liefString(a, 0, KEY("ArtklBestellNr"))); return true;
        case ABestNr2: putText(c, liefString(a, 1, KEY("ArtklBestellNr"))); return true;
        // Here the order number is looked up with the customer, not taken from a fixed entry.
        case ABestNr: putText(c, liefBestellNr(a, customer)); return true;
        case AEinheit: putText(c, dicString(a, KEY("ArtkllEinheit"))); return true;
        case AGewicht: putNumber(c, dicDouble(a, KEY("Gewicht")), text); return true;
        case AHoehe: putNumber(c, dicDouble(a, KEY("Hoehe"))); return true;
        case ABreite: putNumber(c, dicDouble(a, KEY("Breite"))); return true;
        case ATiefe: putNumber(c, dicDouble(a, KEY("Tiefe"))); return true;
        case ALagerort: putText(c, dicString(a, KEY("ArtklLagerort"))); return true;
        case AIst: putHundredths(c, dicLong(a, KEY("Bestand")), text); return true;
        case ASoll: putHundredths(c, artklSoll(a), text); return true;
        case AAuftrag: putHundredths(c, dicLong(a, KEY("Auftrag")), text); return true;
        case ABestellt: putHundredths(c, dicLong(a, KEY("Bestellt")), text); return true;
        case AVerkauft: putHundredths(c, dicLong(a, KEY("Verkauft")), text); return true;
        // Barcode and plain number read the same field, so they agree.
        case AEanBarcode: putBarcode128(c, dicString(a, KEY("ArtklEAN"))); return true;
        case AEan: putText(c, dicString(a, KEY("ArtklEAN"))); return true;
        case ABemerk: putText(c, dicString(a, KEY("Remark"))); return true;
        case AErinnerung: {
            const Value* v = a.find(KEY("RemindTime"));
            // Day 0 stands for no reminder, also when the value is not a date.
            putDate(c, v && v->isDate() ? dateToDayNumber(v->toDate()) : 0);
            return true;
        }
        case AUmsatz: putAmountEx(c, dicMoney(a, KEY("Umsatz")), euro); return true;
        case AGewinn: putAmountEx(c, dicMoney(a, KEY("Gewinn")), euro); return true;
        // The quantity comes from the layout state, not from the article, and is in hundredths:
        // 150 prints as 1.5.
        case AAnzahl: putText(c, groupedNumberText(double(lay.articleQty) / 100.0)); return true;
        case AWebsite: {
            const Value* v = a.find(KEY("WebsiteArray"));
            QString site;
            // Only the first website is printed. An entry may be a dictionary with the address
            // under "Website" or a plain text; a missing or empty list gives an empty text.
            if (v && v->isArray() && v->toArray().size() > 0) {
                const Value first = v->toArray().at(0);
                site = first.isDict() ? dicString(first.toDict(), KEY("Website")) : first.toText();
            }
            putText(c, site);
            return true;
        }
        case AGebinde: {
            const int64_t pack = dicLong(a, KEY("ArtklGebinde"));
            // A pack size of 0 counts as not set and is left out.
            putHundredths(c, pack, pack == 0);
            return true;
        }
        }
        return false;
    }

    NameTable table_;
};

} // namespace

PlaceholderFamily& articleFamily()
{
    // Built at the first call and shared by all callers from then on.
    static ArticlePlaceholders family;
    return family;
}
