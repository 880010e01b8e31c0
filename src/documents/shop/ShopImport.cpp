/*
 * Turns a shop's XML into documents and customers. importShopXml chooses a reader by
 * run.orderFiles, and its sink hands single orders to importOrderToFaktur, which checks the order,
 * plans its lines, finds or creates the customer, then builds the document and compares its total
 * with the shop's. The ShopImport object is shared by these steps: it carries the settings, the
 * messages, the counters and two lookups built on first use, the customers and the order ids.
 * Planning comes before anything is stored, so an order refused up to that point leaves no
 * customer or document behind.
 */
#include "documents/shop/ShopImport.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/SalePrice.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/list/PersonActions.h"
#include "contacts/store/PersonChanges.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/PersonRemove.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/archive/Archive.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/SearchKey.h"
#include "core/units/AmountText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/units/Vat.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/FormArtkl.h"
#include "documents/list/FaktDelete.h"
#include "documents/shop/ShopOrderReaders.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktCustomer.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktNew.h"
#include "documents/totals/FaktLayout.h"
#include "documents/xrechnung/CountryTable.h"
#include "forms/layout/RunGuards.h"
#include "forms/rows/FormRows.h"
#include "framework/store/Groups.h"

#include <QDate>
#include <limits>

namespace {
QString orderName(const Dict& order)
{
    const QString id = dicString(order, KEY("OrderId"));
    return id.isEmpty() ? QStringLiteral("ohne Nummer") : id;
}

// "19,99": a shop total as the messages show it.
QString euro(int64_t cents) { return amountText(cents, QString(), false); }

// The name an order's billing address goes by, first name first.
QString searchName(const Dict& address)
{
    // Name1 wins over Firma, and the separate name fields come last, joined as Nachname<Vorname.
    // With none of them filled the result is empty, and importOrderToFaktur then accepts the order
    // only if it has an e-mail address.
    QString name = dicString(address, KEY("Name1"));
    if (name.isEmpty()) name = dicString(address, KEY("Firma"));
    if (name.isEmpty()) {
        const QString last = dicString(address, KEY("Nachname")), first = dicString(address, KEY("Vorname"));
        if (!last.isEmpty() || !first.isEmpty()) name = last + QLatin1Char('<') + first;
    }
    return splitNameForDisplay(name);
}

// A missing entry, or one that is no dictionary, gives an empty Dict, so callers read blank fields
// instead of handling an absent address.
Dict addressOf(Dict& order, Key key)
{
    const Value* v = order.find(key);
    return v && v->isDict() ? v->toDict() : Dict();
}

// One line of the order as it will be added: the article, or a text line of "Dummy".
struct PlannedLine {
    Dict article;
    // In hundredths, as parseShopHundredths gives it: 100 is one piece.
    int64_t quantity = 0;
    // Gross cents by the time the line is planned, or -1 when the order names no price; the -1 is
    // handed on to addArtikelToFakt as it is.
    int64_t price = -1;
    int64_t discount = -1;  // hundredths of a percent
    std::optional<QString> text;      // printed instead of the designation
    std::optional<QString> formText;  // the line's text below it
};

// The lines of an order by article number, checked before anything is made.
// False when a line is malformed (message given).
bool planArticleLines(ShopImport& run, Dict& order, std::vector<PlannedLine>& planned)
{
    // An order with a VAT id is read as having net prices. importOrderToFaktur uses the same test
    // to set the document's netto bit, so the two have to change together.
    const bool net = !dicString(order, KEY("UmstId")).isEmpty();
    const std::optional<Dict> dummy = findArtklByNr(run.arts, QStringLiteral("Dummy"));
    const Array lines = dicArray(order, KEY("ArtikelArray"));
    for (const Value& v : lines.items()) {
        if (!v.isDict()) continue;
        const Dict l = v.toDict();
        const QString nr = dicString(l, KEY("ArtklNr")), name = dicString(l, KEY("ArtklBezeich"));
        const std::optional<int64_t> qty = parseShopHundredths(dicString(l, KEY("ArtklAnzahl")));
        const std::optional<int64_t> price = parseShopHundredths(dicString(l, KEY("ArtklPreis")));
        const std::optional<int64_t> discount = parseShopHundredths(dicString(l, KEY("FormArtklRabatt")));
        // A blank field arrives as -1 and is let through; text that is no number, lower values and
        // a discount above 10000 (100 percent) are not. One such line refuses the whole order,
        // because a document lacking it would not match what was bought.
        if (!qty || !price || !discount || *qty < -1 || *price < -1 || *discount < -1 || *discount > 10000) {
            run.messages << fmt(QStringLiteral("Bestellung %@: Artikel %@ hat eine ungültige Menge, einen ungültigen "
                                               "Preis oder Rabatt; die Bestellung wurde nicht importiert."),
                                orderName(order), nr);
            return false;
        }
        // A quantity of 0 drops just this line, with a message, and the rest of the order goes on.
        // A blank quantity is -1 and stays in.
        if (*qty == 0) {
            run.messages << fmt(QStringLiteral("Artikel %@ '%@' in Faktur %ld hat Menge 0\n"), nr, name, int64_t(0))
                                .trimmed();
            continue;
        }
        PlannedLine p;
        p.quantity = *qty;
        p.discount = *discount;
        const std::optional<Dict> article = nr.isEmpty() ? std::nullopt : findArtklByNr(run.arts, nr);
        if (article) {
            p.article = *article;
        } else {
            run.messages << fmt(QStringLiteral("Artikel-Nr. \"%@\" (%@) ist nicht vorhanden!\n"), nr,
                                name.isEmpty() ? QStringLiteral("Keine Bezeichnung") : name)
                                .trimmed();
            // The message above is given in any case. Without a "Dummy" article, or with
            // skipUnknown set, the line is then left out; otherwise it is kept as a text line that
            // shows the shop's name for the article, or its number when there is no name.
            if (!dummy || run.skipUnknown) continue;
            p.article = *dummy;
            p.text = name.isEmpty() ? nr : name;
        }
        p.price = *price;
        // The test for a negative price keeps the marker -1 from being converted as if it were an
        // amount. The rate is that of the planned article, which for an unknown number is the one
        // of "Dummy".
        if (net && p.price >= 0)
            p.price = grossFromNet(p.price, int(articleVatRate(p.article)));
        planned.push_back(std::move(p));
    }
    return true;
}

// The main text with %1 as the height and %2 as the width; the firm writes
// it, so a size that holds "%2" itself stays as it is.
QString sizeText(const QString& templ, const QString& height, const QString& width)
{
    // The template is copied in a single pass: "%1 x %2 cm" with height 100 and width 250 becomes
    // "100 x 250 cm". A percent sign not followed by 1 or 2 is copied unchanged.
    QString out;
    for (int i = 0; i < templ.size(); ++i) {
        if (templ[i] == QLatin1Char('%') && i + 1 < templ.size()
            && (templ[i + 1] == QLatin1Char('1') || templ[i + 1] == QLatin1Char('2'))) {
            out += templ[i + 1] == QLatin1Char('1') ? height : width;
            ++i;
        } else {
            out += templ[i];
        }
    }
    return out;
}

// The order-file lines: the configured product with its options and the
// alternative quantities of the tiers, then the further articles and shipping.
class ProductPlan {
public:
    ProductPlan(ShopImport& run, std::vector<PlannedLine>& out) : run_(run), out_(out) {}

