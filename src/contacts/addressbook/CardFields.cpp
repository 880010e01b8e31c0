/*
 * Translates one address of a person record into the properties of a contact card and back.
 * putAddressToCard edits an existing card in place, so that parts it has no field for survive,
 * while copyCardToAddress normalises the card's texts and counts the fields that changed. Both
 * directions share the phone labels of telLabel and the "Last<First" form of names. The home page
 * belongs to the person and not to the address: putAddressToCard writes it too, but on the way
 * back copyCardRest has to be called for it.
 */
#include "contacts/addressbook/CardFields.h"

#include "contacts/functions/PersonAddress.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"

#include <QRegularExpression>

const QString salutationProperty = QStringLiteral("X-TAVOLIN-ANREDE");

namespace {
const QString tel = QStringLiteral("TEL");
const QString adr = QStringLiteral("ADR");
const QString url = QStringLiteral("URL");
const QString email = QStringLiteral("EMAIL");

// A property typed both work and home counts as work. Other types alone, such as "pref", give the
// empty label.
QString plainLabel(const VCardProperty& p)
{
    const QStringList t = p.types();
    if (t.contains(QLatin1String("work"))) return QStringLiteral("work");
    if (t.contains(QLatin1String("home"))) return QStringLiteral("home");
    return {};
}

QString labelOf(const VCardProperty& p) { return p.name == tel ? telLabel(p) : plainLabel(p); }

// The way back from a label to TYPE values, used when a property is created. The result must read
// as the same label again: "workfax" becomes work and fax, which telLabel turns into "workfax". An
// empty label gives no types, and the caller then leaves TYPE out.
QStringList typesFor(const QString& name, const QString& label)
{
    if (name == tel) {
        if (label == QLatin1String("workfax")) return {QStringLiteral("work"), QStringLiteral("fax")};
        if (label == QLatin1String("homefax")) return {QStringLiteral("home"), QStringLiteral("fax")};
        if (label == QLatin1String("mobile")) return {QStringLiteral("cell")};
        if (label.isEmpty()) return {};
        return {label, QStringLiteral("voice")};
    }
    return label.isEmpty() ? QStringList() : QStringList{label};
}

// Accepts both notations, the type "pref" of older cards and the PREF parameter of 4.0. The rank
// in PREF is not compared: PREF=2 counts as much as PREF=1, and primary() takes whichever comes
// first in the card.
bool isPreferred(const VCardProperty& p)
{
    return p.types().contains(QLatin1String("pref")) || !p.param(QStringLiteral("PREF")).isEmpty();
}

// The preferred property of the name, else the first.
const VCardProperty* primary(const VCard& card, const QString& name)
{
    const VCardProperty* first = nullptr;
    for (const VCardProperty& p : card.props) {
        if (p.name != name) continue;
        if (isPreferred(p)) return &p;
        if (!first) first = &p;
    }
    return first;
}

// Line breaks are kept as the address fields store them, so that an unchanged value counts as unchanged.
QString fieldText(QString s)
{
    // The pair of carriage return and line feed is replaced first; otherwise its carriage return
    // would stay in front of the bar. Two lines "A" and "B" become "A|B".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\n'), QLatin1Char('|'));
    return s.trimmed();
}

// The result is added to the change counter by copyCardToAddress, so it counts as 0 or 1. The
// value passes through fieldText first, so surrounding blanks and the kind of line break do not
// make a difference.
bool setField(Dict& person, int64_t idx, const char* key, const QString& value)
{
    return persAdrSetString(person, idx, Key(key), fieldText(value));
}

// Lengthens but does not shorten: components beyond n stay in the list and go back into the card
// when it is written. Callers may index up to n - 1 afterwards, even for an empty list.
QStringList padded(QStringList parts, qsizetype n)
{
    while (parts.size() < n) parts << QString();
    return parts;
}

// The address's two name lines taken apart into the person's name and the organisation.
struct Names {
    QString first, last, org;
};

// A "<" marks the line that holds a person, and the other line is then the organisation. With
// "Firma" and "Last<First" the result is last "Last", first "First", org "Firma". Name1 is tested
// first. Without a "<" in either line the firm flag decides which line is the organisation, and
// the whole other line becomes the last name.
Names namesOf(const Dict& person, int64_t idx)
{
    const QString name1 = persAdrName1(person, idx);
    const QString name2 = persAdrName2(person, idx);
    const bool firm = persAdrLong(person, idx, KEY("IsFirma")) != 0;
    Names n;
    // Called just for a text that contains "<", so lt is a real position.
    auto split = [&n](const QString& s) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'));
        n.last = s.left(lt).trimmed();
        n.first = s.mid(lt + 1).trimmed();
    };
    if (name1.contains(QLatin1Char('<'))) {
        split(name1);
        n.org = name2;
    } else if (name2.contains(QLatin1Char('<'))) {
        split(name2);
        n.org = name1;
    } else if (firm) {
        n.org = name1;
        n.last = name2;
    } else {
        n.last = name1;
        n.org = name2;
    }
    return n;
}

