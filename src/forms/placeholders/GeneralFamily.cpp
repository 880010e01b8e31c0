/*
 * Answers the placeholders that need no particular record: most values come from the preferences,
 * the page number, or the shared tavo, lay and recordContext. put() lets the name table find the
 * name and hands its id to value(), which calls a formatter. The settings work differently: they
 * write a number into tavo, place no text, and several of them then report changed geometry. Such
 * a setting therefore affects whatever reads tavo after it.
 */
#include "forms/placeholders/GeneralFamily.h"

#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"
#include "forms/geometry/FormGeometry.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/placeholders/FieldArgs.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"

namespace {

// The ids tie the table's names to the cases of value(); their order has no meaning. A new name
// needs an entry in each of the three places.
enum Id {
    LName1, LName2, LStrasse, LOrt, LLand, LEmail, LTel, LFax, LMobil, LSteuerNr, Zeitraum, Datum, VorSeite,
    Seiten, Seite, FolgeSeite, MwstSatzX, MwstSatz1, MwstSatz2, MwstSatz3, Sym, ISym, Hr, BorderLeft, BorderRight,
    BorderTop, BorderBottom, AInfoWidth, TextLeft, TextWidth, LinesZoll, Quoted, Summe, ListSummeNeg, ListSumme,
    ListPos
};

QString owner(const char* key) { return prefString(Key(key)); }

// The space is set only between two non-empty parts, so a missing first name leaves no gap.
QString joined(const QString& a, const QString& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + QLatin1Char(' ') + b;
}

// Works in points, while the borders are in mm. Both borders enter the sum, so a change of either
// one has to call this after its field is written; without a paper height 842 points are taken.
void recomputePrintHeight()
{
    const double paper = g.paperHeight > 0 ? g.paperHeight : 842.0;
    tavo.printHeight = paper - (tavo.borderTop + tavo.borderBottom) * pointsPerMm;
}

// parseSettingValue also sets how much is consumed. A setting without a number stores 0 in the
// field.
void inFormSetting(PlaceholderCall& c, double& field)
{
    field = parseSettingValue(c, c.nameLength);
    c.column = columnNone;
}

// The names may be listed in any order, since NameTable sorts them. The "=" is part of a setting's
// name, so its number starts right after the matched bytes.
class General : public PlaceholderFamily {
public:
    General()
        : table_({{"LNAME1", LName1},          {"LNAME2", LName2},         {"LSTRASSE", LStrasse},
                  {"LORT", LOrt},              {"LLAND", LLand},           {"LEMAIL", LEmail},
                  {"LTEL", LTel},              {"LFAX", LFax},             {"LMOBIL", LMobil},
                  {"LSTEUERNR", LSteuerNr},    {"ZEITRAUM", Zeitraum},     {"DATUM", Datum},
                  {"VORSEITE", VorSeite},      {"SEITEN", Seiten},         {"SEITE", Seite},
                  {"FOLGESEITE", FolgeSeite},  {"MWSTSATZX", MwstSatzX},   {"MWSTSATZ1", MwstSatz1},
                  {"MWSTSATZ2", MwstSatz2},    {"MWSTSATZ3", MwstSatz3},   {"SYM", Sym},
                  {"ISYM", ISym},              {"HR", Hr},                 {"BORDERLEFT=", BorderLeft},
                  {"BORDERRIGHT=", BorderRight}, {"BORDERTOP=", BorderTop}, {"BORDERBOTTOM=", BorderBottom},
                  {"AINFOWIDTH=", AInfoWidth}, {"TEXTLEFT=", TextLeft},    {"TEXTWIDTH=", TextWidth},
                  {"LINESZOLL=", LinesZoll},   {"\"", Quoted},             {"SUMME", Summe},
                  {"LISTSUMMENEG", ListSummeNeg}, {"LISTSUMME", ListSumme}, {"LISTPOS", ListPos}})
    {
    }

    QList<QByteArray> names() const override { return table_.names(); }

    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [](int id, PlaceholderCall& c) { return value(id, c); });
    }