    // Plans from the first entry of the article array alone. The early returns leave the list
    // empty, which importOrderToFaktur takes as a reason to refuse the order. An order of 30
    // pieces without its own tiers becomes: product 30, separator, product 50, separator, product
    // 100, separator, then the further articles and shipping.
    void plan(Dict& order)
    {
        const ShopProducts empty;
        const ShopProducts& cfg = run_.products ? *run_.products : empty;
        const Array lines = dicArray(order, KEY("ArtikelArray"));
        const Dict line = lines.isEmpty() ? Dict() : lines.at(0).toDict();
        const QString type = dicString(line, KEY("Type")), processing = dicString(line, KEY("Verarbeitung"));
        const ShopProducts::Product* row = nullptr;
        // Both texts must match exactly. The catalogue reader refuses a repeated pair, so at most
        // one row of a catalogue read by it fits.
        for (const ShopProducts::Product& p : cfg.products)
            if (p.type == type && p.processing == processing) row = &p;
        if (!row) {
            run_.messages << fmt(QStringLiteral("Keinen Artikel für Type \"%@\" und Verarbeitung \"%@\" gefunden"), type,
                                 processing);
            return;
        }
        const std::optional<Dict> main = findArtklByNr(run_.arts, row->mainNr);
        if (!main) {
            run_.messages << fmt(QStringLiteral("Artikel-Nr \"%@\" fehlt"), row->mainNr);
            return;
        }
        // Unreadable and blank quantities are treated alike here, and neither leaves a message of
        // its own.
        const int64_t qty = parseShopHundredths(dicString(line, KEY("ArtklAnzahl"))).value_or(-1);
        if (qty <= 0) return;
        productLine(cfg, *main, line, qty, false);
        QString tiers = dicString(order, KEY("StaffelAnz"));
        if (tiers.isEmpty()) {
            // Quantities are in hundredths, so 2500 is 25 pieces. The standard tiers are those
            // above the ordered quantity: 30 pieces (3000) get "ab 50,ab 100", while from 100
            // pieces on the list stays empty and no separator is added.
            if (qty < 2500) tiers = QStringLiteral("ab 25,ab 50,ab 100");
            else if (qty < 5000) tiers = QStringLiteral("ab 50,ab 100");
            else if (qty < 10000) tiers = QStringLiteral("ab 100");
        }
        if (!tiers.isEmpty()) {
            add(cfg.separatorNr, 100);
            for (const QString& entry : tiers.split(QLatin1Char(','))) {
                // mid(3) cuts off "ab ", so "ab 50" gives 5000. An entry that is no number is
                // skipped, as is the ordered quantity itself, which the first product line already
                // shows.
                const int64_t n = parseShopHundredths(entry.mid(3).trimmed()).value_or(-1);
                if (n > 0 && n != qty) productLine(cfg, *main, line, n, true);
            }
        }
        const int64_t own = parseShopHundredths(dicString(order, KEY("StaffelIdv"))).value_or(-1);
        if (own > 0) productLine(cfg, *main, line, own, true);
        for (const QString& nr : row->furtherNrs) add(nr, 100);
        add(cfg.shippingNr, 100);
    }

private:
    void add(const QString& nr, int64_t qty)
    {
        // An empty number is an entry the firm did not fill in, such as a catalogue without
        // shipping, and passes without a message. A number that is set but not among the articles
        // is reported, and the plan goes on without it.
        if (nr.isEmpty()) return;
        if (const std::optional<Dict> a = findArtklByNr(run_.arts, nr)) {
            PlannedLine p;
            p.article = *a;
            p.quantity = qty;
            out_.push_back(std::move(p));
        } else {
            run_.messages << fmt(QStringLiteral("Artikel-Nr \"%@\" fehlt"), nr);
        }
    }
    void options(const std::vector<ShopProducts::Option>& table, const QString& field, int64_t qty)
    {
        if (field.isEmpty()) return;
        // The catalogue holds the beginning of the option text, compared without regard to case.
        // The loop does not stop at a match, so an order text that begins with several entries
        // adds an article for each of them.
        for (const ShopProducts::Option& o : table)
            if (!o.text.isEmpty() && field.startsWith(o.text, Qt::CaseInsensitive)) add(o.nr, qty);
    }
    void productLine(const ShopProducts& cfg, const Dict& main, const Dict& line, int64_t qty, bool tier)
    {
        PlannedLine p;
        p.article = main;
        p.quantity = qty;
        QString text = sizeText(cfg.mainText, dicString(line, KEY("Hoehe")), dicString(line, KEY("Breite")));
        if (const QString border = dicString(line, KEY("Umrandung")); !border.isEmpty())
            text = fmt(QStringLiteral("Umrandung: %@\n"), border) + text;
        p.formText = text;
        // The product goes in before its options, which take over its quantity, and a tier is
        // closed by a separator. This order is what keeps each alternative together as one block
        // in the document.
        out_.push_back(std::move(p));
        options(cfg.hintergrund, dicString(line, KEY("Hintergrund")), qty);
        options(cfg.zusatzoption, dicString(line, KEY("Zusatzoption")), qty);
        options(cfg.befestigung, dicString(line, KEY("Befestigung")), qty);
        options(cfg.rueckseite, dicString(line, KEY("Rueckseite")), qty);
        if (tier) add(cfg.separatorNr, 100);
    }

