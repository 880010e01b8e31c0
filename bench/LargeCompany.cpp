/*
 * Builds made-up persons and person groups for the benchmarks and writes a whole company folder.
 * One seeded generator feeds the choices: addLargeCompanyPersons hands it to fillAddress for each
 * filled address and then to fillPerson, so a draw added or removed anywhere shifts all later
 * ones. Persons and groups are changed through handles taken from the stores and are not copied
 * back. writeLargeCompany makes the persons first, because the articles are generated from them
 * and the documents from both, while the bookkeeping needs neither. A file is written only if the
 * one before it succeeded.
 */
#include "LargeCompany.h"

#include "articles/module/ArticleModule.h"
#include "articles/store/ArticleLoad.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/module/PersonModule.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/PersonDefaults.h"
#include "contacts/store/PersonLoad.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"

#include <QDir>
#include <array>

namespace bench {
namespace {

// A small fixed generator, so the company is the same on every machine.
class Random {
public:
    // The + 1 gives seed 0 the state 1. A state of 0 would stay 0 for good, because shifting and
    // xoring zero yields zero.
    explicit Random(uint32_t seed) : s_(seed * 2654435761u + 1) {}
    uint32_t next()
    {
        // One xorshift step on the 32-bit state. The shift widths 13, 17, 5 and their order fix
        // the sequence, so changing them changes the whole generated company.
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Answers 0 to n - 1, so n must be positive. The remainder is taken unsigned, because a draw
    // above the int range would otherwise turn into a negative index.
    int below(int n) { return int(next() % uint32_t(n)); }
    template <class T, size_t N>
    const T& pick(const std::array<T, N>& a)
    {
        return a[size_t(below(int(N)))];
    }

private:
    uint32_t s_;
};

// The literals are UTF-8 and have to be read with fromUtf8. Both the length and the order of these
// tables decide which name a draw selects, so an added name alters the persons of an existing
// seed.
const std::array<const char*, 48> femaleNames = {
    "Anna", "Maria", "Ursula", "Monika", "Petra", "Elisabeth", "Sabine", "Renate", "Helga", "Karin",
    "Brigitte", "Ingrid", "Erika", "Andrea", "Gisela", "Claudia", "Susanne", "Gabriele", "Christa", "Christine",
    "Hildegard", "Julia", "Katharina", "Laura", "Lena", "Lea", "Hannah", "Sophie", "Emma", "Mia",
    "Nicole", "Stefanie", "Birgit", "Heike", "Jutta", "Angelika", "Barbara", "Doris", "Eva", "Anja",
    "Martina", "Silke", "Tanja", "Jana", "Sandra", "Melanie", "Jessica", "Ilse"};
const std::array<const char*, 48> maleNames = {
    "Peter", "Michael", "Thomas", "Andreas", "Wolfgang", "Klaus", "Jürgen", "Günter", "Stefan", "Christian",
    "Uwe", "Werner", "Horst", "Frank", "Dieter", "Manfred", "Gerhard", "Hans", "Bernd", "Torsten",
    "Matthias", "Helmut", "Walter", "Heinz", "Martin", "Jörg", "Rolf", "Sven", "Markus", "Ralf",
    "Lukas", "Leon", "Finn", "Jonas", "Paul", "Felix", "Maximilian", "Tim", "Jan", "Tobias",
    "Sebastian", "Florian", "Alexander", "Daniel", "Kai", "Dirk", "Holger", "Björn"};
const std::array<const char*, 64> lastNames = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer", "Huber",
    "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "Möller", "Weiß", "Jung", "Hahn", "Schubert",
    "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger", "Winkler", "Roth", "Beck", "Lorenz",
    "Baumann", "Franke", "Albrecht", "Groß"};
const std::array<const char*, 40> streets = {
    "Hauptstraße", "Schulstraße", "Gartenstraße", "Bahnhofstraße", "Dorfstraße", "Bergstraße", "Birkenweg",
    "Lindenstraße", "Kirchstraße", "Waldstraße", "Ringstraße", "Schillerstraße", "Goethestraße", "Wiesenweg",
    "Am Markt", "Friedhofstraße", "Mühlenweg", "Feldstraße", "Rosenstraße", "Lessingstraße", "Eichenweg",
    "Amselweg", "Jahnstraße", "Poststraße", "Uhlandstraße", "Buchenweg", "Mozartstraße", "Talstraße",
    "Industriestraße", "Am Sportplatz", "Beethovenstraße", "Tannenweg", "Kantstraße", "Marktplatz",
    "Wilhelmstraße", "Drosselweg", "Blumenstraße", "Sonnenstraße", "Fasanenweg", "Parkstraße"};
// Postcode and area code are text, since many of them begin with a zero that a number would lose,
// such as 04109 and 0341.
struct Town {
    const char* plz;
    const char* name;
    const char* area;  // the telephone area code
};
// One draw takes a whole row, which keeps postcode, town and area code of an address consistent
// with each other.
const std::array<Town, 40> towns = {{
    {"10115", "Berlin", "030"},          {"20095", "Hamburg", "040"},          {"80331", "München", "089"},
    {"50667", "Köln", "0221"},           {"60311", "Frankfurt am Main", "069"}, {"70173", "Stuttgart", "0711"},
    {"40213", "Düsseldorf", "0211"},     {"44135", "Dortmund", "0231"},        {"45127", "Essen", "0201"},
    {"04109", "Leipzig", "0341"},        {"28195", "Bremen", "0421"},          {"01067", "Dresden", "0351"},
    {"30159", "Hannover", "0511"},       {"90402", "Nürnberg", "0911"},        {"47051", "Duisburg", "0203"},
    {"44787", "Bochum", "0234"},         {"42103", "Wuppertal", "0202"},       {"33602", "Bielefeld", "0521"},
    {"53111", "Bonn", "0228"},           {"48143", "Münster", "0251"},         {"76133", "Karlsruhe", "0721"},
    {"68159", "Mannheim", "0621"},       {"86150", "Augsburg", "0821"},        {"65183", "Wiesbaden", "0611"},
    {"41061", "Mönchengladbach", "02161"}, {"45879", "Gelsenkirchen", "0209"}, {"38100", "Braunschweig", "0531"},
    {"09111", "Chemnitz", "0371"},       {"24103", "Kiel", "0431"},            {"52062", "Aachen", "0241"},
    {"06108", "Halle (Saale)", "0345"},  {"39104", "Magdeburg", "0391"},       {"79098", "Freiburg im Breisgau", "0761"},
    {"47798", "Krefeld", "02151"},       {"23552", "Lübeck", "0451"},          {"46045", "Oberhausen", "0208"},
    {"99084", "Erfurt", "0361"},         {"55116", "Mainz", "06131"},          {"18055", "Rostock", "0381"},
    {"34117", "Kassel", "0561"},
}};
const std::array<const char*, 12> firmWords = {"Bau", "Elektro", "Holz", "Metall", "Garten", "Druck",
                                               "Auto", "Sanitär", "Dach", "Reise", "Büro", "Technik"};
const std::array<const char*, 6> firmForms = {"GmbH", "GmbH & Co. KG", "KG", "e.K.", "OHG", "AG"};

// Turns a name into a part of a mail or web address. Lowercasing comes first, so that only the
// small umlauts need replacing: "Müller" becomes "mueller" and "Weiß" becomes "weiss".
QString mailName(const QString& s)
{
    QString t = s.toLower();
    t.replace(QStringLiteral("ä"), QStringLiteral("ae")).replace(QStringLiteral("ö"), QStringLiteral("oe"));
    t.replace(QStringLiteral("ü"), QStringLiteral("ue")).replace(QStringLiteral("ß"), QStringLiteral("ss"));
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('&')).remove(QLatin1Char('.'));
    return t;
}

// The number after the area code runs from 100000 to 9099998, so it has six or seven digits.
QString phone(Random& r, const Town& town)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(town.area)).arg(100000 + r.below(8999999));
}

