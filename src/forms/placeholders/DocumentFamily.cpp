/*
 * Fills the placeholders of a document and of the line being placed. put() matches the name, and
 * value() then takes one of three ways: line ids go on to lineValue(), FText takes the text held
 * in lay, and the rest need the record and the dictionary that formDocumentSource() has for
 * recordContext.f_pos. The layout code must therefore have set lay and recordContext before the
 * call. FPos and FAufnaeherBilder also change lay, so it matters how often and in which order they
 * are placed.
 */
#include "forms/placeholders/DocumentFamily.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "forms/geometry/FormGeometry.h"
#include "forms/layout/LayState.h"
#include "forms/layout/RecordContext.h"
#include "forms/neighbours/FormDocumentSource.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cstdlib>

namespace {

// Two stretches depend on their order. The ids from AEinzelOhneFl to AEndeDatum are passed on to
// lineValue(), so a new line value belongs inside that range and a document value outside it.
// FMwst1 to FMwst3 must follow each other, as the VAT slot is computed from the distance to
// FMwst1.
enum Id {
    FArt, FDatum, FAuftragDatum, FLieferDatum, FLiefRechDatum, FSkontoDatum, FRechDatum, FZahlDatum, FErinnerung,
    FUnsZeich, FIhrZeich, FNr, FJahr, FMonat, FTag, FRechNr, FRechJahr2, FRechJahr, FNettoX, FNetto, FBruttoX,
    FBruttoPlus, FBrutto, FGewinn, FAnzahlung, FRest, FDlNetto, FDlBrutto, FDlMwst, FSumme, FMwstX, FMwst1, FMwst2,
    FMwst3, FMwst, FRabProz, FRabatt, FGewichtDpd, FGewicht1000, FGewicht, FVolumen, FBemerk, FText, FInfoFix, FInfo,
    FPos, FSkontoSatz, FSkontoSum, FSkontoDiff, FSkontoFrist, FZahlFrist, FZahlart, FLieferzeit, FErledigt,
    FBeginZeit, FEndeZeit, FBeginDatum, FEndeDatum, AEinzelOhneFl, AEinzelOhne, ARabattEuro, ARabatt, AEinzelFl,
    AEinzel, APreisPe, AGesamt, ATage, AGesGewicht, AGesVolumen, ABeginZeit, AEndeZeit, ABeginDatum, AEndeDatum,
    FTeilsumme, FShopId, FReferenz, FBestandRest, FOrderId, FTextAuftrag, FQrCode, FGezahltDatum,
    FAufnaeherBilder, FVorabDatum, FPreisanfrageDatum, FSrcFaktNr
};

// A missing key and a value of another type both give no date.
std::optional<Date> dateOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? std::optional<Date>(v->toDate()) : std::nullopt;
}

int64_t dayOf(const Dict& d, Key k) { return dateToDayNumber(dateOf(d, k)); }

// Day 0 means not set, and today takes its place.
int64_t orToday(int64_t day) { return day != 0 ? day : todayDayNumber(); }

// There are seven VAT slots, 0 to 6; outside them the rate is 0 and the table is not touched.
int vatRate(int slot) { return slot >= 0 && slot <= 6 ? tavo.mwst[slot] : 0; }