    ShopImport& run_;
    std::vector<PlannedLine>& out_;
};

// The document's totals as its layout computes them, without output.
void computeTotals(Documents& docs, int index)
{
    // The guard holds until the function ends and so covers the layout run. The rows are thrown
    // away; what the import needs afterwards is the sum in the record, fSum_brutto.
    SuppressOutputGuard quiet;
    FormRows rows;
    layoutFaktur(docs, index, rows, false);
}

// Gives the first entry of that name, without regard to case. Deleted entries are passed over, so
// a removed group or payment method is not assigned again.
std::optional<Dict> byName(const Array& list, const QString& name)
{
    for (const Value& v : list.items())
        if (v.isDict() && !dicBool(v.toDict(), KEY("Deleted"))
            && dicString(v.toDict(), KEY("Name")).compare(name, Qt::CaseInsensitive) == 0)
            return v.toDict();
    return std::nullopt;
}

QSet<QString>& knownOrderIds(ShopImport& run)
{
    // Collected from the documents at the first call and extended by importOrderToFaktur after
    // each success, so an order occurring twice in one run is noticed too. Deleted documents do
    // not count: their orders can be imported again.
    if (!run.knownOrderIds) {
        run.knownOrderIds.emplace();
        for (int i = 0; i < run.docs.count(); ++i) {
            if (run.docs.record(i)->isDeleted()) continue;
            const QString id = dicString(run.docs.dict(i), KEY("OrderId"));
            if (!id.isEmpty()) run.knownOrderIds->insert(id);
        }
    }
    return *run.knownOrderIds;
}

std::optional<QDate> orderDate(const QString& text, bool compact = false)
{
    // Cutting to 8 or 10 characters drops a time that follows the date.
    const QDate d = compact ? QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"))
                            : QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // The caller stores the day number in 16 bits, so a date outside that range is treated like an
    // unreadable one instead of wrapping round to a wrong day.
    if (!d.isValid() || !dayNumberFits(dayNumberOfQDate(d))) return std::nullopt;
    return d;
}
} // namespace

