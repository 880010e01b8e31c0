/*
 * Keeps the list-output formats of the data files, each file behind one long-lived store, and
 * supplies the built-in defaults. A list kind is first mapped to its file by fileOf, and the file
 * then picks the store and the default texts. listFormatStore binds the store to the array in the
 * given root, so it has to be called with the current root before the store is used;
 * addDefaultListFormats goes through it for that reason. The row selected last lies beside the
 * formats in the same dictionary and is read and written without the store.
 */
#include "forms/listoutput/ListFormats.h"

#include "core/access/RecordAccess.h"
#include "core/files/FilePaths.h"
#include "core/richtext/TextAttributes.h"
#include "framework/store/DictStore.h"

#include <algorithm>
#include <array>

namespace {

// The order is an index: storeOf uses the value for its stores, whose change flags are listed in
// the same order. Artikel is 2 and so gets flags[2], "Artikel". A new file needs its flag at the
// matching place and a larger array.
enum class FormatFile { Buchungen, Personen, Artikel, Fakturierung };

// List kinds without a case of their own fall to the bookkeeping file, so a new kind shares its
// formats until it gets a case here.
FormatFile fileOf(ListKind list)
{
    switch (list) {
    case ListPersonLegacy: return FormatFile::Personen;
    case ListArtikel: return FormatFile::Artikel;
    case ListFaktur: return FormatFile::Fakturierung;
    default: return FormatFile::Buchungen;
    }
}

// The stores are made together at the first call and are not deleted, so a reference handed out
// stays valid until the program ends.
DictStore& storeOf(FormatFile file)
{
    static std::array<DictStore*, 4> stores = [] {
        std::array<DictStore*, 4> s{};
        const char* flags[] = {"Buchung", "Person", "Artikel", "Faktur"};
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] = new DictStore(QStringLiteral("AusgabeBox"));
            s[i]->setChangeFlag(QString::fromLatin1(flags[i]));
            s[i]->setSetDeleteFlag(true);
            s[i]->setSyncOrder(true);
        }
        return s;
    }();
    return *stores[size_t(file)];
}

// The whole text becomes one run with a single attributes dictionary.
RichText inFont(const QString& text, const QString& font, double size)
{
    Dict attributes;
    attributes.set(textattr::font(), fontValue(FontChoice{font, size, std::nullopt}));
    RichText t;
    t.append(text, attributes);
    return t;
}

// With an empty path the record gets no "Pfad" key at all, while the codeset and the two flags are
// written even at their zero values.
Dict format(const QString& name, const RichText& text, const QString& path)
{
    Dict d;
    d.set(KEY("Name"), Value(name));
    d.set(KEY("Text"), Value(text));
    if (!path.isEmpty()) d.set(KEY("Pfad"), Value(path));
    dicSetLong(d, KEY("Codeset"), 0);
    dicSetBool(d, KEY("3inReihe"), false);
    dicSetBool(d, KEY("newPageEachEntry"), false);
    return d;
}

// A printed list in a proportional font and a CSV file (";" between quoted
// fields, UTF-8 with byte-order mark, which spreadsheets recognise) per module.
struct Defaults {
    // defaultsOf fills these by position, and as all five are strings, two swapped ones would
    // still compile.
    QString listName, listText, csvName, csvText, csvFile;
};