// The row of line pictures that fits the text width, from lay.pictureIdx on;
// the line is placed again while pictures remain.
void pictureRow(PlaceholderCall& c)
{
    // The row starts empty, and inLineText is on only while the formatters below run. It has to be
    // off again on return, or later placeholders would be put as if they were part of the row.
    lay.pictureRow = RichText();
    lay.inLineText = true;
    // The text width is in millimetres and is converted here, since the picture widths are summed
    // in points.
    const double width = tavo.textWidth * pointsPerMm;
    const int64_t count = lay.pictureList.size();
    double used = 0;
    int64_t placed = 0;
    int consumed = 0;
    while (lay.pictureIdx < count) {
        const Value entry = lay.pictureList.at(int(lay.pictureIdx));
        // An entry that is no dictionary or has no image data is put as an empty image and counted
        // all the same, so the index moves past it.
        const Dict picture = entry.isDict() ? entry.toDict() : Dict();
        // With a width of 500 and three pictures of 200, the first two reach 400 and the third
        // would reach 600, so it waits for the next row. A sum that equals the width also ends the
        // row.
        const double w = dicDouble(picture, KEY("ImageWidth"));
        // A picture wider than the row still gets a row of its own.
        if (placed > 0 && used + w >= width) break;
        const Value* image = picture.find(KEY("Image"));
        putImage(c, image && image->isData() ? QImage::fromData(image->toData()) : QImage());
        consumed = c.consumed;
        used += w;
        ++placed;
        ++lay.pictureIdx;
    }
    // With no picture left the placeholder still gets a value, an empty text.
    if (placed == 0) {
        putText(c, QString());
        consumed = c.consumed;
    }
    c.consumed = consumed;
    // pending asks for another round until the index reaches the end of the list. Each round with
    // pictures left takes at least one, so the rounds come to an end.
    lay.pictureStep = placed;
    lay.pending = lay.pictureIdx < count;
    lay.inLineText = false;
    // An empty row does not replace the item.
    if (lay.pictureRow && !lay.pictureRow->isEmpty()) lay.itemOverride = *lay.pictureRow;
}