std::optional<int64_t> parseShopHundredths(const QString& text)
{
    // Three outcomes have to be kept apart: blank text gives -1 for "not stated", unreadable text
    // gives none, and anything else its value in hundredths.
    if (text.trimmed().isEmpty()) return -1;
    const std::optional<DecimalNumber> n = readEntireDecimal(text);
    if (!n) return std::nullopt;
    // digits × 10^(exponent + 2), rounded half away from zero.
    QByteArray digits = n->digits;
    // The shift turns the decimal exponent into one for hundredths. Digits 12345 with exponent -3
    // (12.345) give shift -1; digits 5 with exponent 0 give shift 2 and so 500.
    int shift = n->exponent + 2;
    while (digits.size() > 1 && digits.front() == '0') digits.remove(0, 1);
    // With the appended zeros counted in, at most 15 digits are built, which int64_t holds without
    // overflow.
    if (digits.size() + std::max(shift, 0) > 15) return std::nullopt;
    int64_t value = 0;
    // How many leading digits survive. For 12.345 that is 4, giving 1234, and the next digit, 5,
    // rounds it up to 1235. For 0.005 it is 0 and rounding gives 1; for still smaller values it
    // turns negative and the result stays 0.
    const int keep = int(digits.size()) + std::min(shift, 0);
    for (int i = 0; i < keep; ++i) value = value * 10 + (digits[i] - '0');
    for (int i = 0; i < shift; ++i) value *= 10;
    if (keep >= 0 && keep < digits.size() && digits[keep] >= '5') ++value;
    // The sign is applied after rounding, so -12.345 becomes -1235, the mirror image of the
    // positive case.
    return n->negative ? -value : value;
}

// Unreadable text counts as 0 here, while blank text still gives -1.
int64_t parseHundredths(const QString& text) { return parseShopHundredths(text).value_or(0); }

QString countryLookup(ShopImport& run, const Dict& address, int column)
{
    const QString land = dicString(address, KEY("Land"));
    // Column 0 gives the two-letter code, 1 the three-letter code and any other value the name. A
    // country the table does not know is returned as the order spells it, with a message, so the
    // address does not lose it.
    if (const CountryRow* c = findCountry(land))
        return QString::fromUtf8(column == 0 ? c->alpha2 : column == 1 ? c->alpha3 : c->name);
    run.messages << fmt(QStringLiteral("Land \"%@\" ist nicht in der Länder-Tabelle"), land);
    return land;
}

bool isEuPerson(const Dict& person)
{
    // The second address, which the import fills from the delivery data, decides if it names a
    // country; the first one stands in otherwise. A country not in the table counts as outside the
    // EU.
    QString land = persAdrLand(person, 1);
    if (land.isEmpty()) land = persAdrLand(person, 0);
    const CountryRow* c = findCountry(land);
    return c && c->eu;
}