// One filled address: a person (last name "<" first name) or a firm.
void fillAddress(Random& r, Dict& person, int idx, bool firm)
{
    // Sex, names and town are drawn before the branch, since both kinds of address use them. The
    // title and the list of first names follow the same sex, and phone and fax share the town's
    // area code.
    const bool female = r.below(2) == 0;
    const QString first = QString::fromUtf8(female ? r.pick(femaleNames) : r.pick(maleNames));
    const QString last = QString::fromUtf8(r.pick(lastNames));
    const Town& town = r.pick(towns);
    // Only address 0 can carry the firm. Further addresses of a firm take the other branch and
    // become persons.
    if (firm && idx == 0) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(last, QString::fromUtf8(r.pick(firmWords)), QString::fromUtf8(r.pick(firmForms)));
        persAdrSetString(person, idx, KEY("Name1"), name);
        persAdrSetString(person, idx, KEY("Titel"), QStringLiteral("Firma"));
        persAdrSetBool(person, idx, KEY("IsFirma"), true);
        persAdrSetString(person, idx, KEY("E-Mail"), QStringLiteral("info@%1.de").arg(mailName(last)));
        persAdrSetString(person, idx, KEY("Fax"), phone(r, town));
        // Half of the firms name a contact, who shares the last name the firm's own name begins
        // with.
        if (r.below(2) == 0) persAdrSetString(person, idx, KEY("Name2"), first + QLatin1Char(' ') + last);
    } else {
        // Name1 holds both names in one string, for example "Müller<Anna". fillPerson later splits
        // it at the "<".
        persAdrSetString(person, idx, KEY("Name1"), last + QLatin1Char('<') + first);
        persAdrSetString(person, idx, KEY("Titel"), female ? QStringLiteral("Frau") : QStringLiteral("Herr"));
        persAdrSetString(person, idx, KEY("E-Mail"),
                         QStringLiteral("%1.%2@example.de").arg(mailName(first), mailName(last)));
        if (r.below(3) == 0) persAdrSetString(person, idx, KEY("Mobil"), QStringLiteral("0170 %1").arg(1000000 + r.below(8999999)));
        if (r.below(4) == 0) {
            // The day stops at 28, so that it exists in every month, February included. The years
            // run from 1940 to 2004.
            std::optional<Date> b = dateFromDayMonthYear(1 + r.below(28), 1 + r.below(12), 1940 + r.below(65));
            if (b) persAdr(person, idx)->set(KEY("Geburtstag"), Value(*b));
        }
    }
    persAdrSetString(person, idx, KEY("Strasse"),
                     QStringLiteral("%1 %2").arg(QString::fromUtf8(r.pick(streets))).arg(1 + r.below(180)));
    persAdrSetString(person, idx, KEY("PLZ"), QString::fromLatin1(town.plz));
    persAdrSetString(person, idx, KEY("Ort"), QString::fromUtf8(town.name));
    persAdrSetString(person, idx, KEY("Land"), QStringLiteral("Deutschland"));
    persAdrSetString(person, idx, KEY("Telefon"), phone(r, town));
}