// The reverse of the split in namesOf. A first name alone gives "<First", which is still
// recognised there as a person.
QString joinedName(const QString& last, const QString& first)
{
    return first.isEmpty() ? last : last + QLatin1Char('<') + first;
}

// Accepts the basic and the extended notation: "1980-04-12" and "19800412T000000" both end up as
// "19800412". A date without a day is too short for the pattern and gives none.
std::optional<QDate> birthdayOf(const VCard& card)
{
    QString b = card.text(QStringLiteral("BDAY")).trimmed();
    if (b.isEmpty() || b.startsWith(QStringLiteral("--"))) return std::nullopt;  // no year: not a date of ours
    // The time part is cut off before the hyphens go, because a hyphen there would belong to a
    // zone offset.
    b = b.left(b.indexOf(QLatin1Char('T')) < 0 ? b.size() : b.indexOf(QLatin1Char('T')));
    b.remove(QLatin1Char('-'));
    const QDate d = QDate::fromString(b.left(8), QStringLiteral("yyyyMMdd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}
} // namespace

// The order of the tests decides for numbers with several types. Fax comes first and counts as the
// work fax unless home is given too; a mobile phone typed home and cell is "mobile", not "home".
// Types such as "voice" alone leave the label empty.
QString telLabel(const VCardProperty& p)
{
    const QStringList t = p.types();
    const bool home = t.contains(QLatin1String("home"));
    if (t.contains(QLatin1String("fax"))) return home ? QStringLiteral("homefax") : QStringLiteral("workfax");
    if (t.contains(QLatin1String("cell")) || t.contains(QLatin1String("mobile"))) return QStringLiteral("mobile");
    if (home) return QStringLiteral("home");
    if (t.contains(QLatin1String("work"))) return QStringLiteral("work");
    return {};
}

// The optional keeps a missing property apart from one with an empty text; copyCardToAddress
// relies on that when it chooses a fallback for the work phone.
std::optional<QString> abValueForLabel(const VCard& card, const QString& name, const QString& label)
{
    for (const VCardProperty& p : card.props)
        if (p.name == name && labelOf(p) == label) return p.text();
    return std::nullopt;
}

// Works on the first match and returns, so a second work number in the card stays untouched. An
// existing property keeps its group and parameters, since just its value is replaced.
void abPutValueForLabel(VCard& card, const QString& name, const QString& label, const QString& text)
{
    for (auto it = card.props.begin(); it != card.props.end(); ++it) {
        if (it->name != name || labelOf(*it) != label) continue;
        // Erasing invalidates the iterator; the return right after it keeps the loop from using it
        // again.
        if (text.isEmpty()) card.props.erase(it);
        else it->setText(text);
        return;
    }
    if (text.isEmpty()) return;
    VCardProperty p;
    p.name = name;
    if (const QStringList types = typesFor(name, label); !types.isEmpty()) p.setParam(QStringLiteral("TYPE"), types);
    p.setText(text);
    card.props.push_back(p);
}

// A KIND in the card settles the question: with "individual" the card is a person even if it has
// nothing but an organisation. The names are looked at when KIND is missing or blank, and then
// both last and first name must be empty and the first unit of ORG filled.
bool cardIsFirm(const VCard& card)
{
    const QString kind = card.text(QStringLiteral("KIND")).trimmed().toLower();
    if (kind == QLatin1String("org")) return true;
    if (!kind.isEmpty()) return false;
    const VCardProperty* n = card.first(QStringLiteral("N"));
    const QStringList parts = n ? padded(n->components(), 2) : QStringList{QString(), QString()};
    const VCardProperty* org = card.first(QStringLiteral("ORG"));
    return parts[0].trimmed().isEmpty() && parts[1].trimmed().isEmpty() && org && !org->components().value(0).trimmed().isEmpty();
}

// The pointers n, org and work point into card.props. Adding or removing a property can invalidate
// them, so each is finished with before the list changes again.
void putAddressToCard(const Dict& person, int64_t idx, bool withText, VCard& card)
{
    const bool firm = persAdrLong(person, idx, KEY("IsFirma")) != 0;
    const Names names = namesOf(person, idx);
    const QString titel = persAdrTitel(person, idx);

    VCardProperty* n = card.first(QStringLiteral("N"));
    if (!n) {
        card.props.push_back({QString(), QStringLiteral("N"), {}, QString()});
        n = &card.props.back();
    }
    // The components of N are last name, first name, further names, title and suffix. Places 2 and
    // 4 have no field in the address and keep what the card had.
    QStringList parts = padded(n->components(), 5);
    parts[0] = names.last;
    parts[1] = names.first;
    parts[3] = titel;
    n->setComponents(parts);

    const QString department = persAdrString(person, KEY("Abteilung"), idx);
    VCardProperty* org = card.first(QStringLiteral("ORG"));
    // ORG goes when both parts are empty. Otherwise the first two units are replaced and deeper
    // units of the card stay.
    if (names.org.isEmpty() && department.isEmpty()) {
        card.remove(QStringLiteral("ORG"));
    } else {
        if (!org) {
            card.props.push_back({QString(), QStringLiteral("ORG"), {}, QString()});
            org = &card.props.back();
        }
        QStringList units = org->components();
        units = padded(units, 2);
        // The department keeps its place even without an organisation: an empty first unit
        // followed by "Einkauf". An organisation alone loses the empty second unit in the loop
        // below.
        units[0] = names.org;
        units[1] = department;
        while (units.size() > 1 && units.last().isEmpty()) units.removeLast();
        org->setComponents(units);
    }
    // The display name is title, first and last name, with simplified() removing the gaps of empty
    // parts. A firm shows its organisation instead. The fallbacks end in "-", because setText with
    // an empty text would remove FN, which a card must have.
    QString fn = QStringList{titel, names.first, names.last}.join(QLatin1Char(' ')).simplified();
    if (firm && !names.org.isEmpty()) fn = names.org;
    if (fn.isEmpty()) fn = names.org;
    if (fn.isEmpty()) fn = persAdrName1Disp(person, idx);
    card.setText(QStringLiteral("FN"), fn.isEmpty() ? QStringLiteral("-") : fn);

    // Other kinds, such as "group", are left as they are. For a person KIND is removed and not set
    // to "individual", so cardIsFirm judges such a card by its names.
    const QString kind = card.text(QStringLiteral("KIND")).trimmed().toLower();
    if (kind.isEmpty() || kind == QLatin1String("org") || kind == QLatin1String("individual")) {
        if (firm) card.setText(QStringLiteral("KIND"), QStringLiteral("org"));
        else card.remove(QStringLiteral("KIND"));
    }

    // An empty position removes TITLE, as setText does for empty texts. The phone and URL calls
    // below treat empty values the same way, but for the first property with the label.
    card.setText(QStringLiteral("TITLE"), persAdrString(person, KEY("Position"), idx));
    abPutValueForLabel(card, url, QString(), dicString(person, KEY("Url")));
    abPutValueForLabel(card, tel, QStringLiteral("work"), persAdrTelefon(person, idx));
    // Without withText the card's fax number stays unchanged; it is not removed.
    if (withText) abPutValueForLabel(card, tel, QStringLiteral("workfax"), persAdrFax(person, idx));
    abPutValueForLabel(card, tel, QStringLiteral("home"), persAdrPrivat(person, idx));
    abPutValueForLabel(card, tel, QStringLiteral("mobile"), persAdrMobil(person, idx));

    // E-mails: the addresses of the text; those the card has keep their place and kind.
    QStringList wanted;
    // Addresses that differ only in upper and lower case count as one, and the first spelling is
    // the one used for a new entry.
    for (const QString& part : persAdrString(person, KEY("E-Mail"), idx).split(QLatin1Char(',')))
        if (const QString m = part.trimmed(); !m.isEmpty() && !wanted.contains(m, Qt::CaseInsensitive)) wanted << m;
    QStringList kept;
    // The predicate notes in kept what it lets stay. A second property with the same address is
    // therefore dropped, and the loop after it adds just the wanted addresses that the card did
    // not have yet.
    card.props.erase(std::remove_if(card.props.begin(), card.props.end(),
                                    [&](const VCardProperty& p) {
                                        if (p.name != email) return false;
                                        const QString m = p.text().trimmed();
                                        if (!wanted.contains(m, Qt::CaseInsensitive) || kept.contains(m, Qt::CaseInsensitive)) return true;
                                        kept << m;
                                        return false;
                                    }),
                     card.props.end());
    for (const QString& m : wanted) {
        if (kept.contains(m, Qt::CaseInsensitive)) continue;
        VCardProperty p;
        p.name = email;
        // New addresses are typed as work; those already in the card keep their own types.
        p.setParam(QStringLiteral("TYPE"), {QStringLiteral("work")});
        p.setText(m);
        card.props.push_back(p);
    }

    // The work address; its other parts (post box, region) stay.
    const QString street = persAdrStrasse(person, idx).replace(QLatin1Char('|'), QLatin1Char('\n'));
    const QString zip = persAdrPLZ(person, idx), city = persAdrOrt(person, idx), country = persAdrLand(person, idx);
    // The first ADR labelled work is the one written. A home address is left alone, even if it is
    // the only one.
    VCardProperty* work = nullptr;
    for (VCardProperty& p : card.props)
        if (p.name == adr && plainLabel(p) == QLatin1String("work")) {
            work = &p;
            break;
        }
    // Keeps an address without content from adding an empty ADR to the card.
    const bool any = !(street.isEmpty() && zip.isEmpty() && city.isEmpty() && country.isEmpty());
    if (!work && any) {
        card.props.push_back({QString(), adr, {{QStringLiteral("TYPE"), {QStringLiteral("work")}}}, QString()});
        work = &card.props.back();
    }
    if (work) {
        // ADR has seven places: post box, extension, street, city, region, postal code and
        // country. Places 0, 1 and 4 are not touched.
        QStringList a = padded(work->components(), 7);
        a[2] = street;
        a[3] = city;
        a[5] = zip;
        a[6] = country;
        // The property goes only when the seven places are empty together, so a post box alone
        // keeps it.
        if (std::all_of(a.begin(), a.end(), [](const QString& s) { return s.isEmpty(); })) {
            // The pointer is turned into an index and then into an iterator, which erase needs.
            card.props.erase(card.props.begin() + (work - card.props.data()));
        } else {
            work->setComponents(a);
        }
    }

    const std::optional<Date> birthday = persAdrGeburtstag(person, idx);
    // Day number 0 stands for no birthday, and the card's BDAY is then removed.
    const int64_t day = birthday ? dayNumberOfDate(*birthday) : 0;
    if (day == 0) card.remove(QStringLiteral("BDAY"));
    else
        card.setText(QStringLiteral("BDAY"), qdateOfDayNumber(day).toString(card.version == QLatin1String("4.0")
                                                                                  ? QStringLiteral("yyyyMMdd")
                                                                                  : QStringLiteral("yyyy-MM-dd")));
    // An empty salutation leaves the card's own one in place, and copyCardToAddress likewise does
    // not clear the field when the card has none.
    if (const QString anrede = persAdrAnrede(person, idx); !anrede.isEmpty()) card.setText(salutationProperty, anrede);
}

// A property the card lacks arrives as an empty text and is handed to setField like a real value.
// Names and the salutation are the exceptions: without them in the card the setField call is
// skipped. The return value is the number of fields that differed, 0 for a card that brings
// nothing new.
int64_t copyCardToAddress(const VCard& card, Dict& person, int64_t idx)
{
    int64_t changes = 0;
    const VCardProperty* n = card.first(QStringLiteral("N"));
    const QStringList parts = n ? padded(n->components(), 5) : padded({}, 5);
    const QString last = parts[0].trimmed(), first = parts[1].trimmed();
    const VCardProperty* org = card.first(QStringLiteral("ORG"));
    const QStringList units = org ? padded(org->components(), 2) : padded({}, 2);
    const QString organisation = units[0].trimmed();

    changes += setField(person, idx, "Titel", parts[3]);
    // The layout that namesOf reads: a firm has its organisation in Name1 and the person in Name2,
    // a person the other way round. A card with neither first nor last name leaves the person's
    // line as it is.
    if (cardIsFirm(card)) {
        changes += setField(person, idx, "Name1", organisation);
        if (!first.isEmpty() || !last.isEmpty()) changes += setField(person, idx, "Name2", joinedName(last, first));
    } else {
        if (!first.isEmpty() || !last.isEmpty()) changes += setField(person, idx, "Name1", joinedName(last, first));
        changes += setField(person, idx, "Name2", organisation);
    }
    changes += setField(person, idx, "Position", card.text(QStringLiteral("TITLE")));
    changes += setField(person, idx, "Abteilung", units[1]);

    // The preferred address is taken, else the first, whatever its label.
    const VCardProperty* address = primary(card, adr);
    const QStringList a = address ? padded(address->components(), 7) : padded({}, 7);
    changes += setField(person, idx, "Strasse", a[2]);
    changes += setField(person, idx, "PLZ", a[5]);
    changes += setField(person, idx, "Ort", a[3]);
    changes += setField(person, idx, "Land", a[6]);

    // An untyped number stands in when the card has no work number. A work number that is present
    // but empty still wins over it.
    const QString work = abValueForLabel(card, tel, QStringLiteral("work")).value_or(abValueForLabel(card, tel, QString()).value_or(QString()));
    changes += setField(person, idx, "Telefon", work);
    changes += setField(person, idx, "Fax", abValueForLabel(card, tel, QStringLiteral("workfax")).value_or(QString()));
    changes += setField(person, idx, "Privat", abValueForLabel(card, tel, QStringLiteral("home")).value_or(QString()));
    changes += setField(person, idx, "Mobil", abValueForLabel(card, tel, QStringLiteral("mobile")).value_or(QString()));

    QStringList mails;
    // The addresses are joined in card order with the comma at which putAddressToCard splits them
    // again.
    for (const VCardProperty& p : card.props)
        if (p.name == email && !p.text().trimmed().isEmpty()) mails << p.text().trimmed();
    changes += setField(person, idx, "E-Mail", mails.join(QStringLiteral(", ")));

    if (const QString anrede = card.text(salutationProperty).trimmed(); !anrede.isEmpty()) changes += setField(person, idx, "Anrede", anrede);

    const std::optional<QDate> birthday = birthdayOf(card);
    const std::optional<Date> had = persAdrGeburtstag(person, idx);
    const int64_t oldDay = had ? dayNumberOfDate(*had) : 0;
    const int64_t newDay = birthday ? dayNumberOfQDate(*birthday) : 0;
    // Compared as day numbers, so another notation of the same date is not a change. A missing
    // birthday is 0 on both sides.
    if (oldDay != newDay) {
        // Counted as a change only if persAdr finds the address.
        if (std::optional<Dict> adrDict = persAdr(person, idx)) {
            if (newDay > 0) adrDict->set(KEY("Geburtstag"), Value(dateOfDayNumber(newDay)));
            else adrDict->remove(KEY("Geburtstag"));
            ++changes;
        }
    }
    return changes;
}

// Takes the preferred URL, else the first, of whatever label. An empty one removes the key, so
// that no empty "Url" stays in the record. The answer is 0 or 1.
int64_t copyCardRest(const VCard& card, Dict& person)
{
    const VCardProperty* home = primary(card, url);
    const QString value = home ? home->text().trimmed() : QString();
    if (dicString(person, KEY("Url")) == value) return 0;
    if (value.isEmpty()) person.remove(KEY("Url"));
    else dicSetString(person, KEY("Url"), value);
    return 1;
}

// The raw value is split before unescaping, so an escaped comma stays part of its name: "A\,B,C"
// gives "A,B" and "C". Several CATEGORIES properties are merged, and repeated names are listed
// once, compared with case.
QStringList cardCategories(const VCard& card)
{
    QStringList names;
    for (const VCardProperty& p : card.props) {
        if (p.name != QLatin1String("CATEGORIES")) continue;
        for (const QString& part : vcardSplit(p.value, QLatin1Char(',')))
            if (const QString s = vcardUnescape(part).trimmed(); !s.isEmpty() && !names.contains(s)) names << s;
    }
    return names;
}

void setCardCategories(VCard& card, const QStringList& names)
{
    if (names.isEmpty()) {
        card.remove(QStringLiteral("CATEGORIES"));
        return;
    }
    // The names are escaped one by one and joined with plain commas. The result goes straight into
    // value, since setText would escape the separators as well.
    QStringList escaped;
    for (const QString& s : names) escaped << vcardEscape(s);
    const QString value = escaped.join(QLatin1Char(','));
    bool set = false;
    // The first CATEGORIES takes the whole list and keeps its place and parameters; later ones are
    // erased, or their old names would come back on reading. The index does not advance after an
    // erase, because the next property has moved into its position.
    for (size_t i = 0; i < card.props.size();) {
        if (card.props[i].name != QLatin1String("CATEGORIES")) {
            ++i;
        } else if (set) {
            card.props.erase(card.props.begin() + qsizetype(i));
        } else {
            card.props[i].value = value;
            set = true;
            ++i;
        }
    }
    if (!set) card.props.push_back({QString(), QStringLiteral("CATEGORIES"), {}, value});
}