class DocumentPlaceholders : public PlaceholderFamily {
public:
    DocumentPlaceholders()
        : table_({{"FART", FArt}, {"FDATUM", FDatum}, {"FAUFTRAGDATUM", FAuftragDatum},
                  {"FLIEFERDATUM", FLieferDatum}, {"FLIEFRECHDATUM", FLiefRechDatum},
                  {"FSKONTODATUM", FSkontoDatum}, {"FRECHDATUM", FRechDatum}, {"FZAHLDATUM", FZahlDatum},
                  {"FERINNERUNG", FErinnerung}, {"FUNSZEICH", FUnsZeich}, {"FIHRZEICH", FIhrZeich}, {"FNR", FNr},
                  {"FJAHR", FJahr}, {"FMONAT", FMonat}, {"FTAG", FTag}, {"FRECHNR", FRechNr},
                  {"FRECHJAHR2", FRechJahr2}, {"FRECHJAHR", FRechJahr}, {"FNETTOX", FNettoX}, {"FNETTO", FNetto},
                  {"FBRUTTOX", FBruttoX}, {"FBRUTTO+", FBruttoPlus}, {"FBRUTTO", FBrutto}, {"FGEWINN", FGewinn},
                  {"FANZAHLUNG-", FAnzahlung}, {"FREST", FRest}, {"FDLNETTO", FDlNetto}, {"FDLBRUTTO", FDlBrutto},
                  {"FDLMWST", FDlMwst}, {"FSUMME", FSumme}, {"FMWSTX", FMwstX}, {"FMWST1", FMwst1},
                  {"FMWST2", FMwst2}, {"FMWST3", FMwst3}, {"FMWST", FMwst}, {"FRAB_PROZ", FRabProz},
                  {"FRABATT", FRabatt}, {"FGEWICHTDPD", FGewichtDpd}, {"FGEWICHT/1000", FGewicht1000},
                  {"FGEWICHT", FGewicht}, {"FVOLUMEN", FVolumen}, {"FBEMERK", FBemerk}, {"FTEXT", FText},
                  {"FINFOFIX", FInfoFix}, {"FINFO", FInfo}, {"FPOS", FPos}, {"FSKONTOSATZ", FSkontoSatz},
                  {"FSKONTOSUM", FSkontoSum}, {"FSKONTODIFF", FSkontoDiff}, {"FSKONTOFRIST", FSkontoFrist},
                  {"FZAHLFRIST", FZahlFrist}, {"FZAHLART", FZahlart}, {"FLIEFERZEIT", FLieferzeit},
                  {"FERLEDIGT", FErledigt}, {"FBEGINZEIT", FBeginZeit}, {"FENDEZEIT", FEndeZeit},
                  {"FBEGINDATUM", FBeginDatum}, {"FENDEDATUM", FEndeDatum}, {"AEINZELOHNEFL", AEinzelOhneFl},
                  {"AEINZELOHNE", AEinzelOhne}, {"ARABATTEURO", ARabattEuro}, {"ARABATT", ARabatt},
                  {"AEINZELFL", AEinzelFl}, {"AEINZEL", AEinzel}, {"APREISPE", APreisPe}, {"AGESAMT", AGesamt},
                  {"ATAGE", ATage}, {"AGESGEWICHT", AGesGewicht}, {"AGESVOLUMEN", AGesVolumen},
                  {"ABEGINZEIT", ABeginZeit}, {"AENDEZEIT", AEndeZeit}, {"ABEGINDATUM", ABeginDatum},
                  {"AENDEDATUM", AEndeDatum}, {"FTEILSUMME", FTeilsumme}, {"FSHOPID", FShopId},
                  {"FREFERENZ", FReferenz}, {"FBESTANDREST", FBestandRest}, {"FORDERID", FOrderId},
                  {"FTEXTAUFTRAG", FTextAuftrag}, {"FQRCODE", FQrCode}, {"FGEZAHLTDATUM", FGezahltDatum},
                  {"FAUFNAEHERBILDER", FAufnaeherBilder}, {"FVORABDATUM", FVorabDatum},
                  {"FPREISANFRAGEDATUM", FPreisanfrageDatum}, {"FSRCFAKTNR", FSrcFaktNr}})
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
        // Line values are answered before any document is looked up, so they work without one.
        if (id >= AEinzelOhneFl && id <= AEndeDatum) return lineValue(id, c);
        // The text of a line being placed needs no document: a list's bundle members show theirs.
        if (id == FText) {
            // A null text leaves the placeholder unanswered, while an empty one is put as it is.
            if (lay.lineText.isNull()) return false;
            putText(c, lay.lineText);
            return true;
        }
        FormDocumentSource& src = formDocumentSource();
        const int64_t index = recordContext.f_pos;
        const std::optional<FormDocumentRecord> rec = src.documentRecord(index);
        const std::optional<Dict> dict = src.documentDictionary(index);
        // The record holds the sums, numbers and kind dates, the dictionary the other fields. If
        // either is missing, as for an index outside the table, none of the cases below runs.
        if (!rec || !dict) return false;
        const FormDocumentRecord& r = *rec;
        const Dict& d = *dict;
        // Amounts follow the currency of the layout, not a field of the document.
        const bool euro = lay.currencyMode;
        const int64_t slot = recordContext.mwstIdx;
        // FNettoX, FBruttoX and FMwstX print the slot of the current VAT row; with no valid slot
        // they report false.
        const bool inVatRow = slot >= 0 && slot <= 6;
        const int64_t gross = r.sumBrutto, net = r.sumNetto;
        // A kind outside 0 to 13, such as the -1 of a record without a kind, gives 0, the same as
        // a date that is not set.
        auto date = [&](int kind) { return kind >= 0 && kind < 14 ? int64_t(r.dates[size_t(kind)]) : int64_t(0); };
        auto zahlart = [&] { return zahlart4Link(persons(), Link(r.zahlartLink)); };
        // Reads one number of the document's payment terms. Terms that are not found give 0, which
        // the cases below take as no days and no discount.
        auto zahlartLong = [&](const char* key) {
            const std::optional<Dict> z = zahlart();
            return z ? dicLong(*z, Key(key)) : int64_t(0);
        };
        // 65535 marks a document without any kind date; year, month and day are then those of
        // today.
        const int64_t earliest = r.earliestDate != 65535 ? r.earliestDate : todayDayNumber();
        // The day of kind 4 counts as the invoice day; today stands in while it is not set.
        const int64_t invoiceDay = orToday(date(4));
        switch (id) {
        // Kind 10 prints no name.
        case FArt: putText(c, r.kind == 10 ? QString() : src.kindName(r.kind)); return true;
        case FDatum: putDate(c, orToday(date(r.kind))); return true;
        case FAuftragDatum: putDate(c, date(1)); return true;
        case FLieferDatum: putDate(c, date(3)); return true;
        // The day of kind 3 goes first; that of kind 4 is used only when it is not set.
        case FLiefRechDatum: putDate(c, date(3) != 0 ? date(3) : date(4)); return true;
        case FSkontoDatum: putDate(c, src.skontoDueDay(index).value_or(0)); return true;
        case FRechDatum: putDate(c, date(4)); return true;
        case FZahlDatum: {
            // A value date in the document wins over the computed one. Otherwise the payment days
            // are added to the invoice day: day 40000 with 30 days gives 40030.
            const int64_t valuta = dayOf(d, KEY("ValutaDate"));
            putDate(c, valuta != 0 ? valuta : invoiceDay + zahlartLong("Zahlfrist"));
            return true;
        }
        case FErinnerung: putDate(c, dayOf(d, KEY("RemindTime"))); return true;
        case FUnsZeich: putText(c, dicString(d, KEY("FaktUnsZeichen"))); return true;
        case FIhrZeich: putText(c, dicString(d, KEY("FaktIhrZeichen"))); return true;
        case FNr: putText(c, r.faktNr != 0 ? QString::number(r.faktNr) : QStringLiteral("***")); return true;
        case FJahr: putInteger(c, yearOfDayNumber(earliest)); return true;
        case FMonat: putInteger(c, monthOfDayNumber(earliest)); return true;
        case FTag: putInteger(c, dayOfMonthOfDayNumber(earliest)); return true;
        case FRechNr: {
            // The invoice number comes first. Without one, the document number stands in if the
            // earliest date lies before 2006; in other cases, and for a draft, the stars remain.
            QString nr = QStringLiteral("***");
            if (r.rechNr != 0) nr = QString::number(r.rechNr);
            else if (r.faktNr != 0 && yearOfDayNumber(earliest) < 2006) nr = QString::number(r.faktNr);
            putText(c, nr);
            return true;
        }
        case FRechJahr2: putInteger(c, yearOfDayNumber(invoiceDay) % 100); return true;
        case FRechJahr: putInteger(c, yearOfDayNumber(invoiceDay)); return true;
        case FNettoX:
            if (!inVatRow) return false;
            // The source supplies only the gross amount of a slot; net here and VAT in FMwstX are
            // derived from it with the rate of the same slot.
            putAmountEx(c, netFromGross(src.vatGross(d, int(slot)), vatRate(int(slot))), euro);
            return true;
        case FNetto: putAmountEx(c, net, euro); return true;
        case FBruttoX:
            if (!inVatRow) return false;
            putAmountEx(c, src.vatGross(d, int(slot)), euro);
            return true;
        case FBruttoPlus: {
            // The amount after "+" has three characters; the arguments follow them.
            char digits[4] = {c.bytes.at(9), c.bytes.at(10), c.bytes.at(11), 0};
            // The three characters are read as a number and added in hundredths: "250" raises the
            // gross amount by 2.50. Reading stops at the first character that does not belong to a
            // number, and without digits nothing is added.
            const int64_t add = int64_t(std::strtod(digits, nullptr));
            // The name is made to cover the three characters too, but never more than the bytes
            // there are.
            c.nameLength = std::min(12, c.bytes.size);
            putAmountEx(c, gross + add, euro);
            return true;
        }
        case FBrutto: putAmountEx(c, gross, euro); return true;
        case FGewinn: putAmountEx(c, dicMoney(d, KEY("Gewinn")), euro); return true;
        // Down payments print with a negative sign, as an item taken off the gross amount; FRest
        // shows what remains.
        case FAnzahlung: putAmountEx(c, -src.downPayments(d), euro); return true;
        case FRest: putAmountEx(c, gross - src.downPayments(d), euro); return true;
        case FDlNetto: putAmountEx(c, dicMoney(d, KEY("DLNetto")), euro); return true;
        case FDlBrutto: putAmountEx(c, dicMoney(d, KEY("DLBrutto")), euro); return true;
        case FDlMwst: putAmountEx(c, dicMoney(d, KEY("DLBrutto")) - dicMoney(d, KEY("DLNetto")), euro); return true;
        // A running total of 0 prints nothing.
        case FSumme: putAmountEx(c, lay.runningTotal, euro, lay.runningTotal == 0); return true;
        case FMwstX:
            if (!inVatRow) return false;
            putAmountEx(c, vatOfGross(src.vatGross(d, int(slot)), vatRate(int(slot))), euro);
            return true;
        case FMwst1:
        case FMwst2:
        case FMwst3: {
            // The digit in the name is the VAT slot: FMwst2 lies 1 after FMwst1 and so reads slot
            // 2.
            const int n = 1 + (id - FMwst1);
            putAmountEx(c, vatOfGross(src.vatGross(d, n), vatRate(n)), euro);
            return true;
        }
        // The difference of the two stored sums, not a total over the slots, so that it agrees
        // with the net and gross amounts printed beside it.
        case FMwst: putAmountEx(c, gross - net, euro); return true;
        case FRabProz: putNumber(c, dicDouble(d, KEY("RabProz"))); return true;
        case FRabatt: {
            const double percent = dicDouble(d, KEY("RabProz"));
            int64_t sum = 0;
            // The discount is taken and rounded slot by slot and only then added up, so the result
            // can differ slightly from the percentage of the whole sum. It prints as a negative
            // amount.
            for (int i = 0; i < 7; ++i) sum += roundRappen(mulPercent(src.vatGross(d, i), percent));
            putAmountEx(c, -sum, euro);
            return true;
        }
        // Adding 999 before the division rounds up to the next full thousand: 1001 gives 2, 1000
        // gives 1 and 0 stays 0.
        case FGewichtDpd: putInteger(c, int64_t((dicDouble(d, KEY("Gewicht")) + 999) / 1000)); return true;
        case FGewicht1000: putNumber(c, dicDouble(d, KEY("Gewicht")) / 1000); return true;
        case FGewicht: putNumber(c, dicDouble(d, KEY("Gewicht"))); return true;
        case FVolumen: putNumber(c, dicDouble(d, KEY("Volumen"))); return true;
        case FBemerk: putText(c, dicString(d, KEY("Remark"))); return true;
        case FInfoFix: putAttriText(c, tavo.textWidth, true); return true;
        case FInfo: putAttriText(c, tavo.textWidth, false); return true;
        // Each time this is placed it takes the next number, so placing it twice for one line uses
        // up two.
        case FPos: putInteger(c, ++lay.posNr); return true;
        case FSkontoSatz: putHundredths(c, zahlartLong("SkontoProz")); return true;
        case FSkontoSum:
            // The discount rate is in hundredths of a percent. A gross amount of 100000 at 200,
            // which is 2 %, leaves 98000; down payments of 10000 then leave 88000 to be rounded.
            putAmountEx(c, roundRappen(mulDiv10000(gross, 10000 - zahlartLong("SkontoProz")) - src.downPayments(d)),
                        euro);
            return true;
        // The discount is taken from the full gross amount, before any down payments, just as in
        // FSkontoSum.
        case FSkontoDiff: putAmountEx(c, roundRappen(mulDiv10000(gross, zahlartLong("SkontoProz"))), euro); return true;
        case FSkontoFrist: putInteger(c, zahlartLong("Skontofrist")); return true;
        case FZahlFrist: putInteger(c, zahlartLong("Zahlfrist")); return true;
        case FZahlart: {
            const std::optional<Dict> z = zahlart();
            putText(c, z ? dicString(*z, KEY("Name")) : QString());
            return true;
        }
        case FLieferzeit: putText(c, dicString(d, KEY("FaktLieferzeit"))); return true;
        // An open document gives a space, not an empty text.
        case FErledigt: putText(c, r.done ? QStringLiteral("E") : QStringLiteral(" ")); return true;
        case FBeginZeit: putText(c, timeText(dateOf(d, KEY("FaktBeginDate")), 0)); return true;
        case FEndeZeit: putText(c, timeText(dateOf(d, KEY("FaktEndeDate")), 0)); return true;
        case FBeginDatum: putDate(c, dayOf(d, KEY("FaktBeginDate"))); return true;
        case FEndeDatum: putDate(c, dayOf(d, KEY("FaktEndeDate"))); return true;
        case FTeilsumme: putAmountEx(c, lay.subtotal, euro); return true;
        // Both names print the same field.
        case FShopId:
        case FOrderId: putText(c, dicString(d, KEY("OrderId"))); return true;
        case FReferenz:
            putText(c, fmt(QStringLiteral("Kd-Nr: %@ Fakt-Nr: %ld/%ld"), dicString(d, KEY("FaktKundenNr")), r.faktNr,
                           int64_t(yearOfDayNumber(invoiceDay))));
            return true;
        case FBestandRest: putHundredths(c, lay.stockRest); return true;
        case FTextAuftrag:
            // The word appears as soon as kind 1 or kind 3 has a date.
            putText(c, date(1) != 0 || date(3) != 0 ? QStringLiteral("Auftrag") : QString());
            return true;
        case FQrCode: {
            const QDir folder(companyState().dataPath);
            QImage picture;
            // The picture is read from the data folder at each call. The PNG goes first and the
            // JPG is tried only without it; with neither, an empty image is put.
            for (const char* name : {"QR-CODE.png", "QR-CODE.jpg"})
                if (QFileInfo::exists(folder.filePath(QLatin1String(name)))) {
                    picture = QImage(folder.filePath(QLatin1String(name)));
                    break;
                }
            putImage(c, picture);
            return true;
        }
        // Only the stored value date prints here; unlike FZahlDatum, none is computed when it is
        // missing.
        case FGezahltDatum: putText(c, dateText(dateOf(d, KEY("ValutaDate")), 1)); return true;
        case FAufnaeherBilder: pictureRow(c); return true;
        case FVorabDatum: putDate(c, date(11)); return true;
        case FPreisanfrageDatum: putDate(c, date(12)); return true;
        case FSrcFaktNr: {
            const int64_t src = dicLong(d, KEY("SrcFaktNr"));
            // The key itself is tested, so a stored 0 prints as 0 and only a missing number prints
            // as empty.
            putText(c, d.contains(KEY("SrcFaktNr")) ? QString::number(src) : QString());
            return true;
        }
        }
        return false;
    }

    // The values of the line being placed.
    static bool lineValue(int id, PlaceholderCall& c)
    {
        // Prices, totals, weight and volume are read from lay, where they must have been set for
        // this line. Only the discount rate and the begin and end times come from the line's
        // dictionary, and those report false without a line.
        const bool euro = lay.currencyMode;
        const std::optional<Dict>& line = recordContext.formArtkl;
        switch (id) {
        case AEinzelOhneFl: putNumber(c, lay.unitPriceFloat); return true;
        case AEinzelOhne: putAmountEx(c, lay.unitPrice, euro); return true;
        // The discount per unit as an amount: the unit price before the discount less the one
        // after it.
        case ARabattEuro: putAmountEx(c, lay.unitPrice - lay.discUnitPrice, euro); return true;
        case ARabatt:
            if (!line) return false;
            putHundredths(c, dicLong(*line, KEY("FormArtklRabatt")));
            return true;
        case AEinzelFl: putNumber(c, lay.discUnitPriceFloat); return true;
        case AEinzel: putAmountEx(c, lay.discUnitPrice, euro); return true;
        case APreisPe: putAmountEx(c, lay.lastUnitPrice, euro); return true;
        case AGesamt: putAmountEx(c, lay.lineTotal, euro); return true;
        case ATage: putHundredths(c, lay.days); return true;
        case AGesGewicht: putNumber(c, lay.lineWeight); return true;
        case AGesVolumen: putNumber(c, lay.lineVolume); return true;
        case ABeginZeit:
        case AEndeZeit:
            if (!line) return false;
            // Begin and end share one case, and the id selects the key. A line without that date
            // passes an empty one on.
            putText(c, timeText(dateOf(*line, id == ABeginZeit ? KEY("FormArtklBeginDate") : KEY("FormArtklEndeDate")), 0));
            return true;
        case ABeginDatum:
        case AEndeDatum:
            if (!line) return false;
            putDate(c, dayOf(*line, id == ABeginDatum ? KEY("FormArtklBeginDate") : KEY("FormArtklEndeDate")));
            return true;
        }
        return false;
    }

    NameTable table_;
};

} // namespace

PlaceholderFamily& documentFamily()
{
    // Built at the first call and shared by all callers from then on.
    static DocumentPlaceholders family;
    return family;
}
