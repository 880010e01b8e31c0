/*
 * Creates persons from separated text in two steps. planPersonImport decodes, splits and checks
 * the lines without touching the list and keeps the fields of accepted lines; applyPersonImport
 * then makes a record for each and has importPersonLine fill it. Both steps read birthdays through
 * the same function, so a date accepted in the plan is readable when applied. Customer numbers are
 * compared with the list while planning and not again on applying, so the list should not change
 * in between.
 */
#include "contacts/import/PersonImport.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/units/DateParse.h"
#include "core/units/DayNumbers.h"

#include <QSet>

namespace {
// Where the fields go: address 0 or the person itself; none for the group
// name (15), the number (16) and the birthday (23), which are handled apart.
struct Target {
    const char* key;
    bool address;
};
const Target targets[personImportFields] = {
    {"Name1", true},     {"Name2", true},      {"Strasse", true}, {"PLZ", true},     {"Ort", true},
    {"Land", true},      {"Telefon", true},    {"Fax", true},     {"Mobil", true},   {"Privat", true},
    {"E-Mail", true},    {"Anrede", true},     {"Bemerk1", false}, {"Bemerk2", false}, {nullptr, false},
    {nullptr, false},    {"IhrZeichen", true}, {"UmstId", false}, {"Bank", false},   {"BLZ", false},
    {"Konto", false},    {"EigKdNr", false},   {nullptr, false},
};
// These are zero-based places in the table, one less than the field numbers 15, 16 and 23. The
// table has null keys there, and both must be changed together.
constexpr int groupField = 14, numberField = 15, birthdayField = 22;

// A line may have fewer fields than the table; the absent ones read as empty.
QString field(const QStringList& fields, int i) { return i < fields.size() ? fields.at(i) : QString(); }

std::optional<Date> birthdayOf(const QString& text)
{
    const QString t = text.trimmed();
    std::optional<Date> d = parseDate(t, QStringLiteral("d.M.yyyy"), false);
    if (!d) d = parseDate(t, QStringLiteral("yyyy-MM-dd"), false);
    // A date that maps to day number 0 counts as no date.
    if (d && dateToDayNumber(*d) == 0) return std::nullopt;
    return d;
}
} // namespace

void importPersonLine(const Persons& pers, const QStringList& fields, Dict& person)
{
    for (int i = 0; i < personImportFields; ++i) {
        const QString value = field(fields, i);
        // An empty field cannot clear anything: what the record already holds under that key
        // stays.
        if (value.isEmpty()) continue;
        if (i == groupField) {
            const Array& groups = pers.groupArray();
            for (int g = 0; g < groups.size(); ++g) {
                const Dict group = groups.at(g).toDict();
                if (dicString(group, KEY("Name")).compare(value, Qt::CaseInsensitive) != 0) continue;
                IndexSet set;
                // The set is copied, extended and stored anew, so groups the person already has
                // are kept and the old set object is not altered.
                if (const Value* v = person.find(KEY("GroupIdxSet")); v && v->isIndexSet()) set = v->toIndexSet().deepCopy();
                // A negative Link is raised to 0 first, because converted to unsigned it would
                // become a huge index.
                set.add(uint64_t(std::max<int64_t>(dicLong(group, KEY("Link")), 0)));
                person.set(KEY("GroupIdxSet"), Value(set));
                break;
            }
        } else if (i == birthdayField) {
            if (std::optional<Date> d = birthdayOf(value)) {
                if (std::optional<Dict> adr = persAdr(person, 0)) adr->set(KEY("Geburtstag"), Value(*d));
            }
        } else if (targets[i].key) {
            const Key key(targets[i].key);
            if (targets[i].address) persAdrSetString(person, 0, key, value);
            else dicSetString(person, key, value);
        }
    }
}

PersonImportPlan planPersonImport(const Persons& pers, const QByteArray& bytes, ImportCharset charset,
                                  const QString& separators, bool newNumbers)
{
    PersonImportPlan plan;
    plan.newNumbers = newNumbers;
    plan.charset = charset == ImportCharset::Detect ? detectImportCharset(bytes, ImportCharset::Windows1252) : charset;
    QSet<QString> numbers;  // of earlier lines, case-folded
    ImportLines lines(bytes, plan.charset);
    while (lines.next()) {
        const QString text = lines.text();
        QStringList fields = splitImportFields(text, separators);
        auto refuse = [&](const QString& why) { plan.summary.refused.push_back({lines.number(), text, why}); };
        const QString birthday = field(fields, birthdayField);
        if (!birthday.trimmed().isEmpty() && !birthdayOf(birthday)) {
            refuse(QStringLiteral("Geburtstag „%1“ ist kein Datum").arg(birthday));
            continue;
        }
        // A line refused for its birthday does not get this far, so its number stays free for a
        // later line.
        if (!newNumbers) {
            const QString nr = field(fields, numberField);
            const QString folded = nr.toCaseFolded();
            // Numbers are compared ignoring case, so "k10" after "K10" is refused. The first line
            // with an empty number passes and enters the empty string; the second one finds it and
            // is refused as "(leer)".
            if (numbers.contains(folded) || (!nr.isEmpty() && pers4KdNr(pers, nr))) {
                refuse(QStringLiteral("Kundennummer %1 ist doppelt").arg(nr.isEmpty() ? QStringLiteral("(leer)") : nr));
                continue;
            }
            numbers.insert(folded);
        }
        plan.persons.push_back({lines.number(), std::move(fields)});
    }
    plan.summary.added = int(plan.persons.size());
    return plan;
}

int applyPersonImport(Persons& pers, const PersonImportPlan& plan)
{
    int made = 0;
    for (const StagedPerson& staged : plan.persons) {
        std::optional<Dict> p = newPerson(pers, nullptr);
        if (!p) break;  // the list is full; a message said so
        importPersonLine(pers, staged.fields, *p);
        if (!plan.newNumbers) {
            const QString nr = field(staged.fields, numberField);
            // newPerson has given the record a number of its own, which must not remain when the
            // file's numbers are kept and this line has none.
            if (nr.isEmpty()) p->remove(KEY("Nr"));
            else dicSetString(*p, KEY("Nr"), nr);
            // The store is told once Nr has its final value or is gone.
            pers.store().numberChanged(*p);
        }
        pers.store().setChanged(*p);
        ++made;
    }
    // Persons made before the list was full stay in it, so the count can be lower than the number
    // of planned persons.
    return made;
}