// The mark at the start of a line decides when ListOutput places it: "#K" before the first entry,
// "#D" for an entry, "#A" for each further address and "#Z" at the end. None of these texts has an
// "#E" line, so income goes through "#D" too. In the CSV texts each placeholder stands between
// quotes, where the CSV mode of the text output doubles the quotes of its value; a placeholder
// added without them would not get this.
Defaults defaultsOf(FormatFile file)
{
    switch (file) {
    case FormatFile::Personen:
        return {QStringLiteral("Personenliste"),
                QStringLiteral("#K<\"Personenliste\"><DATUM,R90>\n#K<HR>\n"
                               "#KNr.<\"Name\",10><\"Straße\",45><\"PLZ Ort\",70>\n#K<HR>\n"
                               "#D<KNUMMER><KNAME1,10><KSTRASSE,45><KORT,70>\n"
                               "#A<KNAME1,10><KSTRASSE,45><KORT,70>\n"
                               "#Z<HR>\n#Z<LISTPOS> Personen, Umsatz <LISTSUMME,R90>\n"),
                QStringLiteral("Personen CSV"),
                QStringLiteral("#K\"Nummer\";\"Anrede\";\"Vorname\";\"Nachname\";\"Firma\";\"Straße\";\"PLZ\";"
                               "\"Ort\";\"Land\";\"Telefon\";\"E-Mail\";\"Umsatz\"\n"
                               "#D\"<KNUMMER>\";\"<KANREDE>\";\"<KVORNAME>\";\"<KNACHNAME>\";\"<KFIRMA>\";"
                               "\"<KSTRASSE>\";\"<KPLZ>\";\"<KSTADT>\";\"<KLAND>\";\"<KTEL>\";\"<KEMAIL>\";\"<KUMSATZ>\"\n"),
                QStringLiteral("Personen.csv")};
    case FormatFile::Artikel:
        return {QStringLiteral("Artikelliste"),
                QStringLiteral("#K<\"Artikelliste\"><DATUM,R90>\n#K<HR>\n"
                               "#KNr.<\"Bezeichnung\",15><\"Bestand\",R70><\"Preis\",R90>\n#K<HR>\n"
                               "#D<ANR><ATEXT,15><AIST,R70><ANETTO,R90>\n"
                               "#Z<HR>\n#Z<LISTPOS> Artikel, Einkaufswert des Bestands <LISTSUMME,R90>\n"),
                QStringLiteral("Artikel CSV"),
                QStringLiteral("#K\"Nummer\";\"Bezeichnung\";\"Einheit\";\"Bestand\";\"Netto\";\"Brutto\";"
                               "\"Einkauf netto\"\n"
                               "#D\"<ANR>\";\"<ATEXT>\";\"<AEINHEIT>\";\"<AIST>\";\"<ANETTO>\";\"<ABRUTTO>\";"
                               "\"<AEKNETTO>\"\n"),
                QStringLiteral("Artikel.csv")};
    case FormatFile::Fakturierung:
        return {QStringLiteral("Belegliste"),
                QStringLiteral("#K<\"Belegliste\"><DATUM,R90>\n#K<HR>\n"
                               "#KArt<\"Nr.\",15><\"Datum\",25><\"Kunde\",37><\"Brutto\",R90>\n#K<HR>\n"
                               "#D<FART><FNR,15><FDATUM,25><KNAME1,37><FBRUTTO,R90>\n"
                               "#Z<HR>\n#Z<LISTPOS> Belege<LISTSUMME,R90>\n"),
                QStringLiteral("Belege CSV"),
                QStringLiteral("#K\"Art\";\"Nummer\";\"Datum\";\"Kundennummer\";\"Kunde\";\"Netto\";\"Brutto\"\n"
                               "#D\"<FART>\";\"<FNR>\";\"<FDATUM>\";\"<KNUMMER>\";\"<KNAME1>\";\"<FNETTO>\";"
                               "\"<FBRUTTO>\"\n"),
                QStringLiteral("Belege.csv")};
    case FormatFile::Buchungen:
        // The bookings' texts stand after the switch, so that every path through the function
        // returns a value.
        break;
    }
    return {QStringLiteral("Buchungsliste"),
            QStringLiteral("#K<\"Buchungsliste\"><DATUM,R90>\n#K<HR>\n"
                           "#KNr.<\"Datum\",8><\"Text\",20><\"Gegenkonto\",55><\"Betrag\",R90>\n#K<HR>\n"
                           "#D<BNR><BDATUM,8><BTEXT,20><BGEGEN,55><BBRUTTO,R90>\n"
                           "#Z<HR>\n#Z<LISTPOS> Buchungen<LISTSUMME,R90>\n"),
            QStringLiteral("Buchungen CSV"),
            QStringLiteral("#K\"Nummer\";\"Datum\";\"Text\";\"Geldkonto\";\"Gegenkonto\";\"Satz\";\"Brutto\"\n"
                           "#D\"<BNR>\";\"<BDATUM>\";\"<BTEXT>\";\"<BGELD>\";\"<BGEGEN>\";\"<BSATZ>\";\"<BBRUTTO>\"\n"),
            QStringLiteral("Buchungen.csv")};
}

} // namespace

DictStore& listFormatStore(ListKind list, Dict& root)
{
    DictStore& store = storeOf(fileOf(list));
    Dict formats = dicDict(root, KEY("FormateDic"));
    const Array records = dicArray(formats, KEY("Formate"));
    // A repeated call with the same array leaves the store as it is. With another company's root
    // the arrays differ, and then both root and data are replaced, so that the store does not go
    // on working in the former file.
    if (!store.data().sameAs(records)) {
        store.setRoot(root);
        store.setData(records);
    }
    return store;
}

// Needs no root: the flag is set when the store is made, so it can be asked for before a file is
// bound.
QString listFormatChangeFlag(ListKind list) { return storeOf(fileOf(list)).changeFlag(); }

// Each call builds new records. The printed list comes first and gets no default file; the CSV
// format carries its file name.
Array defaultListFormats(ListKind list)
{
    const Defaults d = defaultsOf(fileOf(list));
    Array a;
    a.append(Value(format(d.listName, inFont(d.listText, QStringLiteral("Helvetica"), 10), QString())));
    a.append(Value(format(d.csvName, inFont(d.csvText, QStringLiteral("Helvetica"), 10), d.csvFile)));
    return a;
}

bool addDefaultListFormats(ListKind list, Dict& root)
{
    DictStore& store = listFormatStore(list, root);
    // One format in the store is enough to keep the defaults out, so a second call adds nothing to
    // them.
    if (store.count() > 0) return false;
    const Array defaults = defaultListFormats(list);
    for (const Value& v : defaults.items()) {
        const Dict d = v.toDict();
        if (store.addListEntry(&d, true).isNull()) break;
    }
    return true;
}

int64_t lastListFormatRow(Dict& root) { return dicLong(dicDict(root, KEY("FormateDic")), KEY("lastPos")); }

// A negative row is stored as 0: for -1 the larger of -1 and 0 is taken.
void setLastListFormatRow(Dict& root, int64_t row)
{
    Dict formats = dicDict(root, KEY("FormateDic"));
    dicSetLong(formats, KEY("lastPos"), std::max<int64_t>(row, 0));
}

// A stored value outside the range goes to its nearest end: 7 gives 4 and -2 gives 0.
int listFormatCodeset(const Dict& format) { return int(std::clamp<int64_t>(dicLong(format, KEY("Codeset")), 0, 4)); }

QString listFormatPath(const Dict& format) { return dataPath(dicString(format, KEY("Pfad"))); }