bool updateImportField(Dict& d, Key key, const QString& text, bool nameFlag)
{
    // A blank field in the order does not erase what is stored.
    if (text.isEmpty()) return false;
    const QString stored = dicString(d, key);
    const QString a = nameFlag ? splitNameForDisplay(stored) : stored;
    const QString b = nameFlag ? splitNameForDisplay(text) : text;
    // Texts equal after upperTransliterate leave the stored spelling alone, so a shop's capitals
    // do not overwrite an address kept by hand. The exception is a new text with "<" where the
    // stored one has none: it tells last and first name apart and is taken over.
    if (!stored.isEmpty() && upperTransliterate(a) == upperTransliterate(b)
        && !(text.contains(QLatin1Char('<')) && !stored.contains(QLatin1Char('<'))))
        return false;
    dicSetString(d, key, text);
    return true;
}

void fillImportAddress(ShopImport& run, Dict& person, int idx, Dict address)
{
    // Index 0 is filled from the billing address and 1 from the delivery address. Missing places
    // are filled up with empty entries first, so at(idx) is valid.
    Array addresses = dicArray(person, KEY("PersAdrArray"));
    while (addresses.size() <= idx) addresses.append(Value(Dict()));
    Dict adr = addresses.at(idx).toDict();
    updateImportField(adr, KEY("Titel"), dicString(address, KEY("Titel")), false);
    if (run.orderFiles) {
        // Without companyFlag and without the entry in the order, a flag already stored stays as
        // it is. A company name sets it further down regardless.
        if (run.companyFlag || address.contains(KEY("IsFirma"))) dicSetBool(adr, KEY("IsFirma"), dicBool(address, KEY("IsFirma")));
        const QString name = dicString(address, KEY("Name1"));
        const QString firm = dicString(address, KEY("Firma"));
        // With a company, its name goes to Name1 and the person to Name2. Without one the person
        // takes Name1 and the address supplement Name2.
        if (!firm.isEmpty()) {
            dicSetBool(adr, KEY("IsFirma"), true);
            updateImportField(adr, KEY("Name1"), firm, true);
            updateImportField(adr, KEY("Name2"), name, true);
        } else {
            updateImportField(adr, KEY("Name1"), name, true);
            updateImportField(adr, KEY("Name2"), dicString(address, KEY("Zusatz")), true);
        }
    } else {
        // In this format the company comes in Name2, so the two names change places: the firm
        // becomes Name1 and the person Name2.
        const QString firm = dicString(address, KEY("Name2"));
        if (!firm.isEmpty()) {
            dicSetBool(adr, KEY("IsFirma"), true);
            dicSetString(adr, KEY("Name1"), firm);
            dicSetString(adr, KEY("Name2"), dicString(address, KEY("Name1")));
        } else if (const QString name = dicString(address, KEY("Name1")); !name.isEmpty()) {
            dicSetString(adr, KEY("Name1"), name);
        }
    }
    for (Key k : {KEY("Strasse"), KEY("PLZ"), KEY("Ort"), KEY("Land"), KEY("Telefon"), KEY("Fax"), KEY("Mobil"),
                  KEY("E-Mail")})
        updateImportField(adr, k, dicString(address, k), false);
    if (const Value* birthday = address.find(KEY("Geburtstag")); birthday && birthday->isDate())
        adr.set(KEY("Geburtstag"), *birthday);
    // A salutation the person already has is kept; one is made only where it is missing and the
    // address has a title.
    if (persAdrAnrede(person, idx).isEmpty() && !dicString(adr, KEY("Titel")).isEmpty())
        createAnredeText(run.pers, person, idx, dicString(adr, KEY("Titel")));
}