// The groups beyond the five standard ones are projects.
void addProjects(Persons& pers, int count)
{
    // The array is not set back afterwards, so the appends have to reach the store through this
    // handle.
    Array groups = pers.groups().data();
    // Links go on from the number of groups present: with the five standard groups and a count of
    // 40, Links 6 to 40 are added. If there are already count groups or more, nothing is appended.
    for (int link = groups.size() + 1; link <= count; ++link) {
        Dict g;
        dicSetLong(g, KEY("Link"), link);
        dicSetString(g, KEY("Name"), QStringLiteral("Projekt %1").arg(link));
        groups.append(Value(g));
    }
    // The rows went into the array directly, past the groups object, so the reset has to follow
    // the last append.
    pers.groups().reset();
}

void fillPerson(Random& r, Dict& p, const QString& town)
{
    // Twenty equal cases share out the standard groups: 0 to 13 give group 1 (70 %), 14 and 15
    // group 2, 16 and 17 group 3, 18 group 4 and 19 group 5. addLargeCompanyArticles takes its
    // customers from group 1 and its suppliers from group 2, so the numbers must agree with it.
    const int kind = r.below(20);
    IndexSet groups = dicIndexSet(p, KEY("GroupIdxSet"));
    groups.add(kind < 14 ? 1 : kind < 16 ? 2 : kind < 18 ? 3 : kind < 19 ? 4 : 5);
    // Zero to three projects with Links 6 to 40, which is why the groups must have been filled up
    // before. The same project can be drawn twice.
    for (int n = r.below(4); n > 0; --n) groups.add(uint64_t(6 + r.below(largeCompanyPersonGroupCount - 5)));
    if (kind < 14) {
        // Only persons of group 1 get sales figures. The profit is a quarter of the turnover in
        // whole numbers, so 10 gives 2.
        const int64_t umsatz = int64_t(r.below(5'000'000)) * 10;
        dicSetLong(p, KEY("Umsatz"), umsatz);
        dicSetLong(p, KEY("Gewinn"), umsatz / 4);
        dicSetLong(p, KEY("Käufe"), r.below(80));
        dicSetLong(p, KEY("LastBuy"), 40000 + r.below(5000));
        dicSetLong(p, KEY("RechStatus"), r.below(9) - 1);
    }
    dicSetLong(p, KEY("Mitarbeiter"), 1 + r.below(20));
    if (r.below(4) == 0) dicSetString(p, KEY("Bemerk1"), QStringLiteral("Kunde seit %1").arg(1990 + r.below(36)));
    if (r.below(6) == 0) dicSetString(p, KEY("Bemerk2"), QStringLiteral("Rückruf erbeten"));
    if (r.below(3) == 0) {
        // Takes the last name from either form of Name1: "Müller<Anna" ends at the "<" and "Müller
        // Bau GmbH" at the first space. Address 0 must therefore be filled before this runs.
        const QString last = persAdrName1(p, 0).section(QLatin1Char('<'), 0, 0).section(QLatin1Char(' '), 0, 0);
        dicSetString(p, KEY("Url"), QStringLiteral("https://www.%1.de").arg(mailName(last)));
        dicSetString(p, KEY("Bank"), QStringLiteral("Sparkasse %1").arg(town));
        // The offsets fix the lengths: the BLZ has 8 digits and the UmstId 9 after "DE", while the
        // Konto varies from 6 to 9.
        dicSetString(p, KEY("BLZ"), QStringLiteral("%1").arg(10000000 + r.below(89999999)));
        dicSetString(p, KEY("Konto"), QStringLiteral("%1").arg(100000 + r.below(899999999)));
        dicSetString(p, KEY("UmstId"), QStringLiteral("DE%1").arg(100000000 + r.below(899999999)));
    }
    if (r.below(5) == 0) dicSetLong(p, KEY("RabattProz"), 100 * (1 + r.below(10)));
    if (r.below(8) == 0) dicSetString(p, KEY("ShopKdNr"), QString::number(1 + r.below(999999)));
    if (r.below(4) == 0) dicSetBool(p, KEY("RechPerMail"), true);
    if (r.below(3) == 0) {
        dicSetBool(p, KEY("Dateinutzung"), true);
        // Exactly one of the two answers is set, and only together with Dateinutzung.
        dicSetBool(p, r.below(2) ? KEY("DateinutzJa") : KEY("DateinutzNein"), true);
    }
    if (r.below(10) == 0) dicSetBool(p, KEY("Inaktiv"), true);
}

} // namespace

