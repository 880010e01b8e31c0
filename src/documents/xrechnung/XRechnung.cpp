/*
 * Turns an invoice or a credit note into UBL XML in separate passes. readInvoice gathers the data
 * of document, customer and preferences into an EInvoice and collects what is missing; sumUp then
 * forms the totals from the lines, and writeInvoice prints the finished structure without checking
 * it again. The XML is begun only after the checks have passed, so a refusal leaves no partial
 * output. Amounts stay integer cents, and quantities and rates integer hundredths, until money and
 * decimal turn them into text.
 */
#include "documents/xrechnung/XRechnung.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/files/AtomicWrite.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/ShowResult.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/LinePrices.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/xrechnung/CountryTable.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <map>
#include <vector>

namespace {
// The namespaces of UBL 2.1 documents: fixed names of the format, which every
// reader of an e-invoice matches letter for letter.
QString ublNamespace(const QString& schema)
{
    // "Invoice" gives a name ending in "xsd:Invoice-2"; the root element and the two shared
    // component namespaces are built the same way.
    return QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:%1-2").arg(schema);
}
const QString cacNs = ublNamespace(QStringLiteral("CommonAggregateComponents"));
const QString cbcNs = ublNamespace(QStringLiteral("CommonBasicComponents"));

// Amounts in cents as plain decimals with two places ("-0.05", "1000000.00").
QString money(int64_t cents)
{
    // Adding 1 before the sign is turned keeps the smallest int64_t from overflowing. For -5 this
    // is -(-4) + 1 = 5, printed as "-0.05".
    const uint64_t a = cents < 0 ? uint64_t(-(cents + 1)) + 1 : uint64_t(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// num / den as a plain decimal of up to `places` places, rounded half away
// from zero, trailing zeros dropped ("2.5", "1000000", "3.333333").
QString decimal(int64_t num, int64_t den, int places)
{
    // A zero divisor gives "0" instead of a division fault.
    if (den == 0) return QStringLiteral("0");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // 128 bits, because the numerator is multiplied by the scale and by 2 before the division and
    // could leave the 64-bit range.
    __int128 scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    const bool negative = num < 0;
    const __int128 n = negative ? -__int128(num) : __int128(num);
    // Doubling both sides and adding den rounds halves up on the magnitude; the sign comes back
    // later. 10 / 3 with six places: (20000000 + 3) / 6 = 3333333, which splits into 3 and 333333.
    const __int128 scaled = (n * scale * 2 + den) / (__int128(den) * 2);
    const uint64_t whole = uint64_t(scaled / scale);
    uint64_t frac = uint64_t(scaled % scale);
    int digits = places;
    // 250 / 100 with two places leaves frac 50, which shrinks to 5 with one digit: "2.5". A whole
    // number ends with no digits and gets no point.
    while (digits > 0 && frac % 10 == 0) {
        frac /= 10;
        --digits;
    }
    // A negative value that rounds to nothing is written "0", not "-0".
    QString s = (negative && scaled != 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    // The padding to `digits` keeps leading zeros: 105 / 100 has frac 5 with two digits and must
    // read "1.05".
    if (digits > 0) s += QLatin1Char('.') + QStringLiteral("%1").arg(frac, digits, 10, QLatin1Char('0'));
    return s;
}

// A rate in hundredths of a percent with two places ("19.00", "0.00").
QString percent(int rate) { return money(rate); }

QString isoDate(int64_t day) { return qdateOfDayNumber(day).toString(QStringLiteral("yyyy-MM-dd")); }

// Characters XML 1.0 cannot carry (control characters from imported texts) become blanks.
QString clean(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Tab, line feed and carriage return are the control characters XML 1.0 allows. Others are
        // replaced one for one, so the length of the text stays the same.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF) c = QLatin1Char(' ');
    }
    return out;
}

// Sets the program-wide five-cent switch for one block and puts the former value back at its end,
// on an early return too. It cannot be copied, because a copy would restore the switch a second
// time.
class FiveCentScope {
public:
    explicit FiveCentScope(bool on) : was_(fiveCentVat()) { setFiveCentVat(on); }
    ~FiveCentScope() { setFiveCentVat(was_); }
    FiveCentScope(const FiveCentScope&) = delete;
    FiveCentScope& operator=(const FiveCentScope&) = delete;

private:
    bool was_;
};

// One billed line. The id is the line's index in the document's array, so it starts at 0 and has
// gaps where lines were left out.
struct InvoiceLine {
    int64_t id = 0;
    QString name, description, sellersId;
    int64_t quantity = 0;  // hundredths
    int64_t amount = 0;    // cents, net, after the line discount
    int rate = 0;
    bool discountable = true;
};

// The sums of one VAT rate, in cents. `discountable` is the part of `lines` that the document
// discount may reduce; `taxable` is `lines` less `allowance`, and `tax` is taken of `taxable`.
struct VatGroup {
    int64_t lines = 0;
    int64_t discountable = 0;
    int64_t allowance = 0;
    int64_t taxable = 0;
    int64_t tax = 0;
};

// Seller or buyer, already cleaned and trimmed. An empty street, tax number, phone or mail is left
// out of the XML; vatId and taxNumber are filled and written for the seller only.
struct Party {
    QString endpoint, street, city, zone, country, vatId, taxNumber, legalName, contactName, phone, mail;
};

// Everything the e-invoice says, read and checked before a byte is written.
struct EInvoice {
    bool creditNote = false;
    QString id, issueDate, dueDate, buyerReference, paymentId, iban, accountName, skontoNote;
    Party seller, buyer;
    std::vector<InvoiceLine> lines;
    std::map<int, VatGroup> vat;  // by rate
    int64_t lineTotal = 0, allowanceTotal = 0, taxTotal = 0, prepaid = 0;
};

// Collects messages instead of stopping at the first one, so the user sees all missing values in a
// single box. A value that failed comes back empty and reading goes on; the caller must ask
// failed() before using the result.
class Checks {
public:
    // The value, trimmed; an empty one is noted under its label.
    QString need(const QString& value, const QString& label)
    {
        const QString v = value.trimmed();
        if (v.isEmpty()) messages_ << fmt(QStringLiteral("Pflichtangabe \"%@\" fehlt"), label);
        return v;
    }
    // The ISO code of a country as an address writes it.
    QString country(const QString& text, const QString& label)
    {
        // need() has already noted an empty text, so the return below avoids a second message
        // about the table.
        const QString t = need(text, label);
        if (t.isEmpty()) return t;
        if (const CountryRow* c = findCountry(t)) return QString::fromLatin1(c->alpha2);
        // Two capital letters A to Z pass as an ISO code even without a row in the table: "US" is
        // accepted as it stands, while "us" and "USA" are reported.
        const bool code = t.size() == 2 && t.at(0).isUpper() && t.at(1).isUpper() && t.at(0).unicode() < 128
                       && t.at(1).unicode() < 128;
        if (code) return t;
        messages_ << fmt(QStringLiteral("Land \"%@\" ist nicht in der Länder-Tabelle"), t);
        return {};
    }
    void note(const QString& message) { messages_ << message; }
    bool failed() const { return !messages_.isEmpty(); }
    void show() const { errBox(messages_.join(QLatin1Char('|'))); }

private:
    QStringList messages_;
};

bool hasAt(const QString& s) { return s.contains(QLatin1Char('@')); }

// The document's lines as invoice lines: separators, subtotals and lines not
// available are left out; the amounts as the totals of the document compute them.
void readLines(const Dict& document, const FaktRecord& rec, EInvoice& inv, Checks& checks)
{
    Dict d = document;
    const Array lines = dicArray(d, KEY("FormArtklArray"));
    const bool euro = rec.has(FaktBit::euro);
    for (int i = 0; i < lines.size(); ++i) {
        const Dict line = lines.at(i).toDict();
        // The article may be gone. The line is still billed then, with its own name and amounts
        // but without a seller's article number.
        const std::optional<Dict> article = findArtklByLink(articles(), dicLong(line, KEY("ArtklLink")));
        const int64_t lineType = dicLong(line, KEY("FormArtklType"));
        const int64_t articleType = article ? artklType(*article) : 0;
        auto isNoGoods = [](int64_t t) { return t == typeTrennfeld || t == typeTeilsumme; };
        // Either type is enough to drop the line: the one stored in the line or the one of its
        // article.
        if (isNoGoods(lineType) || isNoGoods(articleType)) continue;
        if (dicBool(line, KEY("FormArtklNichtDa"))) continue;
        InvoiceLine l;
        l.id = i;
        QString name = dicString(line, KEY("ArtklBezeich"));
        // The line's own name wins, since it may differ from the article's; the article fills in
        // only when the line's is blank. If both are blank, need() notes it.
        if (name.trimmed().isEmpty() && article) name = dicString(*article, KEY("ArtklBezeich"));
        l.name = checks.need(clean(name).replace(QLatin1Char('|'), QLatin1Char(' ')),
                             QStringLiteral("Artikelbezeichnung (BT-153)"));
        if (line.contains(KEY("FormArtklText")))
            l.description = clean(dicAttributedString(line, KEY("FormArtklText")).text()).trimmed();
        if (article) l.sellersId = clean(dicString(*article, KEY("ArtklNr"))).trimmed();
        l.quantity = dicLong(line, KEY("ArtklAnzahl"));
        const LinePrice price = lineVkNettoPrice(line, euro);
        // Price times quantity is rounded first, and the line discount is taken from the rounded
        // amount. The discount is in hundredths of a percent: 500 leaves 9500 of 10000, so 1000
        // cents become 950. Swapping the two steps could shift the result by a cent.
        l.amount = mulDiv10000(roundRappen(price.amount(l.quantity)), 10000 - dicLong(line, KEY("FormArtklRabatt")));
        l.rate = int(dicLong(line, KEY("FormArtklMwst")));
        l.discountable = !dicBool(line, KEY("FormArtklNoRabatt"));
        inv.lines.push_back(l);
    }
    // Also reached when the document has lines but all of them were skipped.
    if (inv.lines.empty()) checks.note(QStringLiteral("Pflichtangabe \"Rechnungsposition (BG-25)\" fehlt"));
}

// The sums per VAT rate and of the whole e-invoice, as the document's totals form them.
void sumUp(const Dict& document, const FaktRecord& rec, EInvoice& inv)
{
    // A credit note is written with positive amounts; one stored negative is turned round.
    int64_t net = 0;
    for (const InvoiceLine& l : inv.lines) net += l.amount;
    // The sign of the whole sum decides, and then each line is turned: -10000 and 2000 become
    // 10000 and -2000. Quantity and amount turn together, so the unit price keeps its sign. This
    // must happen before the grouping below, which adds up the turned amounts.
    if (inv.creditNote && net < 0)
        for (InvoiceLine& l : inv.lines) {
            l.amount = -l.amount;
            l.quantity = -l.quantity;
        }
    for (const InvoiceLine& l : inv.lines) {
        // The first line of a rate creates its group with zeros. The map is sorted, so the rates
        // appear in ascending order in the XML.
        VatGroup& g = inv.vat[l.rate];
        g.lines += l.amount;
        // Lines excluded from the discount still count in `lines` and are taxed in full.
        if (l.discountable) g.discountable += l.amount;
        inv.lineTotal += l.amount;
    }
    const double rabProz = dicDouble(document, KEY("RabProz"));
    // The percentage counts only while the document's discount flag is set; a value left in
    // RabProz without the flag has no effect.
    const bool discount = rec.has(FaktBit::rabatt) && rabProz != 0;
    // Must stand before the loop, because the tax is computed while the switch follows the
    // preference. It is put back when the function returns.
    FiveCentScope fiveCents(prefBool(KEY("RappenRunden"), false));
    for (auto& [rate, g] : inv.vat) {
        // Discount and tax are taken once from the sum of a rate, not line by line, so rounding
        // differences of single lines do not pile up. With lines of 10000 and an allowance of 800,
        // the tax is taken of 9200.
        g.allowance = discount ? roundRappen(mulPercent(g.discountable, rabProz)) : 0;
        g.taxable = g.lines - g.allowance;
        g.tax = vatOfNet(g.taxable, rate);
        inv.allowanceTotal += g.allowance;
        inv.taxTotal += g.tax;
    }
    inv.prepaid = sumAnzahlungen(document);
}

// Reads everything the XML needs, or answers nothing. Conditions that make the document unusable
// end it at once with at most one box; after that, missing values are collected and shown
// together. The totals are formed last, from lines that passed the checks.
std::optional<EInvoice> readInvoice(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return std::nullopt;
    if (!r->has(FaktBit::netto)) {
        errBox(QStringLiteral("||Es können nur Netto-Rechnungen als XRechnung ausgegeben werden, da es sonst zu "
                              "Rundungsfehlern kommt."));
        return std::nullopt;
    }
    // A net document of another kind ends here without a message.
    if (r->fStatus != FaktKind::rechnung && r->fStatus != FaktKind::gutschrift) return std::nullopt;
    // A copy is used from here on, so nothing below depends on the pointer staying valid while the
    // question box is open.
    const FaktRecord rec = *r;
    const Dict d = docs.dict(index);
    Persons& pers = persons();
    const std::optional<Dict> customer = pers4Link(pers, rec.fPersLink);
    if (!customer) {
        errBox(QStringLiteral("Empfänger fehlt"));
        return std::nullopt;
    }
    EInvoice inv;
    inv.creditNote = rec.fStatus == FaktKind::gutschrift;
    const QString customerNr = dicString(*customer, KEY("Nr")).trimmed();
    inv.buyerReference = clean(dicString(*customer, KEY("LeitwegID"))).trimmed();
    if (inv.buyerReference.isEmpty()) {
        // Only the last button, which creates the e-invoice without the id, goes on; another
        // answer ends it without a further message.
        if (askBox(QStringLiteral("Beim Kunden ist keine Leitweg-ID eingetragen!"), QStringLiteral("Abbrechen"), QString(),
                   QStringLiteral("Ohne ID erstellen"), BoxAnswer::First)
            != BoxAnswer::Last)
            return std::nullopt;
        // The buyer reference may not be empty: without a routing id the customer's number stands in.
        inv.buyerReference = customerNr;
    }

    Checks checks;
    // A credit note without its own invoice number is known by its document number.
    const int64_t number = rec.fRech_nr() != 0 ? rec.fRech_nr() : inv.creditNote ? rec.fFakt_nr : 0;
    // Number 0 means that none was given and is reported as missing.
    inv.id = checks.need(number != 0 ? QString::number(number) : QString(), QStringLiteral("Rechnungsnummer (BT-1)"));
    // Last step of the chain routing id, customer number, invoice number. If the invoice number is
    // empty too, the check above has already failed the document.
    if (inv.buyerReference.isEmpty()) inv.buyerReference = inv.id;
    // The date is taken from the slot of the document's own kind; 0 means not set.
    const uint16_t issued = rec.dateOld[inv.creditNote ? FaktKind::gutschrift : FaktKind::rechnung];
    inv.issueDate = checks.need(issued != 0 ? isoDate(issued) : QString(), QStringLiteral("Rechnungsdatum (BT-2)"));
    // The due date is optional. Without an issue date, or with no positive result, it stays empty
    // and the writer leaves it out.
    if (issued != 0)
        if (const std::optional<int64_t> due = faelligDate(d, rec, false); due && *due > 0) inv.dueDate = isoDate(*due);

    // The seller comes entirely from the preferences. Street and tax number may be missing; the
    // values passed through `checks` may not.
    auto pref = [](const char* key) { return clean(prefString(Key(key))).trimmed(); };
    Party& s = inv.seller;
    s.street = pref("XRechStreet");
    s.city = checks.need(pref("XRechOrt"), QStringLiteral("Ort (BT-37)"));
    s.zone = checks.need(pref("XRechPLZ"), QStringLiteral("PLZ (BT-38)"));
    s.country = checks.country(pref("XRechLand"), QStringLiteral("Land (BT-40)"));
    s.vatId = checks.need(pref("XRechUmstID"), QStringLiteral("Umsatzsteuer-ID (BT-31)"));
    s.taxNumber = pref("OwnerSteuer");
    s.legalName = checks.need(pref("XRechName"), QStringLiteral("Name des Verkäufers (BT-27)"));
    s.contactName = s.legalName;
    s.phone = checks.need(pref("XRechTel"), QStringLiteral("Telefon des Verkäufers (BT-42)"));
    s.mail = checks.need(pref("XRechEmail"), QStringLiteral("E-Mail des Verkäufers (BT-43)"));
    // The electronic address is the e-mail address, matching the scheme "EM" that the writer gives
    // both parties.
    s.endpoint = s.mail;

    // A negative link selects address 0 directly; otherwise the link is turned into an index
    // within the customer's addresses.
    int64_t adr = dicLong(d, KEY("FaktRechAdrLink"));
    adr = adr < 0 ? 0 : adrIdx4Link(*customer, adr, 0);
    // Names and address fields are read from the record resolved here, while customer number and
    // routing id were taken from the customer itself. The two may be different records, so they
    // must not be mixed up.
    const Dict serving = resolvePersAltKdNr(pers, *customer, adr);
    auto field = [&](const char* key) { return clean(persAdrString(serving, Key(key), adr)).trimmed(); };
    const QString billMail = field("RechE-Mail"), mail = field("E-Mail");
    Party& b = inv.buyer;
    // The invoice goes to the billing address if that holds an "@", otherwise to the general one.
    // The contact mail further down prefers them the other way round.
    b.endpoint = checks.need(hasAt(billMail) ? billMail : mail, QStringLiteral("E-Mail des Käufers (BT-49)"));
    b.street = field("Strasse");
    b.city = checks.need(field("Ort"), QStringLiteral("Ort des Käufers (BT-52)"));
    b.zone = checks.need(field("PLZ"), QStringLiteral("PLZ  des Käufers (BT-53)"));
    b.country = checks.country(field("Land"), QStringLiteral("Land  des Käufers (BT-55)"));
    b.legalName = checks.need(clean(persAdrName1Disp(serving, adr)), QStringLiteral("Name des Käufers (BT-44)"));
    const QString name2 = clean(persAdrName2Disp(serving, adr)).trimmed();
    // The second name line serves as the contact person; without one the legal name is repeated,
    // because the contact name is written unconditionally.
    b.contactName = name2.isEmpty() ? b.legalName : name2;
    b.phone = field("Telefon");
    b.mail = hasAt(mail) ? mail : billMail;

    // Needs inv.id, so it must come after the number has been settled.
    inv.paymentId = fmt(QStringLiteral("Kd-Nr: %@ Rech-Nr: %@"), customerNr, inv.id);
    // Blanks are removed before the check, so an IBAN typed in groups of four is written without
    // gaps.
    inv.iban = checks.need(pref("XRechKtoIBAN").remove(QLatin1Char(' ')), QStringLiteral("IBAN des Verkäufers (BT-84)"));
    inv.accountName = pref("XRechKtoInhaber");
    // The note needs the flag, an existing payment term and a percentage other than 0. A term of
    // 14 days with 200 hundredths gives "#SKONTO#TAGE=14#PROZENT=2.00#". XRechnung reads this text
    // by machine, so its spelling and the closing line break must stay; a negative term counts as
    // 0 days.
    if (rec.has(FaktBit::skonto)) {
        const std::optional<Dict> zahlart = zahlart4Link(pers, rec.fZahlartLink);
        if (zahlart && dicLong(*zahlart, KEY("SkontoProz")) != 0)
            inv.skontoNote = QStringLiteral("#SKONTO#TAGE=%1#PROZENT=%2#\n")
                                 .arg(std::max<int64_t>(0, dicLong(*zahlart, KEY("Skontofrist"))))
                                 .arg(percent(int(dicLong(*zahlart, KEY("SkontoProz")))));
    }

    // Runs before failed() is asked, so that faults in the lines appear in the same box as those
    // of the parties.
    readLines(d, rec, inv, checks);
    if (checks.failed()) {
        checks.show();
        return std::nullopt;
    }
    sumUp(d, rec, inv);
    return inv;
}

// Puts the UBL prefixes and recurring blocks on top of QXmlStreamWriter. open() makes a container
// in the aggregate namespace and value() a leaf in the basic one. close() ends whichever element
// is innermost, so each open() needs its own close(). The byte array passed in must outlive the
// writer.
class UblWriter {
public:
    explicit UblWriter(QByteArray* out) : w_(out) { w_.setAutoFormatting(true); w_.setAutoFormattingIndent(4); }
    QXmlStreamWriter& xml() { return w_; }
    void open(const QString& key) { w_.writeStartElement(cacNs, key); }
    void close() { w_.writeEndElement(); }
    void value(const QString& key, const QString& v) { w_.writeTextElement(cbcNs, key, v); }
    // An optional element: left out when empty.
    void optional(const QString& key, const QString& v)
    {
        if (!v.isEmpty()) value(key, v);
    }
    void attributed(const QString& key, const QString& attribute, const QString& attributeValue, const QString& v)
    {
        // The attribute must follow the start tag directly; once text has been written, the tag is
        // closed and takes no more attributes.
        w_.writeStartElement(cbcNs, key);
        w_.writeAttribute(attribute, attributeValue);
        w_.writeCharacters(v);
        w_.writeEndElement();
    }
    void amount(const QString& key, int64_t cents) { attributed(key, QStringLiteral("currencyID"), QStringLiteral("EUR"), money(cents)); }
    void vatCategory(const QString& element, int rate)
    {
        open(element);
        // "S" marks a standard-rated and "Z" a zero-rated supply. The choice rests on the rate
        // alone: 1900 gives S with 19.00, and 0 gives Z with 0.00.
        value(QStringLiteral("ID"), rate != 0 ? QStringLiteral("S") : QStringLiteral("Z"));
        value(QStringLiteral("Percent"), percent(rate));
        open(QStringLiteral("TaxScheme"));
        value(QStringLiteral("ID"), QStringLiteral("VAT"));
        close();
        close();
    }
    // Writes one party in the order the UBL schema prescribes: endpoint, address, tax schemes,
    // legal entity, contact. Moving a block makes the document invalid.
    void party(const QString& role, const Party& p, bool seller)
    {
        open(role);
        open(QStringLiteral("Party"));
        attributed(QStringLiteral("EndpointID"), QStringLiteral("schemeID"), QStringLiteral("EM"), p.endpoint);
        open(QStringLiteral("PostalAddress"));
        optional(QStringLiteral("StreetName"), p.street);
        value(QStringLiteral("CityName"), p.city);
        value(QStringLiteral("PostalZone"), p.zone);
        open(QStringLiteral("Country"));
        value(QStringLiteral("IdentificationCode"), p.country);
        close();
        close();
        // Only the seller states tax registrations: the VAT id under "VAT" and, if there is one,
        // the national tax number under "FC".
        if (seller) {
            taxScheme(p.vatId, QStringLiteral("VAT"));
            if (!p.taxNumber.isEmpty()) taxScheme(p.taxNumber, QStringLiteral("FC"));
        }
        open(QStringLiteral("PartyLegalEntity"));
        value(QStringLiteral("RegistrationName"), p.legalName);
        close();
        open(QStringLiteral("Contact"));
        value(QStringLiteral("Name"), p.contactName);
        optional(QStringLiteral("Telephone"), p.phone);
        optional(QStringLiteral("ElectronicMail"), p.mail);
        close();
        close();
        close();
    }

private:
    void taxScheme(const QString& id, const QString& scheme)
    {
        open(QStringLiteral("PartyTaxScheme"));
        value(QStringLiteral("CompanyID"), id);
        open(QStringLiteral("TaxScheme"));
        value(QStringLiteral("ID"), scheme);
        close();
        close();
    }

    QXmlStreamWriter w_;
};

// Prints the checked data. UBL fixes the sequence of the child elements, so new ones must go in at
// their place in the schema and not simply at the end.
QByteArray writeInvoice(const EInvoice& inv)
{
    QByteArray out;
    UblWriter u(&out);
    QXmlStreamWriter& x = u.xml();
    const QString root = inv.creditNote ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
    const QString rootNs = ublNamespace(root);
    x.writeStartDocument();
    // Namespaces written before the start element are declared on that element, here the root.
    // Without them the writer would invent prefixes of its own.
    x.writeNamespace(cacNs, QStringLiteral("cac"));
    x.writeNamespace(cbcNs, QStringLiteral("cbc"));
    x.writeNamespace(rootNs, QStringLiteral("ubl"));
    x.writeStartElement(rootNs, root);
    u.value(QStringLiteral("CustomizationID"), QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"));
    u.value(QStringLiteral("ProfileID"), QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"));
    u.value(QStringLiteral("ID"), inv.id);
    u.value(QStringLiteral("IssueDate"), inv.issueDate);
    // A UBL credit note has no DueDate at this place; its due date is written inside PaymentMeans
    // instead.
    if (!inv.creditNote) u.optional(QStringLiteral("DueDate"), inv.dueDate);
    u.value(inv.creditNote ? QStringLiteral("CreditNoteTypeCode") : QStringLiteral("InvoiceTypeCode"),
            inv.creditNote ? QStringLiteral("381") : QStringLiteral("380"));
    u.value(QStringLiteral("DocumentCurrencyCode"), QStringLiteral("EUR"));
    u.value(QStringLiteral("BuyerReference"), inv.buyerReference);

    u.party(QStringLiteral("AccountingSupplierParty"), inv.seller, true);
    u.party(QStringLiteral("AccountingCustomerParty"), inv.buyer, false);

    u.open(QStringLiteral("PaymentMeans"));
    u.value(QStringLiteral("PaymentMeansCode"), QStringLiteral("58"));
    if (inv.creditNote) u.optional(QStringLiteral("PaymentDueDate"), inv.dueDate);
    u.value(QStringLiteral("PaymentID"), inv.paymentId);
    u.open(QStringLiteral("PayeeFinancialAccount"));
    u.value(QStringLiteral("ID"), inv.iban);
    u.optional(QStringLiteral("Name"), inv.accountName);
    u.close();
    u.close();
    if (!inv.skontoNote.isEmpty()) {
        u.open(QStringLiteral("PaymentTerms"));
        u.value(QStringLiteral("Note"), inv.skontoNote);
        u.close();
    }

    // The document discount, one allowance per VAT rate it reduces.
    for (const auto& [rate, g] : inv.vat) {
        if (g.allowance == 0) continue;
        u.open(QStringLiteral("AllowanceCharge"));
        u.value(QStringLiteral("ChargeIndicator"), QStringLiteral("false"));
        u.value(QStringLiteral("AllowanceChargeReasonCode"), QStringLiteral("95"));
        u.value(QStringLiteral("AllowanceChargeReason"), QStringLiteral("Rabatt"));
        u.amount(QStringLiteral("Amount"), g.allowance);
        u.vatCategory(QStringLiteral("TaxCategory"), rate);
        u.close();
    }

    // The total is the sum of the subtotals below it, both taken from the same groups, so they
    // agree to the cent.
    u.open(QStringLiteral("TaxTotal"));
    u.amount(QStringLiteral("TaxAmount"), inv.taxTotal);
    for (const auto& [rate, g] : inv.vat) {
        u.open(QStringLiteral("TaxSubtotal"));
        u.amount(QStringLiteral("TaxableAmount"), g.taxable);
        u.amount(QStringLiteral("TaxAmount"), g.tax);
        u.vatCategory(QStringLiteral("TaxCategory"), rate);
        u.close();
    }
    u.close();

    // With lines of 10000, an allowance of 800, tax of 1748 and 3000 prepaid, this gives 9200
    // without tax, 10948 with tax and 7948 payable.
    const int64_t taxExclusive = inv.lineTotal - inv.allowanceTotal;
    const int64_t taxInclusive = taxExclusive + inv.taxTotal;
    u.open(QStringLiteral("LegalMonetaryTotal"));
    u.amount(QStringLiteral("LineExtensionAmount"), inv.lineTotal);
    u.amount(QStringLiteral("TaxExclusiveAmount"), taxExclusive);
    u.amount(QStringLiteral("TaxInclusiveAmount"), taxInclusive);
    if (inv.allowanceTotal != 0) u.amount(QStringLiteral("AllowanceTotalAmount"), inv.allowanceTotal);
    if (inv.prepaid != 0) u.amount(QStringLiteral("PrepaidAmount"), inv.prepaid);
    u.amount(QStringLiteral("PayableAmount"), taxInclusive - inv.prepaid);
    u.close();

    for (const InvoiceLine& l : inv.lines) {
        // The price of an item is never negative: a negative amount is a negative quantity.
        int64_t quantity = l.quantity;
        // Amount and quantity then have the same sign and their quotient is positive: -500 with
        // quantity 100 becomes quantity -100 and price 5.
        if ((l.amount < 0 && quantity > 0) || (l.amount > 0 && quantity < 0)) quantity = -quantity;
        u.open(inv.creditNote ? QStringLiteral("CreditNoteLine") : QStringLiteral("InvoiceLine"));
        u.value(QStringLiteral("ID"), QString::number(l.id));
        u.attributed(inv.creditNote ? QStringLiteral("CreditedQuantity") : QStringLiteral("InvoicedQuantity"),
                     QStringLiteral("unitCode"), QStringLiteral("XPP"), decimal(quantity, 100, 2));
        u.amount(QStringLiteral("LineExtensionAmount"), l.amount);
        u.open(QStringLiteral("Item"));
        u.optional(QStringLiteral("Description"), l.description);
        u.value(QStringLiteral("Name"), l.name);
        if (!l.sellersId.isEmpty()) {
            u.open(QStringLiteral("SellersItemIdentification"));
            u.value(QStringLiteral("ID"), l.sellersId);
            u.close();
        }
        u.vatCategory(QStringLiteral("ClassifiedTaxCategory"), l.rate);
        u.close();
        // The price is worked back from the amount after the line discount, so the line needs no
        // allowance of its own. 1000 cents for a quantity of 300 give 3.333333; a zero quantity
        // gives "0".
        u.open(QStringLiteral("Price"));
        // amount in cents over quantity in hundredths: the unit price in currency units.
        u.attributed(QStringLiteral("PriceAmount"), QStringLiteral("currencyID"), QStringLiteral("EUR"),
                     quantity == 0 ? QStringLiteral("0") : decimal(l.amount, quantity, 6));
        u.close();
        u.close();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}
} // namespace

// Reads the document afresh on each call, so the question about the routing id and the error boxes
// can appear again for a preview and a later save.
std::optional<QByteArray> createXRechnung(Documents& docs, int index)
{
    const std::optional<EInvoice> inv = readInvoice(docs, index);
    if (!inv) return std::nullopt;
    return writeInvoice(*inv);
}

XRechnungSaved saveXRechnung(Documents& docs, int index, const QString& path)
{
    // The XML is complete before the path is touched, so a refusal leaves an existing file as it
    // was.
    const std::optional<QByteArray> xml = createXRechnung(docs, index);
    if (!xml) return XRechnungSaved::Refused;
    const IoResult written = writeFileAtomically(path, *xml, false);
    if (!written.ok()) {
        (void)showResult(written);
        return XRechnungSaved::WriteFailed;
    }
    return XRechnungSaved::Written;
}

// Goes through the same steps as saving, so the preview shows the text that would be written and
// can be refused for the same reasons.
std::optional<QString> xRechnungVorschau(Documents& docs, int index)
{
    const std::optional<QByteArray> xml = createXRechnung(docs, index);
    if (!xml) return std::nullopt;
    return QString::fromUtf8(*xml);
}