std::optional<Dict> findOrCreateImportKunde(ShopImport& run, Dict& order, bool* created)
{
    // Looks the customer up by name, street, e-mail and shop customer number, and makes a new one
    // when none is found. The billing address, and the delivery address if there is one, is then
    // merged into the record in both cases. None means the order names nobody or a person could
    // not be made.
    if (created) *created = false;
    const Dict billing = addressOf(order, KEY("AdrDic"));
    const QString name = searchName(billing);
    const QString mail = dicString(billing, KEY("E-Mail"));
    if (name.isEmpty() && mail.isEmpty()) return std::nullopt;
    // The index is built once per run, at the first order that needs it, since going through the
    // persons anew for each order would be slow.
    if (!run.personIndex) run.personIndex.emplace(run.pers);
    int place = -1;
    std::optional<Dict> person = run.personIndex->find(name, dicString(billing, KEY("Strasse")), mail,
                                                       dicString(order, KEY("ShopKdNr")), &place);
    // An inactive match is put to the user. Activating removes the mark and uses the old record;
    // any other answer drops the match, so that the code below makes a new customer.
    if (person && dicBool(*person, KEY("Inaktiv"))) {
        const QString question = fmt(
            QStringLiteral("Inaktiver Datensatz erkannt.\n\nAlt: %@\n%@\n%@ %@\n\nNeu: %@ %@\n%@\n%@ %@"),
            persAdrName1Disp(*person, 0), persAdrStrasse(*person, 0), persAdrPLZ(*person, 0), persAdrOrt(*person, 0),
            dicString(billing, KEY("Vorname")), dicString(billing, KEY("Nachname")), dicString(billing, KEY("Strasse")),
            dicString(billing, KEY("PLZ")), dicString(billing, KEY("Ort")));
        if (askBox(question, QStringLiteral("Neuen Kunden erstellen"), QString(), QStringLiteral("Kunde aktivieren"),
                   BoxAnswer::First)
            == BoxAnswer::Last)
            person->remove(KEY("Inaktiv"));
        else
            person.reset();
    }
    const bool isNew = !person;
    if (isNew) {
        const std::optional<Dict> templ = run.pers.personenDefault();
        person = newPerson(run.pers, templ ? &*templ : nullptr);
        if (!person) return std::nullopt;
    }
    fillImportAddress(run, *person, 0, billing);
    if (const Dict delivery = addressOf(order, KEY("LieferDic")); !delivery.isEmpty()) fillImportAddress(run, *person, 1, delivery);
    // The bank and VAT fields of a known customer are not taken from an order:
    // anyone can place one under a customer's e-mail address or name.
    for (Key k : {KEY("UmstId"), KEY("Inhaber"), KEY("Bank"), KEY("BLZ"), KEY("Konto"), KEY("MandatId")}) {
        if (!isNew && !dicString(*person, k).isEmpty()) {
            // A differing value is reported and the stored one kept; a blank or equal one passes
            // without a message.
            if (dicString(order, k) != dicString(*person, k) && !dicString(order, k).isEmpty())
                run.messages << fmt(QStringLiteral("Bestellung %@: %@ des Kunden %@ weicht ab und wurde nicht übernommen"),
                                    orderName(order), k.text(), persAdrName1Disp(*person, 0));
            continue;
        }
        updateImportField(*person, k, dicString(order, k), false);
    }
    if (isNew || !person->contains(KEY("MandatDatum")))
        if (const std::optional<QDate> d = orderDate(dicString(order, KEY("MandatDatum"))))
            dicSetDate(*person, KEY("MandatDatum"), dateOfDayNumber(dayNumberOfQDate(*d)));
    if (isNew) {
        // The tax exemption is decided for new customers alone, so a setting the firm made on a
        // known customer is not changed by an order. The second test reads the country from the
        // addresses and therefore has to follow fillImportAddress.
        if (dicString(order, KEY("ImportOhneUmst")) == QLatin1String("1")) dicSetBool(*person, KEY("NoMwst"), true);
        if (!run.orderFiles && !isEuPerson(*person)) dicSetBool(*person, KEY("NoMwst"), true);
    }
    // Kept on the person because the index search above also takes this number, so a later order
    // can be matched by it.
    if (const QString nr = dicString(order, KEY("ShopKdNr")); !nr.isEmpty()) dicSetString(*person, KEY("ShopKdNr"), nr);
    if (!run.orderFiles && (persAdrOrt(*person, 0).isEmpty() || persAdrStrasse(*person, 0).isEmpty()))
        person->set(KEY("Color"), Value(Color{1, 0, 0, 1}));
    setChanged(run.pers, *person, false);
    // A known customer's fields may have changed above, so its index entry is renewed before the
    // next order is looked up.
    if (!isNew) run.personIndex->refresh(place);
    if (created) *created = isNew;
    return person;
}