// Each call starts its own generator, so a call does not depend on how many persons were made
// before it. newPerson enters the person in the store; the rest of the loop fills that record in
// place.
void addLargeCompanyPersons(Persons& pers, int count, uint32_t seed)
{
    Random r(seed);
    // fillPerson hands out project Links up to largeCompanyPersonGroupCount, so those groups have
    // to exist before the first person.
    if (pers.groups().count() < largeCompanyPersonGroupCount) addProjects(pers, largeCompanyPersonGroupCount);
    Array all = pers.store().data();
    all.reserve(all.size() + count);
    for (int i = 0; i < count; ++i) {
        std::optional<Dict> made = newPerson(pers, nullptr);
        // Stops quietly when no person can be made. Those made so far stay in the store, which
        // then holds fewer than count new ones.
        if (!made) return;
        Dict p = *made;
        const bool firm = r.below(5) == 0;
        fillAddress(r, p, 0, firm);
        const int extra = r.below(3);  // 0, 1 or 2 more filled addresses
        if (extra >= 1) fillAddress(r, p, 1, false);
        if (extra >= 2) {
            // Index 2 needs an entry of its own before fillAddress can write to it. The Link 2
            // given to the entry equals the index used below.
            Array addresses = dicArray(p, KEY("PersAdrArray"));
            addresses.append(Value(Dict{{KEY("Link"), Value::int64(2)}}));
            fillAddress(r, p, 2, false);
            persAdrSetString(p, 2, KEY("Position"), QStringLiteral("Einkauf"));
        }
        fillPerson(r, p, persAdrOrt(p, 0));
        // Reported once per person, after the last field is set, so that the store is told of the
        // finished record.
        pers.store().setChanged(p);
    }
}

