#include "LargeCompany.h"

#include <QString>
#include <QStringList>
#include <random>

namespace bench {
namespace {

const QStringList lastNames = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier"};
const QStringList firstNames = {
    "Anna", "Bernd", "Clara", "Dieter", "Eva", "Frank", "Gisela", "Hans", "Ines", "Jürgen", "Karin", "Lukas",
    "Maria", "Norbert", "Olga", "Peter", "Renate", "Stefan", "Tanja", "Uwe", "Vera", "Werner", "Yvonne", "Zoran"};
const QStringList towns = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt", "Stuttgart", "Düsseldorf",
                           "Leipzig", "Dortmund", "Essen", "Bremen", "Dresden", "Hannover", "Nürnberg", "Lübeck"};
const QStringList streets = {"Hauptstraße", "Bahnhofstraße", "Gartenweg", "Lindenallee", "Schulstraße",
                             "Am Markt", "Bergstraße", "Kirchgasse", "Mühlenweg", "Rosenstraße"};
const QStringList firms = {"GmbH", "KG", "AG", "OHG", "e.K.", "GbR"};

Value text(const QString& s) { return Value(s); }

} // namespace

Array makePersonGroups(int count)
{
    Array groups;
    for (int i = 1; i <= count; ++i) {
        Dict g;
        g.set(KEY("Link"), Value::int64(i));
        g.set(KEY("Name"), text(QStringLiteral("Gruppe %1").arg(i)));
        groups.append(Value(g));
    }
    return groups;
}

Array makePersons(int count, uint32_t seed)
{
    std::mt19937 rng(seed);
    auto pick = [&](const QStringList& l) { return l[int(rng() % uint32_t(l.size()))]; };
    auto number = [&](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
    Array persons;
    persons.reserve(count);
    for (int p = 0; p < count; ++p) {
        const bool firm = rng() % 3 == 0;
        const QString last = pick(lastNames), first = pick(firstNames), town = pick(towns);
        Array addresses;
        for (int a = 0; a < 2; ++a) {
            Dict adr;
            adr.set(KEY("Link"), Value::int64(a));
            adr.set(KEY("Name1"), text(firm ? QStringLiteral("%1 %2").arg(last, pick(firms)) : last + "<" + first));
            if (firm) adr.set(KEY("Name2"), text(first + " " + last));
            adr.set(KEY("Strasse"), text(QStringLiteral("%1 %2").arg(pick(streets)).arg(number(1, 199))));
            adr.set(KEY("PLZ"), text(QStringLiteral("%1").arg(number(1000, 99999), 5, 10, QLatin1Char('0'))));
            adr.set(KEY("Ort"), text(town));
            adr.set(KEY("Land"), text(QStringLiteral("Deutschland")));
            adr.set(KEY("Telefon"), text(QStringLiteral("0%1 %2").arg(number(30, 999)).arg(number(100000, 9999999))));
            adr.set(KEY("E-Mail"), text(QStringLiteral("%1.%2@example.de").arg(first, last).toLower()));
            adr.set(KEY("IsFirma"), Value(firm));
            if (a == 0) adr.set(KEY("Anrede"), text(QStringLiteral("Sehr geehrte Damen und Herren,")));
            adr.set(KEY("Geburtstag"), Value(Date{double(number(-1'500'000'000, 0))}));
            addresses.append(Value(adr));
        }
        Dict d;
        d.set(KEY("Link"), Value::int64(p + 1));
        d.set(KEY("Nr"), text(QString::number(10000 + p)));
        d.set(KEY("PersAdrArray"), Value(addresses));
        IndexSet groups;
        for (int g = number(0, 3); g > 0; --g) groups.add(uint64_t(number(1, largeCompanyPersonGroupCount)));
        d.set(KEY("GroupIdxSet"), Value(groups));
        d.set(KEY("Mitarbeiter"), Value::int64(number(1, 20)));
        d.set(KEY("ZahlartLink"), Value::int64(number(1, 5)));
        d.set(KEY("RechStatus"), Value::int64(number(-2, 7)));
        d.set(KEY("Umsatz"), Value::int64(int64_t(number(0, 5'000'000)) * 10));
        d.set(KEY("Gewinn"), Value::int64(int64_t(number(0, 1'000'000)) * 10));
        d.set(KEY("Käufe"), Value::int64(number(0, 80)));
        d.set(KEY("LastBuy"), Value::int64(number(40000, 45000)));
        d.set(KEY("CreateTime"), Value(Date{double(number(300'000'000, 800'000'000))}));
        d.set(KEY("ChangeTime"), Value(Date{double(number(800'000'000, 820'000'000))}));
        d.set(KEY("Bemerk1"), text(QStringLiteral("Kunde seit %1, %2").arg(number(1990, 2025)).arg(pick(towns))));
        d.set(KEY("Bemerk2"), text(QStringLiteral("Bevorzugt %1").arg(pick(streets))));
        d.set(KEY("Url"), text(QStringLiteral("https://www.%1.de").arg(last.toLower())));
        d.set(KEY("Bank"), text(QStringLiteral("Sparkasse %1").arg(town)));
        d.set(KEY("BLZ"), text(QStringLiteral("COBADEFF%1").arg(number(100, 999))));
        d.set(KEY("Konto"), text(QStringLiteral("DE%1 %2").arg(number(10, 99)).arg(number(100000000, 999999999))));
        d.set(KEY("Inhaber"), text(first + " " + last));
        d.set(KEY("UmstId"), text(QStringLiteral("DE%1").arg(number(100000000, 999999999))));
        d.set(KEY("EigKdNr"), text(QString::number(number(1, 99999))));
        d.set(KEY("RabattProz"), Value::int64(number(0, 10) * 100));
        d.set(KEY("ProvisionProz"), Value(number(0, 50) / 10.0));
        d.set(KEY("Fixpreis"), Value::int64(number(0, 4)));
        d.set(KEY("ShopKdNr"), text(QString::number(number(1, 999999))));
        d.set(KEY("RechPerMail"), Value(rng() % 2 == 0));
        d.set(KEY("Dateinutzung"), Value(true));
        d.set(KEY("DateinutzJa"), Value(rng() % 2 == 0));
        d.set(KEY("DataSize"), Value::int64(number(800, 3000)));
        if (rng() % 10 == 0) d.set(KEY("Inaktiv"), Value(true));
        persons.append(Value(d));
    }
    return persons;
}

} // namespace bench