int importOrderToFaktur(ShopImport& run, Dict& order)
{
    // Returns the index of the new document, or -1 when the order was a duplicate or refused.
    // Duplicates and refusals are counted separately, and both leave a message.
    const QString id = dicString(order, KEY("OrderId"));
    if (!id.isEmpty() && knownOrderIds(run).contains(id)) {
        ++run.duplicates;
        run.messages << fmt(QStringLiteral("Bestellung %@ ist schon importiert"), id);
        return -1;
    }
    auto refuse = [&run](const QString& why) {
        ++run.refused;
        run.messages << why;
        return -1;
    };
    // A blank total is -1 and switches off the comparison at the end; text that is no amount
    // refuses the order.
    const std::optional<int64_t> shopTotal = parseShopHundredths(dicString(order, KEY("ImportGesammtsumme")));
    if (!shopTotal || *shopTotal < -1)
        return refuse(fmt(QStringLiteral("Bestellung %@: Gesamtsumme \"%@\" ist kein Betrag; die Bestellung wurde nicht "
                                         "importiert."),
                          orderName(order), dicString(order, KEY("ImportGesammtsumme"))));
    const Dict billing = addressOf(order, KEY("AdrDic"));
    // The same condition makes findOrCreateImportKunde return none; testing it here gives a
    // clearer message and saves planning the lines.
    if (searchName(billing).isEmpty() && dicString(billing, KEY("E-Mail")).isEmpty())
        return refuse(fmt(QStringLiteral("Bestellung %@ nennt keinen Kunden (weder Name noch E-Mail); die Bestellung "
                                         "wurde nicht importiert."),
                          orderName(order)));

    std::vector<PlannedLine> planned;
    if (run.orderFiles) ProductPlan(run, planned).plan(order);
    else if (!planArticleLines(run, order, planned)) {
        ++run.refused;
        return -1;
    }
    if (planned.empty())
        return refuse(fmt(QStringLiteral("Bestellung %@ enthält keinen Artikel, der importiert werden kann; die "
                                         "Bestellung wurde nicht importiert."),
                          orderName(order)));

    bool newCustomer = false;
    std::optional<Dict> person = findOrCreateImportKunde(run, order, &newCustomer);
    if (!person) return refuse(fmt(QStringLiteral("Bestellung %@: kein Kunde; nicht importiert."), orderName(order)));

    if (const QString group = dicString(order, KEY("ImportPersGroup")); !group.isEmpty()) {
        if (const std::optional<Dict> g = byName(run.pers.groupArray(), group)) {
            IndexSet groups = dicIndexSet(*person, KEY("GroupIdxSet"));
            groups.add(uint64_t(std::max<int64_t>(dicLong(*g, KEY("Link")), 0)));
            setChanged(run.pers, *person, false);
            // importShopXml recounts the group members once after the whole run when this is set,
            // instead of after each order.
            run.groupsChanged = true;
        } else {
            run.messages << fmt(QStringLiteral("Personengruppe||%@||ist nicht vorhanden"), group);
        }
    }

    const int i = newFaktur(run.docs, nullptr, nullptr, true);
    // Takes back what this order has made: the document, if there is one, and the customer, if
    // newly created. The index is dropped with the customer because it could still lead a later
    // order to the removed record; the next lookup builds it again.
    auto undo = [&] {
        if (i >= 0) deleteFaktRecord(run.docs, i, false);
        if (newCustomer) {
            removePerson(run.pers, *person, false);
            run.personIndex.reset();
        }
        return refuse(fmt(QStringLiteral("Bestellung %@ konnte nicht vollständig angelegt werden und wurde nicht "
                                         "importiert."),
                          orderName(order)));
    };
    if (i < 0) return undo();
    setFakturKunde(run.docs, i, *person, -1, true);
    FaktRecord* r = run.docs.record(i);
    r->set(FaktBit::netto, !dicString(order, KEY("UmstId")).isEmpty());
    Dict d = run.docs.dict(i);
    dicSetNonEmpty(d, KEY("OrderId"), id);
    dicSetNonEmpty(d, KEY("Remark"), dicString(order, KEY("Remark")));

    // Order files become offers, since they list alternative quantities to choose from; the other
    // shop orders become firm orders.
    const int kind = run.orderFiles ? FaktKind::angebot : FaktKind::auftrag;
    r->fStatus = uint16_t(kind);
    r->set2(FaktBit2::artChanged, true);
    if (!run.orderFiles) {
        // A missing or unreadable order date falls back to today.
        const std::optional<QDate> day = orderDate(dicString(order, KEY("ImportDate")), run.compactDate);
        r->dateOld[kind] = day ? uint16_t(dayNumberOfQDate(*day)) : todayDayNumber();
    }
    r->fFakt_nr = 0;

    if (const QString device = dicString(order, KEY("Device")); !device.isEmpty()) {
        const int n = device == QLatin1String("c") ? 1 : device == QLatin1String("m") ? 2 : device == QLatin1String("t") ? 3 : 0;
        if (n) dicSetLong(d, KEY("Device"), n);
    }
    for (Key k : {KEY("Campaign"), KEY("Term"), KEY("Content"), KEY("Source"), KEY("Medium")})
        dicSetNonEmpty(d, k, dicString(order, k));

    for (const PlannedLine& p : planned) {
        // The result is the place of the new line. A negative one ends in undo, so no document
        // with only part of its lines remains.
        const int64_t at = addArtikelToFakt(run.docs, i, &p.article, false, lineAtEnd, p.quantity, p.price,
                                            p.text ? &*p.text : nullptr, defaultRate);
        if (at < 0) return undo();
        if (p.discount > 0 || p.formText) {
            Array lines = dicArray(d, KEY("FormArtklArray"));
            // The discount and the text below the line are set on the line just added, found again
            // by that place.
            if (Value* v = lines.ptrAt(int(at)); v && v->isDict()) {
                Dict l = v->toDict();
                if (p.discount > 0) dicSetLong(l, KEY("FormArtklRabatt"), p.discount);
                if (p.formText) l.set(KEY("FormArtklText"), Value(RichText(*p.formText)));
            }
        }
    }

    r = run.docs.record(i);
    if (const QString method = dicString(order, KEY("ImportZahlart")); !method.isEmpty()) {
        if (const std::optional<Dict> z = byName(run.pers.zahlartArray(), method)) {
            r->fZahlartLink = int32_t(dicLong(*z, KEY("Link")));
            // With payer set, the payment method is also noted on the customer and not just on
            // this document.
            if (run.payer) {
                dicSetLong(*person, KEY("ZahlartLink"), dicLong(*z, KEY("Link")));
                setChanged(run.pers, *person, false);
            }
        }
        else
            run.messages << fmt(QStringLiteral("Zahlart||%@||ist nicht vorhanden!"), method);
    }

    // Has to follow the lines and the payment method, because the comparison below reads the gross
    // sum this run leaves in the record.
    computeTotals(run.docs, i);
    r = run.docs.record(i);
    // Compared to the cent. A difference does not refuse the order: it is reported, and both sums
    // are put in front of the order's own remark, so that the document itself shows it.
    if (*shopTotal >= 0 && *shopTotal != r->fSum_brutto) {
        run.messages << fmt(QStringLiteral("Achtung! %@ Tavo-Summe: € %@ Shop-Summe: € %@"),
                            persAdrName1Disp(*person, 0), euro(r->fSum_brutto), euro(*shopTotal));
        dicSetString(d, KEY("Remark"), fmt(QStringLiteral("Tavo: € %@ Shop: € %@ / %@"), euro(r->fSum_brutto),
                                           euro(*shopTotal), dicString(order, KEY("Remark"))));
    }
    // Measured last, after the remark may have grown; a negative size is not stored.
    if (const int64_t size = archivedSize(Value(d)); size >= 0) dicSetLong(d, KEY("DataSize"), size);
    markFakturChanged(run.docs, i);
    // Entered only now, so an order that was refused is not taken for a duplicate if it comes
    // again in the same run.
    if (!id.isEmpty()) knownOrderIds(run).insert(id);
    run.created.push_back(r->f_link);
    return i;
}