Array makePersons(int count, uint32_t seed)
{
    Persons pers;
    // The lists have to be filled first, because addProjects numbers its groups after the ones
    // already there.
    pers.fillEmptyLists();
    addLargeCompanyPersons(pers, count, seed);
    return pers.persArray();
}

// addProjects can only lengthen the list. For a count below the number of standard groups the loop
// at the end cuts the surplus off the back, which leaves Links 1 to count.
Array makePersonGroups(int count)
{
    Persons pers;
    pers.fillEmptyLists();
    addProjects(pers, count);
    Array groups = pers.groupArray();
    while (groups.size() > count) groups.removeAt(groups.size() - 1);
    return groups;
}

QString writeLargeCompany(const QString& folder, int persons, int bookings, int articles, int documents)
{
    QDir().mkpath(folder);
    // The record lists belong to the whole program and not to a module, so rows of earlier work
    // are dropped before the new company is built.
    clearRecordLists();
    PersonModule module;
    module.setUpDefaults();
    addLargeCompanyPersons(module.persons(), persons);
    module.clean(true);
    // The files carry the conversion markers a file the program saved after loading carries.
    markPersonConversionsDone(module.persons().personenDic());
    IoResult written = module.writeFile(QDir(folder).filePath(QStringLiteral("Personen")), false);
    // Articles and documents are written inside this block because the documents need the article
    // module while it is still alive.
    if (written.ok()) {
        ArticleModule stock;
        stock.setUpDefaults();
        // A negative count stands for two articles per person, so 100,000 persons give 200,000
        // articles.
        addLargeCompanyArticles(stock.articles(), module.persons(), articles < 0 ? 2 * persons : articles);
        stock.clean(true);
        markArticleConversionsDone(stock.articles().artklBaseDic());
        written = stock.writeFile(QDir(folder).filePath(QStringLiteral("Artikel")), false);
        if (written.ok())
            written = writeLargeDocuments(QDir(folder).filePath(QStringLiteral("Fakturierung")), module.persons(),
                                          stock.articles(), documents < 0 ? persons : documents);
    }
    if (written.ok()) written = writeLargeBookkeeping(QDir(folder).filePath(QStringLiteral("Buchungen")), bookings);
    if (written.ok()) return QString();
    // An empty answer means success to the caller, so a failure without a text of its own gets a
    // general message here.
    return written.failureText().isEmpty() ? QStringLiteral("Die Daten konnten nicht geschrieben werden") : written.failureText();
}

} // namespace bench