private:
    // True ends the search. False lets NameTable try the next shorter name, and put() answers
    // false when none is left.
    static bool value(int id, PlaceholderCall& c)
    {
        switch (id) {
        case LName1: {
            // The firm takes the first line if there is one, and the person then moves to LNAME2.
            // Without a firm the person stands here and LNAME2 shows the addition.
            const QString firma = owner("OwnerFirma");
            putText(c, !firma.isEmpty() ? firma : joined(owner("OwnerVorname"), owner("OwnerNachname")));
            return true;
        }
        case LName2:
            putText(c, !owner("OwnerFirma").isEmpty() ? joined(owner("OwnerVorname"), owner("OwnerNachname"))
                                                     : owner("OwnerZusatz"));
            return true;
        case LStrasse: putText(c, owner("OwnerStreet")); return true;
        case LOrt: putText(c, owner("OwnerOrt")); return true;
        case LLand: putText(c, owner("OwnerCountry")); return true;
        case LEmail: putText(c, owner("OwnerEmail")); return true;
        case LTel: putText(c, owner("OwnerTel")); return true;
        case LFax: putText(c, owner("OwnerFax")); return true;
        case LMobil: putText(c, owner("OwnerMobil")); return true;
        case LSteuerNr: putText(c, owner("OwnerSteuer")); return true;
        case Zeitraum: putText(c, periodText(0, 0, 0, 0)); return true;
        case Datum: putDate(c, todayDayNumber()); return true;
        // aktPage() counts from 0: on the first page VORSEITE gives 0, SEITE 1 and FOLGESEITE 2.
        case VorSeite: putInteger(c, aktPage()); return true;
        case Seiten:
            // 0 asks the document window for a second pass with the real count.
            if (lay.pageCountRequest == 0) lay.pageCountRequest = -1;
            // While the count is only requested, the text placed is -1. A value other than 0 is
            // left as it is and shown.
            putInteger(c, lay.pageCountRequest);
            return true;
        case Seite: putInteger(c, aktPage() + 1); return true;
        case FolgeSeite: putInteger(c, aktPage() + 2); return true;
        case MwstSatzX:
            // Outside the rows 0 to 6 the name declines before the array is indexed.
            if (recordContext.mwstIdx < 0 || recordContext.mwstIdx > 6) return false;
            putHundredths(c, tavo.mwst[recordContext.mwstIdx]);
            return true;
        case MwstSatz1: {
            // The current row wins over the name's number: in row 3 this shows mwst[3]. Slot 1 is
            // used when no valid row is set.
            const int64_t slot = recordContext.mwstIdx >= 0 && recordContext.mwstIdx <= 6 ? recordContext.mwstIdx : 1;
            putHundredths(c, tavo.mwst[slot]);
            return true;
        }
        case MwstSatz2: putHundredths(c, tavo.mwst[2]); return true;
        case MwstSatz3: putHundredths(c, tavo.mwst[3]); return true;
        case Sym: putText(c, currencySymbol(lay.currencyMode ? 1 : 0)); return true;
        case ISym: putText(c, currencySymbol(lay.currencyMode ? 0 : 1)); return true;
        case Hr:
            // The rule takes no arguments, so <HR> is consumed as 3 + 1 bytes without
            // parseFieldArgs.
            c.consumed = c.nameLength + 1;
            c.column = columnRule;
            c.result = QString(81, QLatin1Char('-'));
            return true;
        case BorderLeft: inFormSetting(c, tavo.borderLeft); layoutGeometryChanged(); return true;
        case BorderRight: inFormSetting(c, tavo.borderRight); layoutGeometryChanged(); return true;
        case BorderTop: inFormSetting(c, tavo.borderTop); recomputePrintHeight(); layoutGeometryChanged(); return true;
        case BorderBottom:
            // The order matters: the print height is computed from the new border, and the
            // geometry is reported as changed once both values are in place.
            inFormSetting(c, tavo.borderBottom);
            recomputePrintHeight();
            layoutGeometryChanged();
            return true;
        // This width and the next two settings are stored without a call of layoutGeometryChanged.
        // TEXTWIDTH also limits the pictures placed by putImage.
        case AInfoWidth: inFormSetting(c, tavo.aInfoWidth); return true;
        case TextLeft: inFormSetting(c, tavo.textLeft); return true;
        case TextWidth: inFormSetting(c, tavo.textWidth); return true;
        case LinesZoll:
            inFormSetting(c, tavo.linesZoll);
            // The bound comes before the geometry call, so a typed 0 or a missing number is not
            // passed on unbounded.
            tavo.linesZoll = boundedLinesPerInch(tavo.linesZoll);
            layoutGeometryChanged();
            return true;
        case Quoted: {
            // The characters after the quote up to the next quote; the arguments follow it.
            int end = 2;
            while (end < c.bytes.size && c.bytes.at(end) != '"' && c.bytes.at(end) != '\r' && c.bytes.at(end) != '\n') ++end;
            // In <"Total",10> the closing quote is at 7, so 5 characters are taken from 2 and the
            // name length becomes 8, where the comma stands. Without a closing quote the literal
            // runs to the line break or the end of the bytes.
            const QString literal = c.sourceText(2, end - 2);
            c.nameLength = std::min(end + 1, c.bytes.size);
            putText(c, literal);
            return true;
        }
        case Summe: putAmountEx(c, 0, lay.currencyMode); return true;
        // The list sums are passed as amounts in the run's currency, so without a format source
        // and target are the same.
        case ListSummeNeg: putAmountEx(c, lay.listSumNeg, lay.currencyMode); return true;
        case ListSumme: putAmountEx(c, lay.listSum, lay.currencyMode); return true;
        case ListPos: putInteger(c, lay.listPos); return true;
        }
        return false;
    }

    NameTable table_;
};

} // namespace

PlaceholderFamily& generalFamily()
{
    // Built at the first call and then shared, so the name table is sorted and indexed once.
    static General family;
    return family;
}