int64_t lastShopOrderId(const Documents& docs)
{
    int64_t last = 0;
    for (int i = 0; i < docs.count(); ++i) {
        if (docs.record(i)->isDeleted()) continue;
        bool ok = false;
        // Ids that are not whole numbers are passed over, so "17", "A-20" and "9" give 17. Without
        // any usable id the result is 0.
        const int64_t n = dicString(docs.dict(i), KEY("OrderId")).trimmed().toLongLong(&ok);
        if (ok && n > last) last = n;
    }
    return last;
}

bool importShopXml(ShopImport& run, const QByteArray& xml)
{
    // The sink ignores the returned index, so a refused order does not stop those after it.
    OrderSink sink = [&run](Dict& order) { importOrderToFaktur(run, order); };
    bool ok;
    QString error;
    if (run.orderFiles) {
        ClImportOskerudXML reader(sink);
        ok = reader.parseXML(xml);
        error = reader.error();
    } else {
        ClImportMorvikZelvorXML reader(sink);
        ok = reader.parseXML(xml);
        error = reader.error();
    }
    // Orders read before the error stay imported. That is why the group recount below runs after a
    // failed parse as well.
    if (!ok) run.messages << error;
    if (run.groupsChanged)
        calcGroupMemberAnz(run.pers.persArray(), run.pers.groupArray(), KEY("GroupIdxSet"), run.pers.store().moduleName());
    return ok;
}
